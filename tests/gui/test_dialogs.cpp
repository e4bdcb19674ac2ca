// What the program's windows look like on the screen, beyond their controls.
#include <chrono>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "components/dialogabout.h"
#include "components/vebusyinfo.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "dialoghook.h"
#include "platform/nativewindow.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace
{
wxRect Bounds(const wxImage& image, bool (*match)(const unsigned char* rgb), int* count)
{
    wxRect bounds;
    *count = 0;
    const unsigned char* data = image.GetData();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (match(data + 3 * (y * image.GetWidth() + x)))
            {
                bounds = *count == 0 ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
                ++*count;
            }
    return bounds;
}

bool Dark(const unsigned char* rgb)
{
    return rgb[0] < 100 && rgb[1] < 100 && rgb[2] < 100;
}

bool Light(const unsigned char* rgb)
{
    return rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200;
}

// The warning icon of the icon theme: an orange triangle.
bool WarningOrange(const unsigned char* rgb)
{
    return rgb[0] > 200 && rgb[1] > 90 && rgb[1] < 215 && rgb[2] < 140 && rgb[0] - rgb[2] > 100;
}

// A frame in a corner of the screen, parent of the window under test.
struct Parent
{
    Parent()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Kalvano", wxPoint(0, 0), wxSize(500, 300));
        frame->Show();
        EXPECT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, 5s));
    }
    ~Parent() { frame->Destroy(); }
    wxFrame* frame;
};
} // namespace

TEST(BusyInfo, IsOnTheScreenWhenTheWaitBegins)
{
    Parent parent;
    VeBusyInfo info(VeU8("Die Bedienoberfläche wird gestartet. Bitte warten..."), parent.frame);
    // Nothing is processed from here on, as in the blocking wait that follows.
    wxFrame* busy = info.GetFrame();
    ASSERT_TRUE(busy->IsShownOnScreen());
    const wxImage shot = ScreenShot(busy->GetScreenRect());
    int dark = 0, light = 0;
    Bounds(shot, Dark, &dark);
    Bounds(shot, Light, &light);
    EXPECT_GT(light, shot.GetWidth() * shot.GetHeight() / 2) << "the window is not painted";
    EXPECT_GT(dark, 50) << "the message is not on the screen";
}

TEST(AboutDialog, IsCentredOnTheScreenNotOnTheMainWindow)
{
    ProgramConfig::Create();
    {
        Parent parent;
        DialogAbout dlg(parent.frame);
        dlg.Show();
        ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }, 5s));
        const wxRect screen = wxDisplay(&dlg).GetClientArea();
        const wxRect r = dlg.GetScreenRect();
        EXPECT_NEAR(r.x + r.width / 2, screen.x + screen.width / 2, 2);
        EXPECT_NEAR(r.y + r.height / 2, screen.y + screen.height / 2, 2);
        dlg.Hide();
    }
    ProgramConfig::Destroy();
}

// Run on scaled displays too (GDK_SCALE=2; on Windows 125, 150 and 200 %):
// the icon is drawn at 32 logical pixels, which at 125 % and 175 % is no size
// the icon has (the next larger is scaled down), and nothing is cut off.
TEST(AboutDialog, IconAtItsDisplaySizeAndNothingCutOff)
{
    ProgramConfig::Create();
    {
        Parent parent;
        DialogAbout dlg(parent.frame);
        dlg.Show();
        ASSERT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }, 5s));
        const wxSize iconSize = dlg.FromDIP(wxSize(32, 32));
        const int pixels = wxRound(32 * dlg.GetDPIScaleFactor());
        const wxRect area(dlg.GetClientSize());
        int icons = 0;
        for (wxWindow* child : dlg.GetChildren())
        {
            const std::string what =
                (wxString(child->GetClassInfo()->GetClassName()) + " " + child->GetLabel()).utf8_string();
            EXPECT_TRUE(area.Contains(child->GetRect())) << what << " outside the dialog";
            if (auto* icon = dynamic_cast<wxStaticBitmap*>(child))
            {
                ++icons;
                EXPECT_EQ(icon->GetBitmap().GetSize(), wxSize(pixels, pixels)) << "the display's own pixels";
                EXPECT_EQ(icon->GetSize(), iconSize);
            }
            else if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxButton*>(child) ||
                     dynamic_cast<wxHyperlinkCtrl*>(child))
            {
                const wxSize best = child->GetBestSize();
                EXPECT_GE(child->GetSize().x, best.x) << what;
                EXPECT_GE(child->GetSize().y, best.y) << what;
            }
        }
        EXPECT_EQ(icons, 2);
        dlg.Hide();
    }
    ProgramConfig::Destroy();
}

TEST(MessageBox, ShowsTheIconOfItsKind)
{
    // As the application's start does.
    platform::ShowMessageBoxIcons();
    RealDialogsShow real;
    Parent parent; // the input simulator needs a window of the toolkit's own
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int orange = 0;
    wxTimer look;
    look.Bind(wxEVT_TIMER,
              [&](wxTimerEvent&)
              {
                  const wxRect icon = Bounds(ScreenShot(screen), WarningOrange, &orange);
                  if (orange < 100 && std::chrono::steady_clock::now() < deadline)
                  {
                      look.StartOnce(100); // time for the dialog to draw in between
                      return;
                  }
                  // Without a window manager the keys go to the window under the pointer.
                  wxUIActionSimulator sim;
                  sim.MouseMove(orange > 0 ? icon.GetPosition() + screen.GetPosition()
                                           : screen.GetPosition() + screen.GetSize() / 2);
                  sim.Char(WXK_ESCAPE);
              });
    look.StartOnce(100);
    wxMessageBox(VeU8("Ausführen der Simulation nicht möglich."), "Kalvano", wxOK | wxICON_EXCLAMATION);
    EXPECT_GE(orange, 100) << "no warning icon in the message box";
}
