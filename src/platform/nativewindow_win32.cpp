#include "platform/nativewindow.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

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

bool ActivateMenuMnemonic(void* nativeTopLevel, wchar_t character)
{
    const HWND window = static_cast<HWND>(nativeTopLevel);
    const HMENU bar = window ? GetMenu(window) : nullptr;
    if (!bar)
        return false;
    const wchar_t wanted = wchar_t(std::towlower(wint_t(character)));
    for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i)
    {
        wchar_t label[256] = {};
        GetMenuStringW(bar, UINT(i), label, 256, MF_BYPOSITION);
        const wchar_t* amp = std::wcschr(label, L'&');
        while (amp && amp[1] == L'&') // "&&" is a plain "&"
            amp = std::wcschr(amp + 2, L'&');
        if (amp && std::towlower(wint_t(amp[1])) == wint_t(wanted))
        {
            // As the system does for Alt with a letter that no control took;
            // posted, so the menu's own loop does not run inside the key's handler.
            PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wanted));
            return true;
        }
    }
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
