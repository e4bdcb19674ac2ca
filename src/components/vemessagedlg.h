#pragma once

#include <wx/dialog.h>

// An error with details too long for a message box: icon, message, and a
// scrollable read-only details field; resizable.
class VeMessageDlg : public wxDialog
{
public:
    VeMessageDlg() = default;
    VeMessageDlg(wxWindow* parent, const wxString& title, const wxString& message, const wxString& details,
                 long style, int detailsWidth);
    ~VeMessageDlg() override = default;

private:
    wxDECLARE_DYNAMIC_CLASS(VeMessageDlg);
};
