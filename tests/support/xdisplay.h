#pragma once

// What a user or a window manager does to another process's windows, through
// a connection of our own to the X server.
#include <cstdint>
#include <string>
#include <vector>

struct ForeignWindow
{
    unsigned long id = 0;
    std::string title;
    bool dialog = false; // transient for another window, or typed as a dialog
    int x = 0;           // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

class XDisplay
{
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // The viewable top-level windows of the process `pid`.
    std::vector<ForeignWindow> WindowsOf(long pid);

    // The window manager's close: a WM_DELETE_WINDOW message.
    void Close(unsigned long window);
    // Keyboard focus to `window`, a click at a screen point, a key by its name
    // ("Right"), with modifiers held ("ctrl+a", "shift+Tab").
    void Focus(unsigned long window);
    void Click(int x, int y);
    void Key(const char* keys);
    // The screen's pixels in a rectangle, row by row, as 0xRRGGBB.
    std::vector<uint32_t> Grab(int x, int y, int width, int height);

private:
    void* m_display = nullptr;
};
