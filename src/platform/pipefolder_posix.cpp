/*
 * Picks and checks the per-user folder for the pipe sockets. PipeFolderPath falls back to a /tmp
 * name keyed by CurrentUserId, and PreparePipeFolder creates the folder and verifies its type,
 * owner and mode.
 */
#include "platform/pipefolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform
{
std::string PipeFolderPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/kalvano";
    return "/tmp/kalvano-" + std::to_string(CurrentUserId());
}

std::string PipePath(const std::string& dir, const std::string& name)
{
    return dir + "/" + name;
}

PipeFolderStatus PreparePipeFolder(const std::string& dir, uint32_t expectedUid)
{
    // An existing folder is accepted here, because it gets the same checks below as a new one.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return PipeFolderStatus::CreateFailed;

    struct stat st;
    // lstat, not stat: a symbolic link at the name reports NotADirectory rather than its target's
    // state.
    if (::lstat(dir.c_str(), &st) != 0)
        return PipeFolderStatus::CreateFailed;
    if (!S_ISDIR(st.st_mode))
        return PipeFolderStatus::NotADirectory;
    if (st.st_uid != expectedUid)
        return PipeFolderStatus::WrongOwner;
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return PipeFolderStatus::OpenToOthers;
    return PipeFolderStatus::Ok;
}

uint32_t CurrentUserId()
{
    return static_cast<uint32_t>(::getuid());
}
} // namespace platform
