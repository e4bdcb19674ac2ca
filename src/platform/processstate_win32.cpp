#include "platform/processstate.h"

#include <windows.h>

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
} // namespace platform
