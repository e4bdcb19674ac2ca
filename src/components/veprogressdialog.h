#pragma once

#include <wx/progdlg.h>

// The toolkit's progress dialog, repainted by the event loop like every other
// window. The toolkit's own dialog repaints itself synchronously twice per
// step, each time after waiting for the X server to catch up: a step of a loop
// that does little else then costs two round trips to the server. Instead it
// is drawn once as it appears, together with the windows it disables, so the
// steps that follow find little left to draw.
class VeProgressDialog : public wxProgressDialog
{
public:
    VeProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style);

    using wxProgressDialog::Update;
    // What a step changed is drawn at the next frame, within the step's own yields.
    void Update() override {}
};
