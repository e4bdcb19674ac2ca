#pragma once

#include <string>

namespace platform
{
// Replaces the content of the file at `pathUtf8` with `bytes`. The new content
// goes to a temporary file in the same folder, reaches the disk, and then takes
// the file's name in one step, so the path holds the old or the new complete
// content at every moment, also when the process dies in between. On POSIX
// an existing file's permission bits carry over, and a write-protected file
// (by its mode bits, also for root) is not replaced. On failure the old file is
// untouched and no temporary file is left. Returns 0, or the operating system's error code.
int ReplaceFileContents(const std::string& pathUtf8, const std::string& bytes);
} // namespace platform
