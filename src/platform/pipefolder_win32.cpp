#include "platform/pipefolder.h"

#include <windows.h>

// Pipes live in the system's own pipe namespace: there is no folder to create
// or check, and the system checks who may open a pipe.
namespace platform
{
std::string PipeFolderPath()
{
    return "\\\\.\\pipe";
}

std::string PipePath(const std::string& dir, const std::string& name)
{
    return dir + "\\" + name;
}

PipeFolderStatus PreparePipeFolder(const std::string&, uint32_t)
{
    return PipeFolderStatus::Ok;
}

uint32_t CurrentUserId()
{
    // Users have no numeric id here, and nothing on this side compares one.
    return 0;
}
} // namespace platform
