#pragma once

#include <wx/arrstr.h>

class wxProcess;

// Starts the argument vector asynchronously, without a shell, so every element
// reaches the program unchanged. Returns the process object (owned by the
// caller until the process ends) and its id, or null and 0 when nothing started.
wxProcess* VeStartProcess(const wxArrayString& argv, long& pid);
