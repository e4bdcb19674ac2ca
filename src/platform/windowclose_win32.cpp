#include "platform/windowclose.h"

#include <vector>

#include <windows.h>

namespace platform
{
namespace
{
std::wstring Widen(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], n);
    return wide;
}
} // namespace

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
