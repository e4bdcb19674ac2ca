// GUI and integration tests run inside the real application object under a
// (virtual) X server; modal dialogs are answered by the tests, never by a person.
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include "dialoghook.h"
#include "kalvano.h"
#include "simulation/datasimulation.h"
#include "simulation/einheit.h"
#include "testsupport.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    IsolateUserSettings();
    InstallAssertRecorder();
    // Before the toolkit starts: it may warn while it does.
    InstallToolkitWarningGuard();

    wxApp::SetInstance(new Kalvano);
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "cannot start the toolkit: is there an X display (DISPLAY)?\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    InstallUnexpectedDialogGuard();
    // As the application's start-up does, once the language is set.
    Einheit::InitTexte();
    KestrelSimChoices::Init();

    int rc = 0;
    {
        // The tests run outside the main loop, yet their yields must deliver
        // the system's messages (timers, painting) as the program's do; on
        // Windows a yield does so only while an event loop is active.
        std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopActivator activeLoop(loop.get());
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    // Printed by the toolkit as they came; here they only fail the run.
    if (const int outside = ToolkitWarningsOutsideTests())
    {
        fprintf(stderr, "%d toolkit warning(s) outside the tests (see above)\n", outside);
        rc = rc ? rc : 1;
    }
    return rc;
}
