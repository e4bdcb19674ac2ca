/*
 * Returns no images, since executables here carry no icon resource.
 */
#include "platform/executableicon.h"

namespace platform
{
std::vector<IconImage> ExecutableIconImages(const std::string&)
{
    return {};
}
} // namespace platform
