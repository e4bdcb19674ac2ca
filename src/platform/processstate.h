#pragma once

#include <string>
#include <vector>

namespace platform
{
// The id of the running process.
long CurrentProcessId();

// The running process's arguments as UTF-8, the program first; `argc` and
// `argv` are main()'s. Windows hands main() the arguments in the legacy code
// page, which cannot hold every path: there they are taken from the system.
std::vector<std::string> CurrentProcessArguments(int argc, char** argv);

// The command line as the system handed it to the running process (UTF-8),
// quotation marks and blanks as they came; empty where programs receive only
// an argument vector.
std::string RawCommandLine();

// Runs the toolkit's entry with the running process's arguments, in the form
// that keeps every letter of them: on Windows the wide one, from the system
// (main() has them in the legacy code page, where "Łódź" arrives as "Lódz");
// elsewhere the narrow one with main()'s own. Returns what the entry returns.
int RunEntry(int argc, char** argv, int (*narrowEntry)(int&, char**), int (*wideEntry)(int&, wchar_t**));

// Ends the running process at once, as a kill from outside would: nothing is
// flushed or cleaned up.
[[noreturn]] void KillCurrentProcess();
} // namespace platform
