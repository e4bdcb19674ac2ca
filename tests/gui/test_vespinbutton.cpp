// The compact up/down control beside the editing page's text fields.
#include <chrono>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "components/vespinbutton.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace
{
// Fixture with a frame holding a text field and a VeSpinButton with id 7, sized to the field's
// height. Up and down events are counted in m_up and m_down.
class VeSpinButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "spin", wxPoint(0, 0), wxSize(200, 100));
        m_text = new wxTextCtrl(m_frame, wxID_ANY, "", wxPoint(10, 10), wxSize(80, -1));
        m_spin = new VeSpinButton(m_frame, 7, wxPoint(90, 10), wxSize(-1, m_text->GetSize().y));
        // Checks each event's id and source, then increments the counter chosen by its type.
        const auto count = [this](wxSpinEvent& event)
        {
            EXPECT_EQ(event.GetId(), 7);
            EXPECT_EQ(event.GetEventObject(), m_spin);
            ++(event.GetEventType() == wxEVT_SPIN_UP ? m_up : m_down);
        };
        m_spin->Bind(wxEVT_SPIN_UP, count);
        m_spin->Bind(wxEVT_SPIN_DOWN, count);
        m_frame->Show();
        // Simulated mouse input only reaches a window already shown on screen.
        ASSERT_TRUE(PumpUntil([&] { return m_spin->IsShownOnScreen(); }, 5s));
    }

    void TearDown() override { m_frame->Destroy(); }

    // The screen point in the middle of the upper or lower half: for a height of 24, y is 6 or 18.
    wxPoint Half(bool up) const
    {
        const wxSize size = m_spin->GetSize();
        return m_spin->ClientToScreen(wxPoint(size.x / 2, up ? size.y / 4 : size.y * 3 / 4));
    }

    void Click(bool up)
    {
        m_sim.MouseMove(Half(up));
        m_sim.MouseClick();
    }

    wxFrame* m_frame = nullptr;
    wxTextCtrl* m_text = nullptr;
    VeSpinButton* m_spin = nullptr;
    wxUIActionSimulator m_sim;
    int m_up = 0;
    int m_down = 0;
};
} // namespace

TEST_F(VeSpinButtonTest, NarrowAndEachHalfStepsOnce)
{
    EXPECT_LE(m_spin->GetSize().x, m_spin->FromDIP(20)) << "GTK's own pair is 70 pixels wide";
    Click(true);
    ASSERT_TRUE(PumpUntil([&] { return m_up == 1; }, 5s));
    Click(false);
    ASSERT_TRUE(PumpUntil([&] { return m_down == 1; }, 5s));
    EXPECT_EQ(m_up, 1);
}

// Held down, it must send at least 4 steps within 5 seconds. Once released, no further steps may
// arrive.
TEST_F(VeSpinButtonTest, HeldItRepeatsUntilReleased)
{
    m_sim.MouseMove(Half(false));
    m_sim.MouseDown();
    EXPECT_TRUE(PumpUntil([&] { return m_down >= 4; }, 5s)) << m_down;
    m_sim.MouseUp();
    // Counting starts only after the button has given up the mouse capture.
    ASSERT_TRUE(PumpUntil([&] { return !m_spin->HasCapture(); }, 5s));
    // Absence can only be watched for a while: well beyond the repeat interval.
    const int released = m_down;
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(m_down, released);
    EXPECT_EQ(m_up, 0);
}

TEST_F(VeSpinButtonTest, TakesNoFocusAndDisabledSendsNothing)
{
    // Focus goes to the field first, so the click can show that the button does not take it.
    m_text->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_text; }, 5s));
    Click(true);
    ASSERT_TRUE(PumpUntil([&] { return m_up == 1; }, 5s));
    EXPECT_EQ(wxWindow::FindFocus(), m_text) << "the field keeps the focus, so its arrow keys go on working";

    // Once disabled, neither half sends any event; 300 ms are waited before the counts are
    // compared.
    m_spin->Disable();
    Click(true);
    Click(false);
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(m_up, 1);
    EXPECT_EQ(m_down, 0);
}
