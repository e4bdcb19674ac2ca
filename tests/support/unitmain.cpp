// Logic tests: the toolkit's base is initialised, no display is needed.
#include <clocale>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "testsupport.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    IsolateUserSettings();
    // A console application: the program's own (a GUI one) would need a display.
    wxApp::SetInstance(new wxAppConsole);
    wxInitializer init;
    if (!init.IsOk())
    {
        fprintf(stderr, "cannot initialise the toolkit\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    InstallAssertRecorder();
    return RUN_ALL_TESTS();
}
