#pragma once

namespace platform
{
// The number of window-system objects the process holds (on Windows its USER
// objects), or -1 when the system does not tell: the caller then uses its own
// measure (for instance its count of toolkit windows).
int UserObjectCount();
} // namespace platform
