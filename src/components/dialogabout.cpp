/*
 * Builds the whole information dialog in its constructor. The dialog shows the application icon on
 * both sides of the program name, then the version line, the rights notice, and the vendor name
 * with its web address. A separator and an OK button follow. Every control is a child of the
 * dialog and is placed by one vertical box sizer, whose size hints are applied only after the
 * title fonts change.
 */
#include "components/dialogabout.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/math.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "components/appicon.h"
#include "components/version.h"
#include "components/vetranslate.h"

DialogAbout::DialogAbout(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Info"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // 32 scale-independent pixels, drawn in the display's own pixels (where
    // windows count logical pixels the bitmap carries the scale): the
    // toolkit then neither enlarges a smaller image nor shows a larger one.
    const double scale = GetDPIScaleFactor();
    // At a scale factor of 1.5 this asks for a 48 × 48 pixel bitmap, which the scale factor set
    // next turns back into 32 logical pixels.
    wxBitmap icon = VeGetAppIconBitmap(wxSize(wxRound(32 * scale), wxRound(32 * scale)));
    icon.SetScaleFactor(scale);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row1, 0, wxEXPAND | wxALL, 5);
    row1->Add(new wxStaticBitmap(this, wxID_STATIC, icon, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // Proportion 1 in the row gives the name all the width left between the two icons, and its
    // centred alignment keeps it in the middle of that space.
    auto* name = new wxStaticText(this, wxID_STATIC, "Kalvano", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE,
                                  "staticText");
    row1->Add(name, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    row1->Add(new wxStaticBitmap(this, wxID_STATIC, icon, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"), 0,
              wxALIGN_CENTER_VERTICAL | wxLEFT, 5);

    // With the constants of version.h this reads "Version 1.07": the minor number is padded to two
    // digits, then the suffix is appended.
    auto* version = new wxStaticText(
        this, wxID_STATIC,
        wxString::Format(_("Version %d.%02d%s"), KALVANO_VERSION_MAJOR, KALVANO_VERSION_MINOR, KALVANO_VERSION_SUFFIX),
        wxDefaultPosition, wxDefaultSize, 0, "staticText");
    top->Add(version, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* row3 = new wxBoxSizer(wxVERTICAL);
    top->Add(row3, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    row3->Add(new wxStaticText(this, wxID_STATIC, _("Copyright © 2026. Alle Rechte vorbehalten.")), 0,
              wxTOP | wxBOTTOM, 2);
    row3->Add(new wxStaticText(this, wxID_STATIC, KALVANO_VENDOR_NAME), 0, wxTOP | wxBOTTOM, 2);
    auto* linkRow = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(linkRow, 0, wxTOP | wxBOTTOM, 2);
    linkRow->Add(new wxStaticText(this, wxID_STATIC, _("Homepage:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    linkRow->Add(new wxHyperlinkCtrl(this, wxID_ANY, KALVANO_VENDOR_URL, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxHL_DEFAULT_STYLE, "hyperlink"),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    top->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
             wxEXPAND | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    top->Add(ok, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxFont titleFont = name->GetFont();
    titleFont.SetPointSize(15);
    titleFont.SetWeight(wxFONTWEIGHT_BOLD);
    name->SetFont(titleFont);
    version->SetFont(version->GetFont().Bold());

    ok->SetDefault();
    ok->SetFocus();
    // Must follow the font changes above: the minimum size is taken from the controls' current
    // best sizes, so the bold 15-point name is measured at its final size.
    top->SetSizeHints(this);
    // Centre() would centre it on its parent, the main window.
    CentreOnScreen(wxBOTH);
}
