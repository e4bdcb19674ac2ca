#pragma once

#include <string>

#include <wx/fileconf.h>

// The toolkit's ini-file configuration, but written so that a failed or
// interrupted write never costs the previous file: the toolkit's own flush
// removes the old file before it renames the new one into place.
class SafeFileConfig : public wxFileConfig
{
public:
    SafeFileConfig(const wxString& localFile, const wxString& globalFile);
    ~SafeFileConfig() override;

    bool Flush(bool currentOnly = false) override;

    // The toolkit writes a line for every parent of a nested group, also for
    // one without entries ("[Window]" before "[Window/MainFrame]"). Such a
    // line says nothing; the file is written without it.
    static std::string WithoutEmptyParentGroups(const std::string& text);

    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
#if wxUSE_BASE64
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;
#endif

private:
    bool Changed(bool result);

    wxString m_localFile;
    // Set by every change, cleared only once the file holds it: a failed write
    // stays unwritten, so a retry writes again.
    bool m_unwritten = false;
};
