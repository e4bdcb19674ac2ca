#include "platform/processstate.h"

#include <cerrno>
#include <csignal>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform
{
bool ProcessHasEnded(long pid)
{
    if (pid <= 0)
        return true;
    siginfo_t info{};
    // WNOWAIT: look without reaping.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        return info.si_pid == pid;
    if (errno != ECHILD)
        return false;
    // Not our child (or already reaped).
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

long CurrentProcessId()
{
    return static_cast<long>(::getpid());
}

std::vector<std::string> CurrentProcessArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void KillCurrentProcess()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}
} // namespace platform
