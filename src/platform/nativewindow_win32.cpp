#include "platform/nativewindow.h"

#include <windows.h>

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

bool ActivateMenuMnemonic(void*, wchar_t)
{
    // The system handles Alt with a letter before any control sees it.
    return false;
}

void PrepareFirstShow(void*, int, int)
{
    // Windows lays a window out at its own size from its creation on.
}

bool IsOnScreen(void* nativeTopLevel)
{
    return IsWindowVisible(static_cast<HWND>(nativeTopLevel)) != FALSE;
}

void ShowMessageBoxIcons()
{
    // Windows message boxes always show the icon of their kind.
}
} // namespace platform
