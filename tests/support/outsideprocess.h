#pragma once

// The program run as another process runs it: settings and pipe folder in a
// scratch folder of its own, its output into a file, and waiting for what it
// does from outside, with a bound. Shared by the lifecycle tests and the
// process benchmark.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// This process's environment, but with the settings (HOME, XDG_CONFIG_HOME)
// and the pipe folder (XDG_RUNTIME_DIR) below `root`: home/, home/.config, run/.
inline std::vector<std::string> ScratchEnvironment(const std::filesystem::path& root)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string var = *e;
        if (var.rfind("HOME=", 0) != 0 && var.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            var.rfind("XDG_CONFIG_HOME=", 0) != 0)
            env.push_back(var);
    }
    env.push_back("HOME=" + (root / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (root / "home/.config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "run").string());
    return env;
}

// Starts `argv` with `env` in the folder `cwd`, its standard output and error
// appended to `output`. Returns its process id, or 0.
inline pid_t SpawnProcess(std::vector<std::string> argv, std::vector<std::string> env, const std::filesystem::path& cwd,
                          const std::filesystem::path& output)
{
    auto pointers = [](std::vector<std::string>& v)
    {
        std::vector<char*> p;
        for (std::string& s : v)
            p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argp = pointers(argv);
    std::vector<char*> envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Whether `done` came true within `bound`; looked at every 20 ms.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
