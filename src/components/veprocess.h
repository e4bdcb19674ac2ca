#pragma once

#include <wx/arrstr.h>

class wxProcess;

// Starts the argument vector asynchronously, without a shell, so every element
// reaches the program unchanged. Returns the process object and its id. As with
// the toolkit's own processes, the object's end event (wxEVT_END_PROCESS) comes
// on the GUI thread; a bound handler then owns and deletes the object, and an
// object nobody listens to any more deletes itself.
//
// Null and 0 when the program could not be run at all, a missing or
// non-executable file included; `error` then holds the system's code. Such a
// start never shows up as a process that ended.
wxProcess* VeStartProcess(const wxArrayString& argv, long& pid, int* error = nullptr);

// Kills what still runs of the processes started here and collects them all,
// so that none outlives the program. Called as the program ends.
void VeEndProcesses();
