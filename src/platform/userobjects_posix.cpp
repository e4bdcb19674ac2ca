#include "platform/userobjects.h"

namespace platform
{
int UserObjectCount()
{
    // X11 keeps no such per-process count; the toolkit's window count stands in.
    return -1;
}

int UserObjectLimit()
{
    // No quota here, but GTK keeps some 10 to 16 KB per toolkit window (styles,
    // text layouts): 5000 of them, about a dozen pages of 100 rows, stay
    // within 50 to 80 MB.
    return 5000;
}
} // namespace platform
