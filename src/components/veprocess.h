#pragma once

#include <memory>

#include "platform/childprocess.h"

class wxProcess;

// Starts the command line asynchronously, without a shell, so every item
// reaches the program unchanged. Returns the process object, and in `child`
// the process itself, to be waited for and killed through (never through its
// id, which the system gives to another process once this one is collected).
// As with the toolkit's own processes, the object's end event
// (wxEVT_END_PROCESS) comes on the GUI thread; a bound handler then owns and
// deletes the object, and an object nobody listens to any more deletes itself.
//
// Null when the program could not be run at all, a missing or non-executable
// file included; `error` then holds the system's code. Such a start never
// shows up as a process that ended.
wxProcess* VeStartProcess(const platform::CommandLine& commandLine, std::shared_ptr<platform::ChildProcess>& child,
                          int* error = nullptr);

// Kills what still runs of the processes started here and collects them all,
// so that none outlives the program. Called as the program ends.
void VeEndProcesses();
