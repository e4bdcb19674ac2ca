#include "platform/userobjects.h"

namespace platform
{
int UserObjectCount()
{
    // X11 keeps no such per-process count; the toolkit's window count stands in.
    return -1;
}
} // namespace platform
