/*
 * Looks at and drives another process's windows on the X server through Xlib and the XTest
 * extension. WindowsOf walks the window tree from the root and looks below window-manager frames
 * for mapped, managed windows whose _NET_WM_PID is the given process id. For each one found it
 * reports the title, whether it is a dialog, and its size and place on the screen. Close, Focus,
 * Click and Key send requests through the same connection, and Grab reads pixels of the root
 * window. The connection is opened in the constructor after a process-wide handler that ignores X
 * errors is installed, because windows may vanish during a walk.
 */
#include "xdisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
// The other process's windows come and go while we look at them.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Returning 0 drops the error, so a call on a window that has gone just returns its failure
    // result to its caller.
    return 0;
}

Display* D(void* p)
{
    return static_cast<Display*>(p);
}

bool Property(Display* d, Window w, const char* name, Atom type, std::vector<unsigned char>& data, int& format)
{
    Atom actual = None;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* bytes = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format, &count, &after,
                           &bytes) != Success ||
        !bytes)
        return false;
    // Xlib hands format-32 data over as longs, so each item takes sizeof(long) bytes, not 4: on a
    // 64-bit system two items take 16 bytes.
    const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
    data.assign(bytes, bytes + count * unit);
    XFree(bytes);
    // A property that isn't set comes back with actual type None, so it reads as missing.
    return actual != None;
}

long PidOf(Display* d, Window w)
{
    std::vector<unsigned char> data;
    int format = 0;
    if (!Property(d, w, "_NET_WM_PID", XA_CARDINAL, data, format) || format != 32 || data.size() < sizeof(long))
        return 0;
    // The first long holds the process id; a missing or malformed property gives 0, which no real
    // window's pid matches.
    return *reinterpret_cast<const long*>(data.data());
}

std::string TitleOf(Display* d, Window w)
{
    std::vector<unsigned char> data;
    int format = 0;
    // The UTF-8 name comes first, with the older Latin-1 WM_NAME as fallback; neither gives an
    // empty title.
    if (Property(d, w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False), data, format) ||
        Property(d, w, "WM_NAME", XA_STRING, data, format))
        return std::string(data.begin(), data.end());
    return std::string();
}

bool IsDialog(Display* d, Window w)
{
    Window owner = None;
    // A window transient for an owner counts as a dialog even without a window type.
    if (XGetTransientForHint(d, w, &owner) && owner != None)
        return true;
    std::vector<unsigned char> data;
    int format = 0;
    if (!Property(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM, data, format) || format != 32)
        return false;
    const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const auto* atoms = reinterpret_cast<const long*>(data.data());
    for (size_t i = 0; i < data.size() / sizeof(long); ++i)
        if (Atom(atoms[i]) == dialog)
            return true;
    return false;
}

void Collect(Display* d, Window w, long pid, std::vector<ForeignWindow>& out)
{
    // A matching window is recorded and not searched below; one that doesn't match, such as a
    // frame, is searched through its viewable children.
    XWindowAttributes attr;
    // Menus, tooltips and the toolkit's off-screen helpers bypass the window manager: not windows a user closes.
    if (XGetWindowAttributes(d, w, &attr) && attr.map_state == IsViewable && !attr.override_redirect &&
        PidOf(d, w) == pid)
    {
        ForeignWindow f;
        f.id = w;
        f.title = TitleOf(d, w);
        f.dialog = IsDialog(d, w);
        Window child = None;
        // The window's origin translated into root coordinates is its place on the screen, however
        // deep it is nested.
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &f.x, &f.y, &child);
        f.width = attr.width;
        f.height = attr.height;
        out.push_back(f);
        return;
    }
    // Below a window manager's frame, or another level down.
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
        if (XGetWindowAttributes(d, children[i], &attr) && attr.map_state == IsViewable)
            Collect(d, children[i], pid, out);
    if (children)
        XFree(children);
}
} // namespace

XDisplay::XDisplay()
{
    // Installed before opening, so errors from every later call, the walk's included, are ignored.
    XSetErrorHandler(IgnoreErrors);
    // A null name uses DISPLAY; on failure m_display stays null and WindowsOf returns no windows.
    m_display = XOpenDisplay(nullptr);
}

XDisplay::~XDisplay()
{
    if (m_display)
        XCloseDisplay(D(m_display));
}

std::vector<ForeignWindow> XDisplay::WindowsOf(long pid)
{
    std::vector<ForeignWindow> windows;
    if (!m_display)
        return windows;
    Display* d = D(m_display);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    // The root's direct children are the top-level windows or their frames; Collect descends from
    // each.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count; ++i)
            Collect(d, children[i], pid, windows);
        if (children)
            XFree(children);
    }
    return windows;
}

void XDisplay::Close(unsigned long window)
{
    Display* d = D(m_display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // WM_DELETE_WINDOW under WM_PROTOCOLS is the message a window manager sends when a user closes
    // a window: the program may react or refuse, so nothing is destroyed by force. XFlush sends it
    // at once because no reply is awaited.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}

void XDisplay::Focus(unsigned long window)
{
    // Focus returns to the parent if the window goes away; focusing an unviewable window raises an
    // X error, which the handler ignores.
    XSetInputFocus(D(m_display), window, RevertToParent, CurrentTime);
    XFlush(D(m_display));
}

void XDisplay::Click(int x, int y)
{
    Display* d = D(m_display);
    // Screen -1 means the current screen: the pointer moves to the root point (x, y), then button
    // 1 goes down and up there.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

void XDisplay::Key(const char* keys)
{
    Display* d = D(m_display);
    // "ctrl+a": the modifiers are held while the last key goes down and up.
    std::vector<KeyCode> codes;
    std::string rest = keys;
    // The search starts at index 1, so "+" alone is a key, not a separator. "ctrl+shift+a" gives
    // Control_L, Shift_L, then "a", pressed in that order and released in reverse. Other names
    // pass straight to XStringToKeysym as keysym names, such as "Return".
    for (size_t plus; (plus = rest.find('+', 1)) != std::string::npos; rest.erase(0, plus + 1))
    {
        const std::string mod = rest.substr(0, plus);
        const char* name = mod == "ctrl"    ? "Control_L"
                           : mod == "shift" ? "Shift_L"
                           : mod == "alt"   ? "Alt_L"
                                            : mod.c_str();
        codes.push_back(XKeysymToKeycode(d, XStringToKeysym(name)));
    }
    codes.push_back(XKeysymToKeycode(d, XStringToKeysym(rest.c_str())));
    for (KeyCode code : codes)
        XTestFakeKeyEvent(d, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
    XFlush(d);
}

std::vector<uint32_t> XDisplay::Grab(int x, int y, int width, int height)
{
    Display* d = D(m_display);
    std::vector<uint32_t> pixels;
    // A rectangle X can't read, such as one off the screen, gives no image and an empty vector.
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            pixels.push_back(uint32_t(XGetPixel(image, col, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}
