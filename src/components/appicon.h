#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// The program's icon "AppIcon" in every size it is drawn in.
wxIconBundle VeGetAppIconBundle();

// The icon at exactly `size` pixels: the nearest larger of its images, scaled
// down where the icon has no image of that size (a scaled display asks for
// 40 or 56 pixels, where it has 48 and 64).
wxBitmap VeGetAppIconBitmap(const wxSize& size);
