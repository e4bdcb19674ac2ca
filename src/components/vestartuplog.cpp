/*
 * Swaps in a log target that writes each message to standard error, deleting whichever target it
 * replaces and, on removal, removing only itself.
 */
#include "components/vestartuplog.h"

#include <cstdio>

void VeStartupLog::Install()
{
    delete wxLog::SetActiveTarget(new VeStartupLog);
}

void VeStartupLog::Uninstall()
{
    if (dynamic_cast<VeStartupLog*>(wxLog::GetActiveTarget()))
        delete wxLog::SetActiveTarget(nullptr);
}

void VeStartupLog::DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&)
{
    std::fprintf(stderr, "Kalvano: %s\n", msg.utf8_str().data());
    std::fflush(stderr);
}
