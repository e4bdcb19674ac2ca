/*
 * Draws two native-looking push buttons, one above the other, and turns left clicks into spin
 * events with auto-repeat. The mouse handlers keep two pieces of state, the pressed half and the
 * hovered half, and each change is followed by a Refresh so OnPaint redraws from that state.
 * HalfAt and HalfRect split the client area the same way, so hit testing matches what is drawn. A
 * press captures the mouse and starts a one-shot timer, which OnRepeat then turns into a periodic
 * one; Release ends both the press and the capture.
 */
#include "components/vespinbutton.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace
{
// As long as a held key waits before it repeats, and its pace after that.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 50;
} // namespace

VeSpinButton::VeSpinButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           const wxString& name)
    : m_repeat(this)
{
    // The paint handler clears and draws the whole client area itself, so the toolkit is told not
    // to erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, wxDefaultValidator, name);
    Bind(wxEVT_PAINT, &VeSpinButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &VeSpinButton::OnLeftDown, this);
    // A quick second click is a double click to the toolkit, and one more step here.
    Bind(wxEVT_LEFT_DCLICK, &VeSpinButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &VeSpinButton::OnLeftUp, this);
    Bind(wxEVT_MOTION, &VeSpinButton::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &VeSpinButton::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &VeSpinButton::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &VeSpinButton::OnRepeat, this, m_repeat.GetId());
}

VeSpinButton::~VeSpinButton()
{
    m_repeat.Stop();
    if (HasCapture())
        ReleaseMouse();
}

wxSize VeSpinButton::DoGetBestClientSize() const
{
    // The height is the text field's, set by whoever places it beside one.
    return FromDIP(wxSize(16, 24));
}

void VeSpinButton::DoEnable(bool enable)
{
    wxControl::DoEnable(enable);
    // Disabling while held stops the repeat and drops the capture, so no further spin event comes
    // from that press.
    if (!enable)
        Release();
    Refresh();
}

VeSpinButton::Half VeSpinButton::HalfAt(const wxPoint& pos) const
{
    const wxSize size = GetClientSize();
    if (pos.x < 0 || pos.y < 0 || pos.x >= size.x || pos.y >= size.y)
        return Half::None;
    // For a height of 25 the upper half is rows 0 to 11 and the lower rows 12 to 24, the same
    // split HalfRect uses.
    return pos.y < size.y / 2 ? Half::Up : Half::Down;
}

wxRect VeSpinButton::HalfRect(Half half) const
{
    const wxSize size = GetClientSize();
    const int upper = size.y / 2;
    return half == Half::Up ? wxRect(0, 0, size.x, upper) : wxRect(0, upper, size.x, size.y - upper);
}

void VeSpinButton::Send(Half half)
{
    wxSpinEvent event(half == Half::Up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
    event.SetEventObject(this);
    HandleWindowEvent(event);
}

void VeSpinButton::Release()
{
    m_repeat.Stop();
    m_pressed = Half::None;
    if (HasCapture())
        ReleaseMouse();
}

void VeSpinButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    for (Half half : {Half::Up, Half::Down})
    {
        const wxRect r = HalfRect(half);
        int flags = 0;
        // A held half is drawn pressed only while the pointer is still over it, matching OnRepeat,
        // which sends nothing then; hover is shown only when nothing else applies.
        if (!IsEnabled())
            flags |= wxCONTROL_DISABLED;
        else if (m_pressed == half && HalfAt(pointer) == half)
            flags |= wxCONTROL_PRESSED;
        else if (m_hover == half)
            flags |= wxCONTROL_CURRENT;
        wxRendererNative::Get().DrawPushButton(this, dc, r, flags);

        // The arrow: a triangle a third as wide as the button, pointing away from the middle.
        const int w = std::max(3, r.width / 3) | 1;
        // w is odd through the OR with 1 above, so the tip lands on a whole pixel: a 16-pixel-wide
        // half gives w = 5 and h = 3, a 24-pixel one w = 9 and h = 5.
        const int h = (w + 1) / 2;
        const int x = r.x + (r.width - w) / 2;
        const int y = r.y + (r.height - h) / 2;
        const wxPoint up[] = {{x, y + h}, {x + w, y + h}, {x + w / 2, y}};
        const wxPoint down[] = {{x, y}, {x + w, y}, {x + w / 2, y + h}};
        const wxColour colour = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
        dc.SetPen(colour);
        dc.SetBrush(colour);
        dc.DrawPolygon(3, half == Half::Up ? up : down);
    }
}

void VeSpinButton::OnLeftDown(wxMouseEvent& event)
{
    const Half half = HalfAt(event.GetPosition());
    if (half == Half::None || !IsEnabled())
        return;
    m_pressed = half;
    // Capturing keeps the button-up coming here even when it happens outside the control, and that
    // button-up is what ends the repeat.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    m_repeat.StartOnce(kRepeatDelayMs);
    Send(half);
}

void VeSpinButton::OnLeftUp(wxMouseEvent&)
{
    Release();
    Refresh();
}

void VeSpinButton::OnMotion(wxMouseEvent& event)
{
    const Half half = HalfAt(event.GetPosition());
    if (half != m_hover)
    {
        m_hover = half;
        Refresh();
    }
}

void VeSpinButton::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    if (m_hover != Half::None)
    {
        m_hover = Half::None;
        Refresh();
    }
}

void VeSpinButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    Release();
    Refresh();
}

void VeSpinButton::OnRepeat(wxTimerEvent&)
{
    if (m_pressed == Half::None)
        return;
    if (m_repeat.IsOneShot())
        m_repeat.Start(kRepeatIntervalMs);
    // Dragged off the half it pressed, it waits, as a held key does not.
    if (HalfAt(ScreenToClient(wxGetMousePosition())) == m_pressed)
        Send(m_pressed);
}
