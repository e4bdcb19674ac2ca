#pragma once

#include <wx/dialog.h>

// The About dialog: icon, name, version, rights notice, vendor and its web address.
class DialogAbout : public wxDialog
{
public:
    explicit DialogAbout(wxWindow* parent);
    ~DialogAbout() override = default;
};
