/*
 * Answers the process-state calls from main()'s own arguments and getpid, with no raw command
 * line; the narrow entry is always the one run.
 */
#include "platform/processstate.h"

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace platform
{
long CurrentProcessId()
{
    return static_cast<long>(::getpid());
}

std::vector<std::string> CurrentProcessArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string RawCommandLine()
{
    return std::string();
}

int RunEntry(int argc, char** argv, int (*narrowEntry)(int&, char**), int (*)(int&, wchar_t**))
{
    return narrowEntry(argc, argv);
}

void KillCurrentProcess()
{
    ::kill(::getpid(), SIGKILL);
    // kill may return before the signal takes effect, so the function waits here instead of
    // returning.
    for (;;)
        ::pause();
}
} // namespace platform
