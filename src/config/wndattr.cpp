/*
 * Places a top-level window against a list of displays, taken from the toolkit or from a list
 * installed for tests. ReadFromWindow records the restored rectangle of a closing window. It
 * converts the sizes using the scale of the display under the centre. FitToDisplays later pulls a
 * stored rectangle back onto the displays that exist. All sums run in 64 bits and are clamped to
 * 32 bits when stored.
 */
#include "config/wndattr.h"

#include <algorithm>
#include <limits>

#include <wx/debug.h>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace
{
// Borrowed, not owned: while it is non-null, CurrentDisplays returns its contents instead of
// asking the toolkit.
const DisplayList* g_testDisplays = nullptr;

// The arithmetic runs in 64 bits: the rectangle may come from a hand-edited
// file, and x + width must not overflow on the way to being clamped.
bool HoldsPoint(const wxRect& r, int64_t px, int64_t py)
{
    // Half-open: a point at x + width lies outside, on the next display to the right.
    return px >= r.x && px < int64_t(r.x) + r.width && py >= r.y && py < int64_t(r.y) + r.height;
}

// Length shared by the ranges [a0, a1) and [b0, b1), zero when they don't meet: [0, 100) and [80,
// 200) give 20.
int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// Takes the first display in list order, so where displays overlap the lower index wins.
int IndexHolding(const DisplayList& displays, int64_t px, int64_t py)
{
    for (size_t i = 0; i < displays.size(); ++i)
        if (HoldsPoint(displays[i].geometry, px, py))
            return int(i);
    return -1;
}

int32_t ToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Adding 0.5 before truncation rounds half up: a width of 101 at factor 1.5 to physical gives
// 151.5 + 0.5, stored as 152.
int32_t Scaled(int32_t v, double factor, bool toPhysical)
{
    const double d = toPhysical ? v * factor : v / factor;
    // A window is never narrower than a pixel, even after a large factor.
    return std::max<int32_t>(1, ToInt32(int64_t(d + 0.5)));
}
} // namespace

WndAttr::WndAttr(uint32_t mask, const wxPoint& pos, const wxSize& size)
    : m_mask(mask), m_x(pos.x), m_y(pos.y), m_width(size.x), m_height(size.y)
{
}

int WndAttr::GetMonitor() const
{
    return GetMonitor(CurrentDisplays());
}

int WndAttr::GetMonitor(const DisplayList& displays) const
{
    // The report quotes the condition as written here.
    // clang-format off
    wxCHECK_MSG(HasMask( MASK_POS | MASK_SIZE ), -1, "the rectangle is not complete");
    // clang-format on
    return IndexHolding(displays, int64_t(m_x) + m_width / 2, int64_t(m_y) + m_height / 2);
}

int WndAttr::GetPrimaryMonitorIndex()
{
    return GetPrimaryMonitorIndex(CurrentDisplays());
}

int WndAttr::GetPrimaryMonitorIndex(const DisplayList& displays)
{
    for (size_t i = 0; i < displays.size(); ++i)
        if (displays[i].primary)
            return int(i);
    wxFAIL_MSG("no primary display");
    return 0;
}

void WndAttr::FitToDisplays()
{
    FitToDisplays(CurrentDisplays());
}

void WndAttr::FitToDisplays(const DisplayList& displays)
{
    if (!HasMask(MASK_POS | MASK_SIZE) || displays.empty())
        return;

    const int64_t left = m_x, top = m_y;
    // Right and bottom are the last pixels inside the window, so a window ending exactly on a
    // display's edge still counts as visible.
    const int64_t right = left + m_width - 1, bottom = top + m_height - 1;
    const int64_t corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    bool allVisible = true;
    // The rectangle stays untouched when every corner lies on some display, not necessarily the
    // same one.
    for (const auto& c : corners)
        allVisible = allVisible && IndexHolding(displays, c[0], c[1]) >= 0;
    if (allVisible)
        return;

    int chosen = -1;
    int64_t bestArea = 0;
    // The display sharing the largest area wins, ties keep the earlier index, and a window
    // touching no display falls back to the primary one.
    for (size_t i = 0; i < displays.size(); ++i)
    {
        const wxRect& g = displays[i].geometry;
        const int64_t area = Overlap(left, left + m_width, g.x, int64_t(g.x) + g.width) *
                             Overlap(top, top + m_height, g.y, int64_t(g.y) + g.height);
        if (area > bestArea)
        {
            bestArea = area;
            chosen = int(i);
        }
    }
    if (chosen < 0)
        chosen = GetPrimaryMonitorIndex(displays);
    // GetPrimaryMonitorIndex returns 0 when no display is primary; this check keeps the index
    // inside the list.
    if (chosen >= int(displays.size()))
        chosen = 0;

    // Client areas that tile their bounding box without gaps or overlaps form
    // one desktop: a window may then straddle displays.
    int64_t sum = 0;
    int64_t bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    bool anyArea = false;
    for (const DisplayInfo& d : displays)
    {
        const wxRect& c = d.clientArea;
        if (c.width <= 0 || c.height <= 0)
            continue;
        sum += int64_t(c.width) * c.height;
        const int64_t x1 = int64_t(c.x) + c.width, y1 = int64_t(c.y) + c.height;
        if (!anyArea)
        {
            bx0 = c.x, by0 = c.y, bx1 = x1, by1 = y1;
            anyArea = true;
        }
        else
        {
            bx0 = std::min<int64_t>(bx0, c.x), by0 = std::min<int64_t>(by0, c.y);
            bx1 = std::max(bx1, x1), by1 = std::max(by1, y1);
        }
    }
    int64_t tx, ty, tw, th;
    // Example: client areas (0,0,1920,1040) and (1920,0,1920,1040) sum to 3993600, the area of
    // their 3840 by 1040 box, so the box is the target. Displays of different heights leave a gap,
    // the sum falls short, and only the chosen display's client area is used.
    if (anyArea && (bx1 - bx0) * (by1 - by0) == sum)
    {
        tx = bx0, ty = by0, tw = bx1 - bx0, th = by1 - by0;
    }
    else
    {
        const wxRect& c = displays[size_t(chosen)].clientArea;
        tx = c.x, ty = c.y, tw = c.width, th = c.height;
    }

    // Sizes shrink to the target first, so pushing the window back from the right or bottom edge
    // can never move it past the left or top edge.
    int64_t x = m_x, y = m_y, w = m_width, h = m_height;
    if (w > tw)
        w = tw;
    if (h > th)
        h = th;
    if (x < tx)
        x = tx;
    if (x + w > tx + tw)
        x = tx + tw - w;
    if (y < ty)
        y = ty;
    if (y + h > ty + th)
        y = ty + th - h;
    m_x = ToInt32(x);
    m_y = ToInt32(y);
    m_width = ToInt32(w);
    m_height = ToInt32(h);
}

double WndAttr::GetScaleFactor(const DisplayList& displays) const
{
    const int monitor = GetMonitor(displays);
    if (monitor < 0)
        return 1.0;
    // A non-positive scale in the list is treated as no scaling.
    const double factor = displays[size_t(monitor)].scale;
    return factor > 0 ? factor : 1.0;
}

bool WndAttr::ScaleSize(double factor, bool toPhysical)
{
    if (factor == 1.0)
        return false;
    // Only masked sizes change; an unmasked width keeps its value whatever the factor.
    if (HasMask(MASK_WIDTH))
        m_width = Scaled(m_width, factor, toPhysical);
    if (HasMask(MASK_HEIGHT))
        m_height = Scaled(m_height, factor, toPhysical);
    return true;
}

void WndAttr::ReadFromWindow(const wxTopLevelWindow* window)
{
    wxCHECK_RET(window, "no window");
    WindowState state;
    state.maximized = window->IsMaximized();
    state.minimized = window->IsIconized();
    state.rect = wxRect(window->GetPosition(), window->GetSize());
    state.display = wxDisplay::GetFromWindow(window);
    ReadFromWindow(state, CurrentDisplays());
}

void WndAttr::ReadFromWindow(const WindowState& state, const DisplayList& displays)
{
    m_maximized = state.maximized;
    // A maximised or minimised window does not report its restored rectangle. The previous
    // rectangle is kept, and only the maximised flag is updated.
    if (!state.maximized && !state.minimized)
    {
        if (HasMask(MASK_X))
            m_x = state.rect.x;
        if (HasMask(MASK_Y))
            m_y = state.rect.y;
        if (HasMask(MASK_WIDTH))
            m_width = state.rect.width;
        if (HasMask(MASK_HEIGHT))
            m_height = state.rect.height;
    }

    // The display is taken from the physical rectangle, before the sizes
    // shrink to scale-independent units and move the centre.
    const int recordDisplay = HasMask(MASK_POS | MASK_SIZE) ? GetMonitor(displays) : -1;
    // Example: a 1500 by 900 window centred on a display of scale 1.5 is stored as 1000 by 600.
    const double factor =
        recordDisplay >= 0 && displays[size_t(recordDisplay)].scale > 0 ? displays[size_t(recordDisplay)].scale : 1.0;
    ScaleSize(factor, false);

    // Restored and maximised again on the display on which it was maximised.
    if (state.maximized && state.display >= 0 && state.display < int(displays.size()) && recordDisplay >= 0 &&
        state.display != recordDisplay)
    {
        // Shifts the rectangle by the offset between the two client areas, so it keeps its place
        // relative to the display: if the display it was maximised on starts at x 1920 and the
        // centre's display at 0, m_x grows by 1920.
        const wxRect& to = displays[size_t(state.display)].clientArea;
        const wxRect& from = displays[size_t(recordDisplay)].clientArea;
        m_x = ToInt32(int64_t(m_x) + to.x - from.x);
        m_y = ToInt32(int64_t(m_y) + to.y - from.y);
    }
}

DisplayList WndAttr::CurrentDisplays()
{
    if (g_testDisplays)
        return *g_testDisplays;
    DisplayList list;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        const wxDisplay display(i);
#ifdef wxHAS_DPI_INDEPENDENT_PIXELS
        // Window sizes are in logical pixels already (GTK 3, macOS): scaling
        // them by the display's factor would apply it twice.
        const double scale = 1.0;
#else
        const double scale = display.GetScaleFactor();
#endif
        // List positions follow the toolkit's display indices, which ReadFromWindow compares with
        // the index from wxDisplay::GetFromWindow.
        list.push_back({display.GetGeometry(), display.GetClientArea(), display.IsPrimary(), scale});
    }
    return list;
}

void WndAttr::SetDisplaysForTesting(const DisplayList* displays)
{
    g_testDisplays = displays;
}
