#include "components/vemessagedlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "components/vetranslate.h"

wxIMPLEMENT_DYNAMIC_CLASS(VeMessageDlg, wxDialog);

namespace
{
constexpr int DetailsLines = 5;
} // namespace

VeMessageDlg::VeMessageDlg(wxWindow* parent, const wxString& title, const wxString& message, const wxString& details,
                           long style, int detailsWidth)
{
    Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style | wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER,
           "dialog");

    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxEXPAND, 0);
    // Always the error icon, whatever style the caller passes.
    auto* icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX),
                                    wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    row->Add(icon, 0, wxALL, 10);
    auto* text = new wxStaticText(this, wxID_STATIC, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    row->Add(text, 1, wxRIGHT | wxTOP | wxBOTTOM, 5);

    auto* detailsCtrl = new wxTextCtrl(this, wxID_STATIC, details, wxDefaultPosition, wxSize(detailsWidth, -1),
                                       wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    // Room for a few lines: a field only as high as its text has no room for
    // the scrollbar that a longer text brings (GTK fails its checks then).
    detailsCtrl->SetMinSize(wxSize(detailsWidth, detailsCtrl->GetCharHeight() * DetailsLines));
    top->Add(detailsCtrl, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    buttons->AddButton(ok);
    buttons->Realize();

    ok->SetFocus();
    SetSizerAndFit(top);
    if (style & wxCENTRE)
        Centre(wxBOTH);
}
