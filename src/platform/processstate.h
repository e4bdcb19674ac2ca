#pragma once

#include <string>
#include <vector>

namespace platform
{
// Whether the process `pid` has ended. A child that has ended but is not yet
// collected counts as ended, and it is left for its owner to collect
// (CollectProcess), which also reports the end.
bool ProcessHasEnded(long pid);

// The id of the running process.
long CurrentProcessId();

// The running process's arguments as UTF-8, the program first; `argc` and
// `argv` are main()'s. Windows hands main() the arguments in the legacy code
// page, which cannot hold every path: there they are taken from the system.
std::vector<std::string> CurrentProcessArguments(int argc, char** argv);

// Ends the running process at once, as a kill from outside would: nothing is
// flushed or cleaned up.
[[noreturn]] void KillCurrentProcess();
} // namespace platform
