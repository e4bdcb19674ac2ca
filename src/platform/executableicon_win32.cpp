/*
 * Reads the running executable's icon group resource to learn which square sizes it holds, then
 * has the system load and decode each size and copies its pixels out as RGBA. GroupSizes parses
 * the group's header and entries directly, bounded by the resource's size; Pixels loads one size
 * as an icon, draws its colour bitmap into a top-down 32-bit buffer and swaps blue and red. A size
 * that fails to decode is left out, so the result may hold fewer images than the group lists.
 */
#include "platform/executableicon.h"
#include "platform/widestring_win32.h"

#include <algorithm>

namespace platform
{
namespace
{
#pragma pack(push, 2)
// One entry of an icon group resource (GRPICONDIRENTRY).
struct GroupEntry
{
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The sizes the group holds, as the system reads them (0 stands for 256).
std::vector<int> GroupSizes(const std::wstring& name)
{
    std::vector<int> sizes;
    HRSRC found = FindResourceW(nullptr, name.c_str(), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    const auto* group = found ? static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))) : nullptr;
    const DWORD bytes = found ? SizeofResource(nullptr, found) : 0;
    if (!group || bytes < 6)
        return sizes;
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    // The entries follow a 6-byte header whose bytes 4 and 5 hold their count, and an entry is
    // read only if it lies wholly inside the resource: with 14-byte entries a 48-byte resource
    // yields at most 3, whatever the count says.
    for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(GroupEntry) <= bytes; ++i)
    {
        const auto* e = reinterpret_cast<const GroupEntry*>(group + 6 + i * sizeof(GroupEntry));
        sizes.push_back(e->width == 0 ? 256 : e->width);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The pixels of one size as the system decodes it (a 256-pixel image is
// usually stored compressed).
bool Pixels(const std::wstring& name, int size, IconImage& image)
{
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (!icon)
        return false;
    ICONINFO info{};
    bool ok = GetIconInfo(icon, &info) != 0;
    if (ok)
    {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = size;
        bmi.bmiHeader.biHeight = -size; // rows from the top
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        std::vector<unsigned char> bgra(size_t(size) * size * 4);
        HDC dc = GetDC(nullptr);
        // GetDIBits returns the number of rows copied, so anything short of `size` counts as
        // failure.
        ok = GetDIBits(dc, info.hbmColor, 0, UINT(size), bgra.data(), &bmi, DIB_RGB_COLORS) == size;
        ReleaseDC(nullptr, dc);
        if (ok)
        {
            image.width = size;
            image.height = size;
            image.rgba.resize(bgra.size());
            for (size_t i = 0; i < bgra.size(); i += 4)
            {
                // The buffer holds blue, green, red, alpha; swapping bytes 0 and 2 gives red,
                // green, blue, alpha.
                image.rgba[i] = bgra[i + 2];
                image.rgba[i + 1] = bgra[i + 1];
                image.rgba[i + 2] = bgra[i];
                image.rgba[i + 3] = bgra[i + 3];
            }
        }
        // GetIconInfo hands over both bitmaps, which are deleted whatever the outcome.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    DestroyIcon(icon);
    return ok;
}
} // namespace

std::vector<IconImage> ExecutableIconImages(const std::string& name)
{
    const std::wstring wide = Widen(name);
    std::vector<IconImage> images;
    for (int size : GroupSizes(wide))
    {
        IconImage image;
        if (Pixels(wide, size, image))
            images.push_back(std::move(image));
    }
    return images;
}
} // namespace platform
