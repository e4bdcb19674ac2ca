/*
 * Checks how WndAttr keeps a saved window rectangle usable across display layouts. FitToDisplays
 * pulls the rectangle onto one display's client area. GetMonitor picks the display under the
 * rectangle's centre. ReadFromWindow turns a live window's physical rectangle into a
 * scale-independent record, and ScaleSize rounds without reaching zero. The display lists are
 * built once at file scope and shared by the table-driven cases; where a wxCHECK is expected to
 * fire, TakeAssertions drains the recorded assertions so their count can be checked.
 */
#include <gtest/gtest.h>

#include "config/wndattr.h"
#include "testsupport.h"

namespace
{
// Fields go in the order geometry, client area, primary flag, scale; only the scaling cases pass a
// scale other than 1.0.
DisplayInfo Display(wxRect geometry, wxRect client, bool primary, double scale = 1.0)
{
    return {geometry, client, primary, scale};
}

// 1920 x 1080 with a task bar at the bottom.
const DisplayInfo kFullHd = Display({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true);

const DisplayList kOne = {kFullHd};
// A smaller second display to the right: the client areas leave a gap below it.
const DisplayList kTwoSizes = {kFullHd, Display({1920, 0, 1280, 1024}, {1920, 0, 1280, 984}, false)};
// Two equal displays whose client areas tile one desktop.
const DisplayList kTiled = {kFullHd, Display({1920, 0, 1920, 1080}, {1920, 0, 1920, 1040}, false)};

// Sets both MASK_POS and MASK_SIZE, which FitToDisplays and GetMonitor need before they act on the
// rectangle.
WndAttr Rect(int x, int y, int w, int h)
{
    return WndAttr(WndAttr::MASK_POS | WndAttr::MASK_SIZE, wxPoint(x, y), wxSize(w, h));
}

// Builds only position and size, so the expectations ignore every other attribute of the record.
wxRect RectOf(const WndAttr& a)
{
    return wxRect(a.m_x, a.m_y, a.m_width, a.m_height);
}
} // namespace

TEST(WndAttr, FitToDisplays)
{
    // Equal client areas but different working heights: the first display wins a tie.
    const DisplayList tie = {kFullHd, Display({1920, 0, 1280, 1080}, {1920, 0, 1280, 1000}, false)};
    // The displays are 100 pixels apart, so a rectangle spanning x 900..1200 has its corners on
    // displays while its middle lies over the gap at 1000..1100.
    const DisplayList gap = {Display({0, 0, 1000, 1000}, {0, 0, 1000, 1000}, true),
                             Display({1100, 0, 1000, 1000}, {1100, 0, 1000, 1000}, false)};
    // Only the second display is primary, so a rectangle overlapping neither display lands at that
    // display's client origin, 1920, 0.
    const DisplayList secondPrimary = {Display({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, false),
                                       Display({1920, 0, 1280, 1024}, {1920, 0, 1280, 984}, true)};
    struct Case
    {
        const char* why;
        // Held by reference: every list named in the table is declared before it and outlives the
        // loop.
        const DisplayList& displays;
        wxRect in;
        wxRect out;
    } const cases[] = {
        {"default rectangle is visible", kOne, {0, 0, 700, 500}, {0, 0, 700, 500}},
        {"off to the right, no overlap: pulled onto the client area",
         kOne,
         {2500, 100, 700, 500},
         {1220, 100, 700, 500}},
        {"partly off to the left and bottom", kOne, {-50, 900, 700, 500}, {0, 540, 700, 500}},
        {"larger than the display: shrunk to the client area", kOne, {5000, 5000, 3000, 2000}, {0, 0, 1920, 1040}},
        {"bottom left corner off two displays of different sizes",
         kTwoSizes,
         {1500, 700, 700, 500},
         {1220, 540, 700, 500}},
        {"tiled desktop: may keep straddling", kTiled, {1500, 800, 700, 500}, {1500, 540, 700, 500}},
        {"all corners on displays, middle over a gap", gap, {900, 100, 300, 200}, {900, 100, 300, 200}},
        {"the display with the larger overlap, not the primary",
         kTwoSizes,
         {3000, 100, 700, 500},
         {2500, 100, 700, 500}},
        {"equal overlap: the first display wins", tie, {1820, 1000, 200, 200}, {1720, 840, 200, 200}},
        {"no overlap: the primary display", secondPrimary, {-2000, -2000, 700, 500}, {1920, 0, 700, 500}},
        {"hand-edited extremes do not overflow", kOne, {2147483000, 2147483000, 700, 500}, {1220, 540, 700, 500}},
    };
    // Worked cases: 2500 + 700 runs past 1920, so x becomes 1920 - 700 = 1220; -50 clamps to 0,
    // and 900 + 500 = 1400 exceeds 1040, so y becomes 540. In the tie case the rectangle overlaps
    // each display's geometry by 100 x 80 pixels; fitting it into the first client area gives
    // 1720, 840.
    for (const Case& c : cases)
    {
        WndAttr a = Rect(c.in.x, c.in.y, c.in.width, c.in.height);
        // For kTwoSizes at 3000, 100 only the second display overlaps the rectangle, by 200
        // columns, so x is fitted to 3200 - 700 = 2500 even though the first display is primary.
        a.FitToDisplays(c.displays);
        EXPECT_EQ(RectOf(a), c.out) << c.why;
    }
}

TEST(WndAttr, FitNeedsTheWholeRectangle)
{
    // MASK_WIDTH without MASK_HEIGHT is not a full size, so the rectangle stays off screen
    // untouched.
    WndAttr a(WndAttr::MASK_POS | WndAttr::MASK_WIDTH, wxPoint(5000, 5000), wxSize(700, 500));
    a.FitToDisplays(kOne);
    EXPECT_EQ(RectOf(a), wxRect(5000, 5000, 700, 500));
}

TEST(WndAttr, NoPrimaryDisplayUsesTheFirst)
{
    const DisplayList none = {Display({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, false),
                              Display({1920, 0, 1280, 1024}, {1920, 0, 1280, 984}, false)};
    WndAttr a = Rect(-2000, -2000, 700, 500);
    a.FitToDisplays(none);
    EXPECT_EQ(RectOf(a), wxRect(0, 0, 700, 500));
    // The fallback to the first display raises exactly one assertion. When a primary display is
    // present, its index is returned.
    ASSERT_EQ(TakeAssertions().size(), 1u);
    EXPECT_EQ(WndAttr::GetPrimaryMonitorIndex(kTwoSizes), 0);
}

TEST(WndAttr, GetMonitor)
{
    struct Case
    {
        const char* why;
        wxRect rect;
        int monitor;
    } const cases[] = {
        {"centre on the first display", {1500, 700, 700, 500}, 0},
        {"centre on the second display", {1600, 700, 700, 500}, 1},
        {"half of an odd width is truncated: 1569 + 350 stays on the first", {1569, 0, 701, 100}, 0},
        {"1570 + 350 is the first column of the second", {1570, 0, 701, 100}, 1},
        {"centre below the smaller display", {2000, 1000, 100, 100}, -1},
        {"centre left of everything", {-500, 0, 100, 100}, -1},
    };
    // The centre is x + width / 2 in integer division: 1569 + 350 = 1919 is the last column of the
    // first display, and 1570 + 350 = 1920 is the first column of the second.
    for (const Case& c : cases)
        EXPECT_EQ(Rect(c.rect.x, c.rect.y, c.rect.width, c.rect.height).GetMonitor(kTwoSizes), c.monitor) << c.why;

    const WndAttr sizeOnly(WndAttr::MASK_SIZE, wxPoint(0, 0), wxSize(700, 500));
    // A record without a position and size fails the check and reports no monitor.
    EXPECT_EQ(sizeOnly.GetMonitor(kOne), -1);
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    // wxCHECK quotes its condition once more.
    EXPECT_NE(asserts[0].cond.find("HasMask( MASK_POS | MASK_SIZE )"), std::string::npos) << asserts[0].cond;
}

TEST(WndAttr, ReadFromWindow)
{
    const DisplayList at125 = {Display({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 1.25)};
    const DisplayList at150 = {Display({0, 0, 2560, 1440}, {0, 0, 2560, 1400}, true, 1.5)};
    // The second display has its task bar at the top: the client areas' corners differ in x and y.
    const DisplayList twoBars = {kFullHd, Display({1920, 0, 1280, 1024}, {1920, 40, 1280, 984}, false)};
    struct Case
    {
        const char* why;
        const DisplayList& displays;
        wxRect record; // physical, as loaded
        WindowState window;
        wxRect stored; // scale-independent
        bool maximized;
    } const cases[] = {
        {"restored at scale 1: the window's rectangle",
         kOne,
         {0, 0, 700, 500},
         {false, false, {30, 40, 800, 600}, 0},
         {30, 40, 800, 600},
         false},
        {"restored at scale 1.25: 875 x 625 is 700 x 500",
         at125,
         {0, 0, 700, 500},
         {false, false, {10, 20, 875, 625}, 0},
         {10, 20, 700, 500},
         false},
        {"maximised at scale 1.5 after loading 700 x 500: the loaded size goes back",
         at150,
         {0, 0, 1050, 750},
         {true, false, {0, 0, 2560, 1400}, 0},
         {0, 0, 700, 500},
         true},
        {"minimised: the record stays and is converted back",
         at150,
         {100, 100, 1050, 750},
         {false, true, {0, 0, 160, 30}, 0},
         {100, 100, 700, 500},
         false},
        {"maximised on the second display, restored rectangle on the first: moved along",
         twoBars,
         {100, 100, 700, 500},
         {true, false, {1920, 40, 1280, 984}, 1},
         {2020, 140, 700, 500},
         true},
        {"maximised on the display that holds the record: not moved",
         twoBars,
         {2000, 100, 700, 500},
         {true, false, {1920, 40, 1280, 984}, 1},
         {2000, 100, 700, 500},
         true},
        {"centre on no display: no scaling",
         at150,
         {0, 0, 700, 500},
         {false, false, {5000, 5000, 900, 600}, -1},
         {5000, 5000, 900, 600},
         false},
    };
    // Worked case: the window is maximised on display 1, whose client origin is 1920, 40, while
    // the record at 100, 100 sits on display 0 with client origin 0, 0. The record therefore moves
    // by that difference, to 2020, 140. At scale 1.5 a maximised or minimised window keeps the
    // loaded 1050 x 750 record, stored as 700 x 500.
    for (const Case& c : cases)
    {
        WndAttr a = Rect(c.record.x, c.record.y, c.record.width, c.record.height);
        a.ReadFromWindow(c.window, c.displays);
        EXPECT_EQ(RectOf(a), c.stored) << c.why;
        EXPECT_EQ(a.m_maximized, c.maximized) << c.why;
    }
}

TEST(WndAttr, ScalingKeepsAPositiveSize)
{
    // A 1 x 1 size scaled by 3.0 with false stays 1 x 1 rather than dropping to zero, and the call
    // returns true; with 1.0 and true it returns false.
    WndAttr a = Rect(0, 0, 1, 1);
    EXPECT_TRUE(a.ScaleSize(3.0, false));
    EXPECT_EQ(RectOf(a), wxRect(0, 0, 1, 1));
    EXPECT_FALSE(a.ScaleSize(1.0, true));
    WndAttr b = Rect(0, 0, 701, 501);
    b.ScaleSize(1.5, true); // 1051.5 and 751.5 round up
    EXPECT_EQ(RectOf(b), wxRect(0, 0, 1052, 752));
}
