#pragma once

#include <wx/progdlg.h> // wxGenericProgressDialog and the wxPD_ styles

// The toolkit's generic progress dialog, on every platform (the native one of
// Windows runs in a thread of its own and is no child of its parent: it would
// outlive the main window), repainted by the event loop like every other
// window. The toolkit's own dialog repaints itself synchronously twice per
// step, each time after waiting for the X server to catch up: a step of a loop
// that does little else then costs two round trips to the server. Instead it
// is drawn once as it appears, together with the windows it disables, so the
// steps that follow find little left to draw.
class VeProgressDialog : public wxGenericProgressDialog
{
public:
    VeProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style);

    using wxGenericProgressDialog::Update;
    // What a step changed is drawn at the next frame, within the step's own yields.
    void Update() override {}
};
