#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// One display as the placement rules see it. Kept apart from the toolkit's
// display class so that the rules can be checked for display layouts that the
// machine running them does not have.
struct DisplayInfo
{
    wxRect geometry;   // the whole display area
    wxRect clientArea; // without task bars and docks
    bool primary = false;
    double scale = 1.0; // window pixels per scale-independent pixel
};

using DisplayList = std::vector<DisplayInfo>;

// What ReadFromWindow takes from a top-level window.
struct WindowState
{
    bool maximized = false;
    bool minimized = false;
    wxRect rect;      // position and outer size, physical pixels
    int display = -1; // index of the display that holds the window, -1 for none
};

// Placement of one top-level window: restored rectangle and maximised state.
// Sizes are window pixels while the program runs (physical ones where the
// toolkit counts them so) and scale-independent pixels in the settings file;
// positions are never scaled.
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

    WndAttr() = default;
    WndAttr(uint32_t mask, const wxPoint& pos, const wxSize& size);

    bool HasMask(uint32_t bits) const { return (m_mask & bits) == bits; }

    // Index of the display that holds the centre of the rectangle, or -1.
    int GetMonitor() const;
    int GetMonitor(const DisplayList& displays) const;

    static int GetPrimaryMonitorIndex();
    static int GetPrimaryMonitorIndex(const DisplayList& displays);

    // Moves and shrinks the rectangle so that the window can be seen on the
    // displays that exist now.
    void FitToDisplays();
    void FitToDisplays(const DisplayList& displays);

    // Takes the placement from a window that is about to close; the sizes end
    // up scale-independent, ready for the settings file.
    void ReadFromWindow(const wxTopLevelWindow* window);
    void ReadFromWindow(const WindowState& state, const DisplayList& displays);

    // Scale factor of the display that holds the centre; 1.0 (no scaling)
    // when the centre lies on no display.
    double GetScaleFactor(const DisplayList& displays) const;

    // Multiplies (toPhysical) or divides the masked sizes by `factor`,
    // rounding half up. Returns false when the factor is 1.0 and nothing changed.
    bool ScaleSize(double factor, bool toPhysical);

    // The displays as the toolkit reports them, or the list installed with
    // SetDisplaysForTesting.
    static DisplayList CurrentDisplays();
    // Replaces the toolkit's displays for code that runs without a screen;
    // nullptr goes back to the toolkit. The list must outlive its use.
    static void SetDisplaysForTesting(const DisplayList* displays);

    uint32_t m_mask = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_maximized = false;
};
