#pragma once

#include <wx/iconbndl.h>

// The program's icon "AppIcon" in every size it is drawn in.
wxIconBundle VeGetAppIconBundle();
