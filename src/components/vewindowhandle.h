#pragma once

#include <cstdint>

class wxWindow;

// The native id of a shown top-level window as the simulators expect it on
// their command line (an X11 window id here); 0 when it has none yet.
int64_t VeGetNativeWindowId(wxWindow* window);

// The number of live toolkit windows of the process (top-level windows and
// all their descendants): the measure for running short of window objects.
int VeCountWindowObjects();

// Above this many window objects the program releases editing pages.
int VeWindowObjectLimit();
