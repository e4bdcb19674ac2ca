#include "platform/processstate.h"
#include "platform/widestring_win32.h"

#include <windows.h>

#include <shellapi.h>

namespace platform
{
bool ProcessHasEnded(long pid)
{
    if (pid <= 0)
        return true;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
    {
        // An id that names no process any more; a process we may not open is still there.
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    // The wait, not the exit code: a process may end with the code STILL_ACTIVE.
    bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    if (!ended)
    {
        DWORD code = 0;
        ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    }
    CloseHandle(process);
    return ended;
}

long CurrentProcessId()
{
    return long(GetCurrentProcessId());
}

std::vector<std::string> CurrentProcessArguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 0; i < count; ++i)
        args.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return args;
}

void KillCurrentProcess()
{
    TerminateProcess(GetCurrentProcess(), 9);
    for (;;)
        Sleep(INFINITE);
}
} // namespace platform
