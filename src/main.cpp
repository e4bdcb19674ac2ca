#include <wx/app.h>
#include <wx/log.h>

#include "components/vestartuplog.h"
#include "kalvano.h"

int main(int argc, char** argv)
{
    // As release builds do: no assertion reports, no debug messages.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    VeStartupLog::Install();
    // Set explicitly: nothing else would pull the application out of the library.
    wxApp::SetInstance(new Kalvano);
    return wxEntry(argc, argv);
}
