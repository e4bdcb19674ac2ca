#pragma once

#include <wx/string.h>

// The simulator executable of a base name: "sim/<base name>" beside our own
// executable, else the simulator package's installation folder. Empty, after
// telling the user, when neither is there.
wxString GetSimExePath(const wxString& baseName);

// The installation folder of the simulator package (ends with a separator), or empty.
wxString GetInstallLocation();
