#include "components/appicon.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "components/embeddedfiles.h"

wxIconBundle VeGetAppIconBundle()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);

    wxIconBundle bundle;
    for (const EmbeddedFile* f = kalvano_appicon; f->name; ++f)
    {
        wxMemoryInputStream in(f->data, f->size);
        wxImage image(in, wxBITMAP_TYPE_PNG);
        if (!image.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        bundle.AddIcon(icon);
    }
    return bundle;
}
