#pragma once

#include <wx/control.h>
#include <wx/spinbutt.h> // wxSpinEvent
#include <wx/timer.h>

// Up and down arrows stacked in one narrow control beside a text field, as on
// Windows; GTK's own spin button is a "- +" pair about 70 pixels wide. A click
// on the upper half sends wxEVT_SPIN_UP, on the lower half wxEVT_SPIN_DOWN;
// held down, it repeats. It takes no focus: the field's arrow keys do the same.
class VeSpinButton : public wxControl
{
public:
    VeSpinButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, const wxString& name = "wxSpinButton");
    ~VeSpinButton() override;

    VeSpinButton(const VeSpinButton&) = delete;
    VeSpinButton& operator=(const VeSpinButton&) = delete;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    wxSize DoGetBestClientSize() const override;
    void DoEnable(bool enable) override;

private:
    enum class Half
    {
        None,
        Up,
        Down
    };

    Half HalfAt(const wxPoint& pos) const;
    wxRect HalfRect(Half half) const;
    void Send(Half half);
    void Release();

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnRepeat(wxTimerEvent& event);

    Half m_pressed = Half::None; // held down by the mouse
    Half m_hover = Half::None;
    wxTimer m_repeat;
};
