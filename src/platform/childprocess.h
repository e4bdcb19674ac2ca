#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform
{
// One item of the command line of a program we start.
struct CommandItem
{
    std::string text;     // UTF-8; reaches the program as one argument, unchanged
    bool path = false;    // Windows: always in double quotes, an empty one as ""
    int blanksBefore = 1; // Windows: the blanks between it and the item before
};

// The program first. Windows hands a program one line of text, which the
// program splits itself; the simulators expect their paths in quotes there.
// Elsewhere a program receives the texts as its argument vector.
using CommandLine = std::vector<CommandItem>;

// A process started by StartProcess. The object holds on to that process (on
// Windows its handle, elsewhere the child that is not yet collected), so what
// is asked or done through it meets this process, never a later one that was
// given the same id. Any thread may use it.
class ChildProcess
{
public:
    ChildProcess(long id, void* handle, int descriptor = -1) : m_id(id), m_handle(handle), m_descriptor(descriptor)
    {
    }
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    long Id() const { return m_id; }

    // Whether it has ended, without waiting. The first time it has, it is
    // collected (no zombie stays) and its exit code kept: the code, or minus
    // the signal that ended it.
    bool HasEnded();
    bool HasEnded(int& exitCode);

    // Waits at most `timeoutMs` for it to end, and returns the moment it has:
    // whether it has ended (and then, as with HasEnded, it is collected).
    bool AwaitEnd(int timeoutMs);

    // Ends it at once unless it has ended.
    void Kill();

private:
    const long m_id;
    void* const m_handle;   // where the system gives processes handles
    const int m_descriptor; // where it gives them descriptors that tell their end (Linux), or -1
    std::mutex m_mutex;
    bool m_ended = false;
    int m_exitCode = 0;
};

// Starts the program of `commandLine` without a shell. Null, with the
// system's error code in `error`, when it could not be run: a program that
// is missing or may not be executed is reported here, at once, and never
// shows up as a child that ends right after its start.
std::shared_ptr<ChildProcess> StartProcess(const CommandLine& commandLine, int& error);
} // namespace platform
