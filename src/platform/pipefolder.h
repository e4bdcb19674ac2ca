#pragma once

#include <cstdint>
#include <string>

// The folder that holds the simulators' pipe ends. Only the current user may
// reach it: a pipe in a folder others can write to could be replaced by a
// stranger's server end.
namespace platform
{
enum class PipeFolderStatus
{
    Ok,
    CreateFailed,  // could not be created or inspected
    NotADirectory, // something else (a file, a symbolic link) has its name
    WrongOwner,    // belongs to another user
    OpenToOthers,  // grants some group or other permission
};

// DIR of the pipe names: "$XDG_RUNTIME_DIR/kalvano" when that variable holds
// an absolute path, otherwise "/tmp/kalvano-UID".
std::string PipeFolderPath();

// The name under which the pipe `name` lives in the folder `dir`.
std::string PipePath(const std::string& dir, const std::string& name);

// Creates `dir` with mode 0700 when it is missing (its parent must exist), then
// checks it without following a symbolic link. `expectedUid` is the owner it must have.
PipeFolderStatus PreparePipeFolder(const std::string& dir, uint32_t expectedUid);

// The numeric id of the user running this process.
uint32_t CurrentUserId();
} // namespace platform
