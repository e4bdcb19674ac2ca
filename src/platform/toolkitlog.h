#pragma once

namespace platform
{
// Receives every warning and critical message of the GUI libraries (GTK, GDK,
// GLib and what builds on them), with its log domain; may be called from any
// thread.
using ToolkitWarningReport = void (*)(const char* domain, const char* message);

// From now on `report` hears of such messages; they are still printed as
// before. Where the libraries do not log this way, it hears of nothing.
void WatchToolkitWarnings(ToolkitWarningReport report);
} // namespace platform
