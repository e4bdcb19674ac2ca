#pragma once

#include <string>
#include <vector>

namespace platform
{
// One size of an icon: `width` x `height` pixels, rows from the top, each
// pixel red, green, blue and alpha.
struct IconImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Every size of the icon `name` that the running executable carries in its
// own resources (the Windows resource script's icon), largest last; empty
// where executables carry no icon: the caller then uses its own copy.
std::vector<IconImage> ExecutableIconImages(const std::string& name);
} // namespace platform
