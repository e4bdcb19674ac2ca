#include "platform/childprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{
// A descriptor that becomes readable when the process ends, so a wait reacts
// to the end at once; -1 where the kernel has none.
int OpenProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}
} // namespace

std::shared_ptr<ChildProcess> StartProcess(const CommandLine& commandLine, int& error)
{
    error = 0;
    if (commandLine.empty())
    {
        error = EINVAL;
        return nullptr;
    }
    std::vector<char*> args;
    for (const CommandItem& item : commandLine)
        args.push_back(const_cast<char*>(item.text.c_str()));
    args.push_back(nullptr);

    // The child keeps no descriptor of ours beyond the standard three: a copy
    // of another simulator's pipe end would keep that pipe from closing.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Signals we ignore or block must not stay ignored or blocked in the child.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // posix_spawn reports a failed exec itself rather than leaving a child that ends at once.
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
    {
        error = rc;
        return nullptr;
    }
    // Opened before anyone can collect the child, so it is this child's.
    return std::make_shared<ChildProcess>(long(pid), nullptr, OpenProcessDescriptor(pid));
}

// Until it is collected here, the id stays this child's, even after its end.
ChildProcess::~ChildProcess()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool ChildProcess::HasEnded()
{
    int exitCode = 0;
    return HasEnded(exitCode);
}

bool ChildProcess::HasEnded(int& exitCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ended)
    {
        int status = 0;
        pid_t rc;
        do
            rc = ::waitpid(pid_t(m_id), &status, WNOHANG);
        while (rc < 0 && errno == EINTR);
        if (rc == 0)
            return false;
        m_ended = true;
        // rc < 0: someone else collected it, which ended it all the same.
        m_exitCode = rc < 0                ? -1
                     : WIFEXITED(status)   ? WEXITSTATUS(status)
                     : WIFSIGNALED(status) ? -WTERMSIG(status)
                                           : -1;
    }
    exitCode = m_exitCode;
    return true;
}

bool ChildProcess::AwaitEnd(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasEnded())
    {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        if (m_descriptor < 0)
        {
            // No descriptor to be had: look every millisecond.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        pollfd p{m_descriptor, POLLIN, 0};
        if (::poll(&p, 1, int(left)) < 0 && errno != EINTR)
            return HasEnded();
    }
    return true;
}

void ChildProcess::Kill()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ended)
        ::kill(pid_t(m_id), SIGKILL);
}
} // namespace platform
