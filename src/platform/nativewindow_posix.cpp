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

bool IsOnScreen(void* nativeTopLevel)
{
    GtkWidget* widget = static_cast<GtkWidget*>(nativeTopLevel);
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !gdk_window_is_visible(gdkWindow))
        return false;
    if (!GDK_IS_X11_WINDOW(gdkWindow))
        return true;
    // GTK counts a window as shown as soon as it asked for it; ask the server.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), &attributes))
        return false;
    return attributes.map_state == IsViewable;
}

namespace
{
gboolean OnWidgetShown(GSignalInvocationHint*, guint count, const GValue* params, gpointer)
{
    GObject* object = count > 0 ? static_cast<GObject*>(g_value_get_object(&params[0])) : nullptr;
    if (!object || !GTK_IS_MESSAGE_DIALOG(object))
        return TRUE;
    GtkMessageDialog* dialog = GTK_MESSAGE_DIALOG(object);
    // GTK 3 shows no icon for the message type; the image is the documented
    // way to have one, deprecated only in favour of building one's own dialog.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (gtk_message_dialog_get_image(dialog))
        return TRUE;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(dialog, "message-type", &type, nullptr);
    const char* icon = nullptr;
    switch (type)
    {
    case GTK_MESSAGE_INFO:
        icon = "dialog-information";
        break;
    case GTK_MESSAGE_WARNING:
        icon = "dialog-warning";
        break;
    case GTK_MESSAGE_QUESTION:
        icon = "dialog-question";
        break;
    case GTK_MESSAGE_ERROR:
        icon = "dialog-error";
        break;
    default:
        return TRUE;
    }
    GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
    gtk_widget_show(image);
    gtk_message_dialog_set_image(dialog, image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return TRUE; // stay installed
}
} // namespace

void ShowMessageBoxIcons()
{
    static const gulong hook =
        g_signal_add_emission_hook(g_signal_lookup("show", GTK_TYPE_WIDGET), 0, OnWidgetShown, nullptr, nullptr);
    (void)hook;
}
} // namespace platform
