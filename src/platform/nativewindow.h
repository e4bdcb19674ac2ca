#pragma once

#include <cstdint>

namespace platform
{
// The id by which other processes know a shown top-level window (an X11 window
// id, a window handle on Windows), given the toolkit's native handle of it; 0
// when it has none yet.
int64_t NativeWindowId(void* nativeHandle);
} // namespace platform
