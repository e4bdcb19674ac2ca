#pragma once

#include <wx/log.h>

// Where the toolkit's messages go until the program has started: standard
// error, a line each. Without a display the toolkit cannot start, and the
// message box in which it would say so cannot be made either (GTK then ends
// the process with a trap instead of the message).
class VeStartupLog : public wxLog
{
public:
    // Makes it the active log target.
    static void Install();
    // Gives the toolkit its own log target back, if this one is still active.
    static void Uninstall();

protected:
    // The message alone, without the time and level of the toolkit's format.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;
};
