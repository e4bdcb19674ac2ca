#include "platform/nativewindow.h"

namespace platform
{
int64_t NativeWindowId(void* nativeHandle)
{
    // The native handle is the window's HWND, which simulators take as a number.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(nativeHandle));
}

void KeepScrollbarsVisible(void*)
{
    // Windows scrollbars always take their own room.
}

void PrepareFirstShow(void*, int, int)
{
    // Windows lays a window out at its own size from its creation on.
}
} // namespace platform
