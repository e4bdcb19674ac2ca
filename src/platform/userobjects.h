#pragma once

namespace platform
{
// The number of window-system objects the process holds (on Windows its USER
// objects), or -1 when the system does not tell: the caller then uses its own
// measure (for instance its count of toolkit windows).
int UserObjectCount();

// Above this many window objects the program releases cached pages. Windows
// refuses a process more than 10000 USER objects; where the count is of the
// toolkit's windows instead, the limit bounds the memory they cost.
int UserObjectLimit();
} // namespace platform
