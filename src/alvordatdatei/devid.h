#pragma once

#include <cstdint>

// Device type codes as the function-data file header stores them (hexadecimal).
enum DevId : int32_t
{
    DevKein = 0x00,
    Dev80 = 0x80,
    Dev81 = 0x81,
    Dev82 = 0x82,
    Dev83 = 0x83,
    Dev84 = 0x84,
    DevKestrel = 0x87,
    DevHeron = 0x88,
    DevWren = 0x89,
    DevFinch = 0x8B,
    DevPlover = 0x8C,
    DevOsprey = 0x8D,
    DevTern = 0x8E,
    DevLinnet = 0x8F,
    DevMerlin = 0x91,
    DevEgret = 0x92,
};

// Only these simulators can show their own operating interface window.
bool HasOperatingInterface(int32_t devId);
