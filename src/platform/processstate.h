#pragma once

namespace platform
{
// Whether the process `pid` has ended. A child that has ended but is not yet
// reaped counts as ended, and it is left for its owner to reap: the toolkit's
// event loop collects it and reports the end.
bool ProcessHasEnded(long pid);

// The id of the running process.
long CurrentProcessId();
} // namespace platform
