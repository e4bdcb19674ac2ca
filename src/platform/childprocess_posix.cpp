#include "platform/childprocess.h"

#include <cerrno>
#include <csignal>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace platform
{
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
    return true;
}
} // namespace platform
