#include "platform/windowclose.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace platform
{
namespace
{
constexpr std::size_t TitleLength = 80;

// Ignores errors of windows that vanish while the tree is walked.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool WindowPid(Display* dpy, Window w, Atom pidAtom, long& pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return false;
    const bool ok = type == XA_CARDINAL && format == 32 && count == 1;
    if (ok)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    return ok;
}

// _NET_WM_NAME (UTF-8) first: GTK sets WM_NAME only for Latin-1 titles.
std::string WindowTitle(Display* dpy, Window w, Atom netName, Atom utf8)
{
    std::string title;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data)
    {
        if (type == utf8 && format == 8)
            title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty())
    {
        char* name = nullptr;
        if (XFetchName(dpy, w, &name) && name)
        {
            title = name;
            XFree(name);
        }
    }
    // 80 characters of UTF-8 text: count code points, not bytes.
    std::size_t chars = 0, i = 0;
    while (i < title.size() && chars < TitleLength)
    {
        ++i;
        while (i < title.size() && (static_cast<unsigned char>(title[i]) & 0xC0) == 0x80)
            ++i;
        ++chars;
    }
    title.resize(i);
    return title;
}

// Depth first, in stacking order: the children of the root and the client
// windows below a window manager's frames.
bool FindWindow(Display* dpy, Window w, long pid, const std::string& part, Atom pidAtom, Atom netName, Atom utf8,
                Window& found)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count))
        return false;
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    for (Window child : list)
    {
        long owner = 0;
        // A GTK process owns unmapped helper windows with its pid too; only a
        // shown window is the one a user could close.
        XWindowAttributes attrs;
        if (WindowPid(dpy, child, pidAtom, owner) && owner == pid && XGetWindowAttributes(dpy, child, &attrs) &&
            attrs.map_state == IsViewable && WindowTitle(dpy, child, netName, utf8).find(part) != std::string::npos)
        {
            found = child;
            return true;
        }
        if (FindWindow(dpy, child, pid, part, pidAtom, netName, utf8, found))
            return true;
    }
    return false;
}
} // namespace

namespace
{
// Finds the window and, if `close`, asks it to close.
bool FindAndClose(long pid, const std::string& titlePart, bool close)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);

    Window target = 0;
    const bool found = FindWindow(dpy, DefaultRootWindow(dpy), pid, titlePart, pidAtom, netName, utf8, target);
    if (found && close)
    {
        XEvent ev;
        std::memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = target;
        ev.xclient.message_type = protocols;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(deleteWindow);
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, target, False, NoEventMask, &ev);
        XSync(dpy, False);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return found;
}
} // namespace

bool CloseProcessWindow(long pid, const std::string& titlePart)
{
    return FindAndClose(pid, titlePart, true);
}

bool HasProcessWindow(long pid, const std::string& titlePart)
{
    return FindAndClose(pid, titlePart, false);
}
} // namespace platform
