#pragma once

#include <wx/string.h>
#include <wx/treebase.h>

#include "alvordatdatei/datheader.h"

class wxWindow;

// One loaded function-data file; also the item data of its node in the tree.
class DatDatei : public wxTreeItemData
{
public:
    DatDatei() = default;
    ~DatDatei() override;

    DatDatei(const DatDatei&) = delete;
    DatDatei& operator=(const DatDatei&) = delete;

    // Shows the error dialog itself when the file can't be loaded.
    bool Load(const wxString& path);

    wxString GetDeviceName() const;
    bool HasOperatingInterface() const;

    // The message of a file that can't be loaded, with the path put in.
    static wxString LoadFailedMessage(const wxString& path);

    DatHeader m_Header;
    wxString m_Path;
    wxWindow* m_Panel = nullptr;
};
