#pragma once

#include <wx/progdlg.h>

// The toolkit's progress dialog, repainted by the event loop like every other
// window. The toolkit's own dialog repaints itself synchronously twice per
// step, and each time waits for the display server to catch up first: a step
// of a loop that does little else then costs round trips to the server.
class VeProgressDialog : public wxProgressDialog
{
public:
    using wxProgressDialog::Update;
    using wxProgressDialog::wxProgressDialog;

    // What changed is drawn at the next frame, within the steps' own yields.
    void Update() override {}
};
