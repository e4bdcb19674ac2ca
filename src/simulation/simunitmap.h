#pragma once

#include <cstdint>

#include "simulation/datasimulation.h"

// Between the simulator's unit numbering (0 to 49) and the controller units.
Einheit SimUnitToReglerUnit(int32_t simUnit);
KestrelSimEinheit ReglerUnitToSimUnit(Einheit einheit);
