/*
 * Finds a process's window in two passes: first every top-level window is enumerated and those
 * whose owning process id matches are kept, then their titles are searched. Closing posts
 * WM_CLOSE, which returns at once without waiting for the window to act on it.
 */
#include "platform/windowclose.h"
#include "platform/widestring_win32.h"

#include <vector>

#include <windows.h>

namespace platform
{
namespace
{
// The first top-level window of the process whose title contains the part.
HWND FindProcessWindow(long pid, const std::string& titlePart)
{
    std::vector<HWND> windows;
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowExW(nullptr, w, nullptr, nullptr))
    {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (long(owner) == pid)
            windows.push_back(w);
    }

    const std::wstring part = Widen(titlePart);
    for (HWND w : windows)
    {
        // 81 wide characters, because GetWindowTextW copies at most 80 plus the terminator, so
        // only the first 80 characters of a title are searched.
        wchar_t title[81] = {};
        GetWindowTextW(w, title, 81);
        if (std::wstring(title).find(part) != std::wstring::npos)
            return w;
    }
    return nullptr;
}
} // namespace

bool CloseProcessWindow(long pid, const std::string& titlePart)
{
    HWND w = FindProcessWindow(pid, titlePart);
    return w && PostMessageW(w, WM_CLOSE, 0, 0) != FALSE;
}

bool HasProcessWindow(long pid, const std::string& titlePart)
{
    return FindProcessWindow(pid, titlePart) != nullptr;
}
} // namespace platform
