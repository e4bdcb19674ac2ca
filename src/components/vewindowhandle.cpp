#include "components/vewindowhandle.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/nativewindow.h"
#include "platform/userobjects.h"

int64_t VeGetNativeWindowId(wxWindow* window)
{
    return window ? platform::NativeWindowId(window->GetHandle()) : 0;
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

int VeWindowObjectLimit()
{
    return platform::UserObjectLimit();
}

int VeCountWindowObjects()
{
    // The system's own count where it gives one (USER objects on Windows).
    const int system = platform::UserObjectCount();
    if (system >= 0)
        return system;
    int n = 0;
    // Owned top-level windows (dialogs) are children of their owner too: count
    // from the ownerless ones only, so none is counted twice.
    for (const wxWindow* top : wxTopLevelWindows)
        if (!top->GetParent())
            n += CountWithChildren(top);
    return n;
}
