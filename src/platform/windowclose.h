#pragma once

#include <string>

namespace platform
{
// Asks the first top-level window of process `pid` whose title (its first 80
// characters) contains `titlePart` to close, as the window manager's close
// button would. False when no such window was found; nothing is sent then.
bool CloseProcessWindow(long pid, const std::string& titlePart);
} // namespace platform
