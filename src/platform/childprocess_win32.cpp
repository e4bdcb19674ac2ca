#include "platform/childprocess.h"

#include <map>
#include <mutex>

#include "platform/processstate.h"
#include "platform/widestring_win32.h"

namespace platform
{
namespace
{
// The handles of the processes we started: waiting on a handle cannot meet a
// later process that was given the same id.
std::mutex g_mutex;
std::map<long, HANDLE> g_handles;
} // namespace

long StartProcess(const std::vector<std::string>& argv, int& error)
{
    error = 0;
    if (argv.empty())
    {
        error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const std::wstring exe = Widen(argv[0]);
    std::wstring commandLine;
    for (const std::string& arg : argv)
        commandLine += (commandLine.empty() ? L"" : L" ") + QuoteArgument(Widen(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    {
        error = int(GetLastError());
        return 0;
    }
    CloseHandle(info.hThread);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handles[long(info.dwProcessId)] = info.hProcess;
    return long(info.dwProcessId);
}

bool CollectProcess(long pid, int& exitCode)
{
    exitCode = 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_handles.find(pid);
    if (it == g_handles.end())
    {
        exitCode = -1;
        return ProcessHasEnded(pid);
    }
    if (WaitForSingleObject(it->second, 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(it->second, &code);
    exitCode = int(code);
    CloseHandle(it->second);
    g_handles.erase(it);
    return true;
}
} // namespace platform

namespace platform
{
bool AwaitProcessEnd(long pid, int timeoutMs)
{
    if (pid <= 0)
        return true;
    HANDLE process = nullptr;
    {
        // A copy of our own: the child may be collected, and its handle closed, meanwhile.
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_handles.find(pid);
        if (it != g_handles.end() &&
            !DuplicateHandle(GetCurrentProcess(), it->second, GetCurrentProcess(), &process, SYNCHRONIZE, FALSE, 0))
            process = nullptr;
    }
    if (!process)
        process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
    {
        // An id that names no process any more has ended; one we may not open is looked at now and then.
        if (GetLastError() == ERROR_INVALID_PARAMETER)
            return true;
        const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
        while (!ProcessHasEnded(pid))
        {
            if (GetTickCount64() >= deadline)
                return false;
            Sleep(1);
        }
        return true;
    }
    const bool ended = WaitForSingleObject(process, DWORD(timeoutMs)) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}
} // namespace platform
