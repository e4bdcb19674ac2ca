/*
 * Declares the event that tells every running simulation to end.
 */
#include "stopallevent.h"

wxDEFINE_EVENT(EVT_STOP_ALL_SIMULATIONS, wxCommandEvent);
