#pragma once

#include <string>
#include <vector>

namespace platform
{
// Starts the program `argv[0]` with the argument vector `argv` (UTF-8), without
// a shell, so every element reaches it unchanged. Returns its id, or 0 with the
// system's error code in `error` when it could not be run. A program that is
// missing or may not be executed is reported here, at once, and never shows up
// as a child that ends right after its start.
long StartProcess(const std::vector<std::string>& argv, int& error);

// Whether the process `pid` from StartProcess has ended; if so it is collected
// (no zombie stays) and `exitCode` is its exit code, or minus the signal that
// ended it. Does not wait.
bool CollectProcess(long pid, int& exitCode);

// Waits at most `timeoutMs` for the process `pid` from StartProcess to end and
// returns as soon as it has: true once it has ended. The ended process is left
// for CollectProcess. Any other id (a process not started here, or one already
// collected) is looked up as ProcessHasEnded does it. Any thread.
bool AwaitProcessEnd(long pid, int timeoutMs);
} // namespace platform
