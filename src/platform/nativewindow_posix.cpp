#include "platform/nativewindow.h"

#include <cwctype>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace platform
{
int64_t NativeWindowId(void* nativeHandle)
{
    GtkWidget* widget = static_cast<GtkWidget*>(nativeHandle);
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    // Under another display backend there is no X11 id to give.
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        return static_cast<int64_t>(GDK_WINDOW_XID(gdkWindow));
    return 0;
}

void KeepScrollbarsVisible(void* nativeHandle)
{
    if (GtkWidget* widget = static_cast<GtkWidget*>(nativeHandle); widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

bool ActivateMenuMnemonic(void* nativeTopLevel, wchar_t character)
{
    GtkWidget* widget = static_cast<GtkWidget*>(nativeTopLevel);
    if (!widget || !GTK_IS_WINDOW(widget))
        return false;
    // Mnemonics are registered lower-case.
    const guint keyval = gdk_unicode_to_keyval(guint32(std::towlower(wint_t(character))));
    return gtk_window_mnemonic_activate(GTK_WINDOW(widget), keyval, GDK_MOD1_MASK);
}

void PrepareFirstShow(void* nativeTopLevel, int width, int height)
{
    GtkWidget* widget = static_cast<GtkWidget*>(nativeTopLevel);
    if (!widget || gtk_widget_get_realized(widget) || width <= 0 || height <= 0)
        return;
    // An allocation other than GTK's initial 1 x 1 keeps GTK from laying the
    // window out at a placeholder size while it is realized for the first show.
    GtkAllocation allocation = {0, 0, width, height};
    gtk_widget_set_allocation(widget, &allocation);
}
} // namespace platform
