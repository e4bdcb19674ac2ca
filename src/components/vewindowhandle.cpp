#include "components/vewindowhandle.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

int64_t VeGetNativeWindowId(wxWindow* window)
{
    if (!window)
        return 0;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    // Under another display backend there is no X11 id to give.
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        return static_cast<int64_t>(GDK_WINDOW_XID(gdkWindow));
    return 0;
}

namespace
{
int CountWithChildren(const wxWindow* window)
{
    int n = 1;
    for (const wxWindow* child : window->GetChildren())
        n += CountWithChildren(child);
    return n;
}
} // namespace

int VeCountWindowObjects()
{
    int n = 0;
    // Owned top-level windows (dialogs) are children of their owner too: count
    // from the ownerless ones only, so none is counted twice.
    for (const wxWindow* top : wxTopLevelWindows)
        if (!top->GetParent())
            n += CountWithChildren(top);
    return n;
}
