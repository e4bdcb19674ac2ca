#pragma once

namespace platform
{
// Whether the process `pid` has ended. A child that has ended but is not yet
// collected counts as ended, and it is left for its owner to collect
// (CollectProcess), which also reports the end.
bool ProcessHasEnded(long pid);

// The id of the running process.
long CurrentProcessId();
} // namespace platform
