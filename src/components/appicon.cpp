#include "components/appicon.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/image.h>

#include "components/embeddedfiles.h"
#include "platform/executableicon.h"

namespace
{
wxIcon IconFrom(const wxBitmap& bitmap)
{
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

// Every image of the icon, smallest first.
std::vector<wxImage> AppIconImages()
{
    std::vector<wxImage> images;
    // Where the executable carries the icon (the Windows resource), that copy
    // is the one the system shows too; no image format is decoded for it.
    for (const platform::IconImage& source : platform::ExecutableIconImages("AppIcon"))
    {
        wxImage image(source.width, source.height, false);
        image.InitAlpha();
        unsigned char* rgb = image.GetData();
        unsigned char* alpha = image.GetAlpha();
        for (size_t i = 0, n = size_t(source.width) * source.height; i < n; ++i)
        {
            std::memcpy(rgb + 3 * i, &source.rgba[4 * i], 3);
            alpha[i] = source.rgba[4 * i + 3];
        }
        images.push_back(image);
    }
    if (images.empty())
    {
        // Elsewhere the build embeds the PNG files (and embeds none where the
        // executable has the icon, so no PNG reader is needed there).
        for (const EmbeddedFile* f = kalvano_appicon; f->name; ++f)
        {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxInitAllImageHandlers();
            const wxBitmap bitmap = wxBitmap::NewFromPNGData(f->data, f->size);
            if (bitmap.IsOk())
                images.push_back(bitmap.ConvertToImage());
        }
    }
    std::sort(images.begin(), images.end(),
              [](const wxImage& a, const wxImage& b) { return a.GetWidth() < b.GetWidth(); });
    return images;
}
} // namespace

wxIconBundle VeGetAppIconBundle()
{
    wxIconBundle bundle;
    for (const wxImage& image : AppIconImages())
        bundle.AddIcon(IconFrom(wxBitmap(image)));
    return bundle;
}

wxBitmap VeGetAppIconBitmap(const wxSize& size)
{
    const std::vector<wxImage> images = AppIconImages();
    if (images.empty())
        return wxBitmap();
    // Scaling down keeps the drawing sharp; only beyond the largest is it enlarged.
    auto chosen = std::find_if(images.begin(), images.end(),
                               [&size](const wxImage& image)
                               { return image.GetWidth() >= size.x && image.GetHeight() >= size.y; });
    wxImage image = chosen != images.end() ? *chosen : images.back();
    if (image.GetSize() != size)
        image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}
