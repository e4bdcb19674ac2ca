#include "components/appicon.h"

#include <cstring>

#include <wx/bitmap.h>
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
} // namespace

wxIconBundle VeGetAppIconBundle()
{
    wxIconBundle bundle;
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
        bundle.AddIcon(IconFrom(wxBitmap(image)));
    }
    if (!bundle.IsEmpty())
        return bundle;

    // Elsewhere the build embeds the PNG files (and embeds none where the
    // executable has the icon, so no PNG reader is needed there).
    for (const EmbeddedFile* f = kalvano_appicon; f->name; ++f)
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        const wxBitmap bitmap = wxBitmap::NewFromPNGData(f->data, f->size);
        if (bitmap.IsOk())
            bundle.AddIcon(IconFrom(bitmap));
    }
    return bundle;
}
