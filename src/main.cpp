#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "components/vestartuplog.h"
#include "kalvano.h"
#include "platform/processstate.h"

int main(int argc, char** argv)
{
    // As release builds do: no assertion reports, no debug messages.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    VeStartupLog::Install();
    // Set explicitly: nothing else would pull the application out of the library.
    wxApp::SetInstance(new Kalvano);
    // The file names on the command line may hold any letter.
    int (*narrowEntry)(int&, char**) = wxEntry;
    int (*wideEntry)(int&, wxChar**) = wxEntry;
    return platform::RunEntry(argc, argv, narrowEntry, wideEntry);
}
