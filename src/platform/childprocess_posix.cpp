#include "platform/childprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/processstate.h"

extern char** environ;

namespace platform
{
namespace
{
// A process descriptor per child, opened right after its start: a wait on it
// reacts to the end at once and cannot meet a later process given the same
// id. A collected child keeps its entry, without a descriptor, as ended: its
// id may name another process by then.
std::mutex g_mutex;
std::map<long, int> g_pidfds;
constexpr int Collected = -1;
constexpr int NoDescriptor = -2; // running, but the system gave no descriptor

int OpenPidfd(long pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

void Remember(long pid, int pidfd)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto [it, added] = g_pidfds.emplace(pid, pidfd);
    if (added)
        return;
    if (it->second >= 0 && it->second != pidfd)
        ::close(it->second);
    it->second = pidfd;
}

// True when the descriptor reports the end within `timeoutMs`.
bool PollEnd(int pidfd, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        pollfd p{pidfd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        const int rc = ::poll(&p, 1, int(left > 0 ? left : 0));
        if (rc > 0)
            return true;
        if (rc == 0 || errno != EINTR)
            return false;
    }
}
} // namespace

long StartProcess(const std::vector<std::string>& argv, int& error)
{
    error = 0;
    if (argv.empty())
    {
        error = EINVAL;
        return 0;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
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
        return 0;
    }
    // Before anyone can collect it, so the descriptor is the child's; without
    // one (an old kernel) waits look the child up by its id.
    const int pidfd = OpenPidfd(pid);
    Remember(pid, pidfd >= 0 ? pidfd : NoDescriptor);
    return long(pid);
}

bool CollectProcess(long pid, int& exitCode)
{
    exitCode = 0;
    if (pid <= 0)
        return true;
    int status = 0;
    pid_t rc;
    do
        rc = ::waitpid(pid_t(pid), &status, WNOHANG);
    while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return false;
    if (rc < 0)
    {
        // Not (or no longer) our child: it counts as ended once it is gone.
        exitCode = -1;
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    Remember(pid, Collected);
    return true;
}

bool AwaitProcessEnd(long pid, int timeoutMs)
{
    if (pid <= 0)
        return true;
    int pidfd = -1;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_pidfds.find(pid);
        if (it != g_pidfds.end() && it->second == Collected)
            return true;
        // A copy of our own: the child may be collected, and its descriptor closed, meanwhile.
        if (it != g_pidfds.end() && it->second >= 0)
            pidfd = ::fcntl(it->second, F_DUPFD_CLOEXEC, 0);
    }
    if (pidfd < 0)
    {
        pidfd = OpenPidfd(pid);
        if (pidfd < 0 && errno == ESRCH)
            return true;
    }
    if (pidfd >= 0)
    {
        const bool ended = PollEnd(pidfd, timeoutMs);
        ::close(pidfd);
        return ended;
    }
    // No descriptor to be had: look every millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ProcessHasEnded(pid))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace platform
