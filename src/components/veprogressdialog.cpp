#include "components/veprogressdialog.h"

#include <wx/evtloop.h>

VeProgressDialog::VeProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent,
                                   int style)
    : wxGenericProgressDialog(title, message, maximum, parent, style)
{
    // The toolkit made sure that a loop is active.
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI);
}
