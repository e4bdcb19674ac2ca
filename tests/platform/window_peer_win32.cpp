// A program with top-level windows for the behaviour tests: window_peer TITLE...
// It ends when a window gets the close message, with that window's place in
// the argument list (from 1) as its exit code.
#include <windows.h>

namespace
{
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        PostQuitMessage(int(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"PlatformTestPeer";
    if (!RegisterClassW(&windowClass))
        return 100;
    for (int i = 1; i < argc; ++i)
    {
        HWND window = CreateWindowExW(0, windowClass.lpszClassName, argv[i], WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, nullptr, nullptr, instance, nullptr);
        if (!window)
            return 101;
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(i));
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}
