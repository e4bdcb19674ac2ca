/*
 * Converts unit numbers both ways through the g_SimEinheiten table: the reverse direction scans
 * the forward mapping, and any unknown input asserts and yields unit 0.
 */
#include "simulation/simunitmap.h"

#include <wx/debug.h>

Einheit SimUnitToReglerUnit(int32_t simUnit)
{
    if (simUnit < 0 || simUnit >= SimEinheitAnzahl)
    {
        wxFAIL_MSG("Unknown unit!");
        return Einheit(0);
    }
    return Einheit(g_SimEinheiten[simUnit].regler);
}

KestrelSimEinheit ReglerUnitToSimUnit(Einheit einheit)
{
    for (int32_t sim = 0; sim < SimEinheitAnzahl; ++sim)
        if (SimUnitToReglerUnit(sim) == einheit)
            return KestrelSimEinheit(sim);
    wxFAIL_MSG("Unknown unit!");
    return KestrelSimEinheit(0);
}
