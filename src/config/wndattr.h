#pragma once

#include <cstdint>

// Placement of one top-level window: restored rectangle and maximised state.
struct WndAttr
{
    enum : uint32_t
    {
        MASK_X = 1,
        MASK_Y = 2,
        MASK_WIDTH = 4,
        MASK_HEIGHT = 8,
        MASK_POS = MASK_X | MASK_Y,
        MASK_SIZE = MASK_WIDTH | MASK_HEIGHT,
    };

    uint32_t m_mask = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_maximized = false;
};
