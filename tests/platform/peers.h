#pragma once

#include <string>
#include <vector>

// A process the behaviour tests talk to. Ending the object ends the process
// if it still runs.
class Peer
{
public:
    Peer() = default;
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    long Pid() const { return m_pid; }
    // Waits at most `timeoutMs` for the end; then `exitCode` holds the code.
    bool WaitEnd(int timeoutMs, int& exitCode);

    // A pipe server at `pipePath` running `scenario` (see scenarios.h).
    bool StartPipeServer(const std::string& pipePath, const std::string& scenario);
    // (Windows) A program with one top-level window per title, in this order. It
    // ends when one of them gets the close message; its exit code is that
    // window's place in the list, counted from 1.
    bool StartWindows(const std::vector<std::string>& titles);

    // (Windows) The number of top-level windows the process has now.
    int WindowCount() const;

private:
    long m_pid = 0;
    void* m_handle = nullptr; // the process handle where there is one
    bool m_reaped = false;
};

// Milliseconds of a monotonic clock.
long long NowMs();

// The simulator package's two install entries as the tests set them up: on
// Windows the registry keys (written by the system's own registry tool, in
// the 32-bit view), elsewhere two files in a folder of their own.
struct InstallEntry
{
    bool present;
    std::string location;
    bool expandable = false; // only the registry knows plain and expandable strings
};
class InstallEntries
{
public:
    InstallEntries();
    ~InstallEntries(); // removes both entries
    // Sets both entries; false when that failed.
    bool Set(const InstallEntry& machine, const InstallEntry& user);
    // Writes the machine entry where a 64-bit installer would have (Windows
    // only; false elsewhere).
    bool SetMachineEntryIn64BitView(const std::string& location);
    // What to hand to platform::ReadInstallLocation.
    std::vector<std::string> Entries() const;

private:
    std::string m_folder;
};

// Sets an environment variable of this process.
void SetEnv(const std::string& name, const std::string& value);
// How a stored install location refers to the variable `name`.
std::string VariableReference(const std::string& name);
// The folder separator of the platform's paths.
char PathSeparator();

// The full path of the running test program (UTF-8).
std::string OwnExecutable();

// Whether the system keeps no count of a process's window objects.
bool SystemHasNoUserObjectCount();

// Top-level windows of this process (Windows only; none elsewhere).
class OwnWindows
{
public:
    explicit OwnWindows(int count);
    ~OwnWindows();
    int Created() const { return int(m_windows.size()); }

private:
    std::vector<void*> m_windows;
};
