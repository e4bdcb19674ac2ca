#pragma once

#include <wx/event.h>

// Posted by a session whose simulator has gone: every simulation then ends.
wxDECLARE_EVENT(EVT_STOP_ALL_SIMULATIONS, wxCommandEvent);
