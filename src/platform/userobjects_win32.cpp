#include "platform/userobjects.h"

#include <windows.h>

namespace platform
{
int UserObjectCount()
{
    // 0 is a real count for a process without windows, so only the error
    // code tells it from a system that does not implement the call.
    SetLastError(ERROR_SUCCESS);
    const DWORD count = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (count == 0 && GetLastError() != ERROR_SUCCESS)
        return -1;
    return int(count);
}

int UserObjectLimit()
{
    return 9400;
}
} // namespace platform
