// kalvano_windemo OUT.bmp PROGRAM [ARGUMENT...]
// Starts PROGRAM with the arguments as the design tool would, waits until the
// start is over, opens the first node's first value list as a click in the
// tree would, and once the page shows its values saves the main window, as
// the screen shows it, to OUT.bmp. Then closes the window and waits for the
// program to end. Exit code 0 when all of that happened.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
template <typename Pred> bool WaitFor(Pred pred, milliseconds bound)
{
    const auto deadline = steady_clock::now() + bound;
    while (!pred())
    {
        if (steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// What the window shows: a control's text, which GetWindowText does not
// give for another process's controls.
std::wstring TextOf(HWND window)
{
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    return text;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className)
{
    struct Search
    {
        const wchar_t* name;
        std::vector<HWND> found;
    } search{className, {}};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL
        {
            auto* s = reinterpret_cast<Search*>(param);
            if (ClassOf(child) == s->name && IsWindowVisible(child))
                s->found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> WindowsOf(DWORD pid)
{
    struct Search
    {
        DWORD pid;
        std::vector<HWND> found;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL
        {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->pid && IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The main window once the start is over: alone, for a second.
HWND MainWindowAlone(DWORD pid)
{
    HWND main = nullptr;
    steady_clock::time_point since{};
    WaitFor(
        [&]
        {
            const std::vector<HWND> windows = WindowsOf(pid);
            if (windows.size() != 1 || TextOf(windows[0]) != L"Kalvano" || ClassOf(windows[0]) == L"#32770")
            {
                since = {};
                return false;
            }
            if (since == steady_clock::time_point{})
                since = steady_clock::now();
            main = windows[0];
            return steady_clock::now() - since >= 1s;
        },
        120s);
    return main;
}

bool SaveBitmap(const wchar_t* path, const RECT& r)
{
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // rows from the bottom, as BMP files have them
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(size_t(stride) * height);
    GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = DWORD(file.bfOffBits + pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(pixels.data(), std::streamsize(pixels.size()));
    return bool(out);
}

int Fail(const char* what)
{
    std::fprintf(stderr, "windemo: %s\n", what);
    return 1;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return Fail("usage: kalvano_windemo OUT.bmp PROGRAM [ARGUMENT...]");
    // The window's rectangle in the screen's own pixels, also when scaled.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    std::wstring line;
    for (int i = 2; i < argc; ++i)
        line += (i > 2 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(argv[2], &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return Fail("the program could not be started");
    CloseHandle(info.hThread);

    const HWND main = MainWindowAlone(info.dwProcessId);
    if (!main)
        return Fail("the main window did not come up alone");
    const std::vector<HWND> trees = ChildrenOfClass(main, WC_TREEVIEWW);
    if (trees.size() != 1)
        return Fail("no node tree");
    const auto item = [&](WPARAM which, LPARAM from)
    { return LPARAM(SendMessageW(trees[0], TVM_GETNEXTITEM, which, from)); };
    const LPARAM file = item(TVGN_ROOT, 0);
    SendMessageW(trees[0], TVM_EXPAND, TVE_EXPAND, file);
    const LPARAM list = item(TVGN_CHILD, file);
    if (!list)
        return Fail("the first node has no value list");
    SendMessageW(trees[0], TVM_SELECTITEM, TVGN_CARET, list);
    // The page is there once its fields hold the simulator's values.
    const bool shown = WaitFor(
        [&]
        {
            for (HWND field : ChildrenOfClass(main, L"Edit"))
                if (!TextOf(field).empty())
                    return true;
            return false;
        },
        20s);
    // A last paint of what changed with the values.
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::this_thread::sleep_for(500ms);
    RECT r{};
    GetWindowRect(main, &r);
    const bool saved = SaveBitmap(argv[1], r);
    std::printf("%ld x %ld\n", r.right - r.left, r.bottom - r.top);

    PostMessageW(main, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0;
    CloseHandle(info.hProcess);
    if (!saved)
        return Fail("the picture could not be saved");
    if (!shown)
        return Fail("the page never showed its values");
    return ended ? 0 : Fail("the program did not end");
}
