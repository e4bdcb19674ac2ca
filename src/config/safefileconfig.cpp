/*
 * Keeps the toolkit's ini configuration but writes the file itself. Every change passes its result
 * through Changed, which marks unsaved work. Flush turns the whole configuration into text in
 * memory and removes header lines of empty parent groups. It then replaces the file through
 * platform::ReplaceFileContents, unless the file already holds exactly those bytes. The destructor
 * flushes again while a change is still unwritten, because the toolkit's own save on destruction
 * is switched off.
 */
#include "config/safefileconfig.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/convauto.h>
#include <wx/mstream.h>

#include "platform/filereplace.h"

namespace
{
// Returns the name inside a "[...]" header after dropping one trailing carriage return, so
// "[Window]\r" gives "Window"; any other line, and "[]", give an empty string.
std::string GroupName(const std::string& line)
{
    std::string l = line;
    if (!l.empty() && l.back() == '\r')
        l.pop_back();
    if (l.size() < 2 || l.front() != '[' || l.back() != ']')
        return std::string();
    return l.substr(1, l.size() - 2);
}

// A file that cannot be opened counts as different, so it gets written.
bool FileHolds(const std::string& pathUtf8, const std::string& bytes)
{
    std::ifstream in(std::filesystem::u8path(pathUtf8), std::ios::binary);
    if (!in)
        return false;
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return now == bytes;
}
} // namespace

std::string SafeFileConfig::WithoutEmptyParentGroups(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t end = text.find('\n', pos);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        // The current line without its newline; a last line without one runs to the end of the
        // text.
        const std::string group = GroupName(text.substr(pos, (end == std::string::npos ? text.size() : end) - pos));
        bool drop = false;
        // A header is dropped only when the very next line heads a group beneath it: "[Window]"
        // before "[Window/MainFrame]" matches the prefix "Window/", "[Windows]" does not, and a
        // header followed by an entry or ending the text stays.
        if (!group.empty() && next < text.size())
        {
            const size_t nextEnd = text.find('\n', next);
            const std::string following =
                GroupName(text.substr(next, (nextEnd == std::string::npos ? text.size() : nextEnd) - next));
            drop = following.compare(0, group.size() + 1, group + "/") == 0;
        }
        if (!drop)
            out.append(text, pos, next - pos);
        pos = next;
    }
    return out;
}

SafeFileConfig::SafeFileConfig(const wxString& localFile, const wxString& globalFile)
    : wxFileConfig(wxEmptyString, wxEmptyString, localFile, globalFile,
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto()),
      m_localFile(localFile)
{
    // The base destructor would write through the toolkit's own flush.
    DisableAutoSave();
}

SafeFileConfig::~SafeFileConfig()
{
    if (m_unwritten)
        Flush();
}

bool SafeFileConfig::Flush(bool)
{
    // With no change since the last successful write, or with no per-user file, there is nothing
    // to write, and this counts as success.
    if (!m_unwritten || m_localFile.empty())
        return true;
    wxMemoryOutputStream text;
    if (!Save(text, wxConvAuto()))
        return false;
    const size_t size = text.GetLength();
    std::string bytes(size, '\0');
    if (size > 0)
        text.CopyTo(&bytes[0], size);
    const std::string path(m_localFile.utf8_str());
    const std::string contents = WithoutEmptyParentGroups(bytes);
    // A write waits for the disk twice (the file, then its folder), and the
    // program's end waits for it: a file that holds these settings already
    // stays as it is.
    if (!FileHolds(path, contents) && platform::ReplaceFileContents(path, contents) != 0)
        return false;
    // Both failure returns above leave the flag set.
    m_unwritten = false;
    return true;
}

// Hands back the base call's result unchanged; a failed change leaves the flag as it was.
bool SafeFileConfig::Changed(bool result)
{
    if (result)
        m_unwritten = true;
    return result;
}

bool SafeFileConfig::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    return Changed(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso));
}

bool SafeFileConfig::DeleteGroup(const wxString& key)
{
    return Changed(wxFileConfig::DeleteGroup(key));
}

bool SafeFileConfig::DeleteAll()
{
    // The toolkit's DeleteAll removes the file itself; nothing is left to write.
    const bool result = wxFileConfig::DeleteAll();
    m_unwritten = false;
    return result;
}

bool SafeFileConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameEntry(oldName, newName));
}

bool SafeFileConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameGroup(oldName, newName));
}

bool SafeFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    return Changed(wxFileConfig::DoWriteString(key, value));
}

bool SafeFileConfig::DoWriteLong(const wxString& key, long value)
{
    return Changed(wxFileConfig::DoWriteLong(key, value));
}

#if wxUSE_BASE64
bool SafeFileConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    return Changed(wxFileConfig::DoWriteBinary(key, buf));
}
#endif
