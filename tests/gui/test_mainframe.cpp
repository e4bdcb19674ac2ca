/*
 * Tests the main window's layout and behaviour. MainFrame is built directly to check the generated
 * layout. MyMainFrame, owned by FrameHolder, is checked in display-only and interactive mode, for
 * placement taken from the settings, for menu mnemonics from differently focused controls, and for
 * a first show without toolkit warnings. Each test creates the program configuration first and
 * destroys it last, after the window has been destroyed and idle processing has deleted it. Tests
 * that need real input use wxUIActionSimulator and pump events until a condition holds or a time
 * limit passes.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "mainframe/editingpanel.h"
#include "mainframe/mymainframe.h"
#include "simulation/simgroup.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace
{
// Owns a main window for one test; windows are destroyed, never deleted.
struct FrameHolder
{
    // The frame is shown at once, so tests that need it on screen only have to wait for the
    // display to catch up.
    explicit FrameHolder(bool interactive)
    {
        ProgramConfig::Create();
        frame = new MyMainFrame(interactive);
        frame->Show();
    }
    ~FrameHolder()
    {
        // A test that closed the window itself sets frame to null, so the window is not destroyed
        // a second time.
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessIdle();
        ProgramConfig::Destroy();
    }
    MyMainFrame* frame;
};

// Whether the display has a window manager (the ctest gui_window_manager
// starts one before the tests; one started later goes unseen by GDK for a while).
bool WindowManagerRuns()
{
    wxArrayString out;
    // xprop prints a "window id" line for _NET_SUPPORTING_WM_CHECK only when a window manager has
    // set that root property. A non-zero exit code, empty output or any other text all count as no
    // window manager. wxEXEC_NODISABLE keeps the application's windows enabled during the
    // synchronous call.
    return wxExecute("xprop -root _NET_SUPPORTING_WM_CHECK", out, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0 &&
           !out.empty() && out[0].Contains("window id");
}

std::vector<wxString> ItemLabels(wxMenu* menu)
{
    std::vector<wxString> labels;
    // Separators become "---", so a whole menu layout compares as a plain vector of strings.
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString("---") : item->GetItemLabel());
    return labels;
}
} // namespace

TEST(MainFrame, FreshLayoutHasThreeMenusDisabledButtonsAndEmptyPanes)
{
    ProgramConfig::Create();
    auto* frame = new MainFrame(nullptr, wxID_ANY, "", wxDefaultPosition, wxSize(-1, -1),
                                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ASSERT_EQ(frame->m_menubar->GetMenuCount(), 3u);
    EXPECT_EQ(frame->m_menubar->GetMenuLabel(0), "Datei");
    EXPECT_EQ(frame->m_menubar->GetMenuLabel(1), "Optionen");
    EXPECT_EQ(frame->m_menubar->GetMenuLabel(2), "&Hilfe");
    EXPECT_EQ(ItemLabels(frame->m_menuDatei),
              (std::vector<wxString>{"Funktionsdaten Datei laden...", "---", "Beenden\tAlt+F4"}));
    // The load item is found by its id as well, not only by its label.
    EXPECT_NE(frame->m_menuDatei->FindItem(MainFrame::ID_DATDATEI_LADEN), nullptr);
    EXPECT_EQ(ItemLabels(frame->m_menuOptionen), (std::vector<wxString>{"Sprache"}));
    // The generated layout leaves the language submenu empty; MyMainFrame fills it with the twelve
    // language items.
    EXPECT_EQ(frame->m_menuSprache->GetMenuItemCount(), 0u);
    ASSERT_EQ(frame->m_menuHilfe->GetMenuItemCount(), 1u);
    wxMenuItem* info = frame->m_menuHilfe->FindItemByPosition(0);
    EXPECT_EQ(info->GetItemLabel(), VeU8("Info über Kalvano..."));
    EXPECT_EQ(info->GetHelp(), VeU8("Zeigt Informationen über das Programm"));

    EXPECT_EQ(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    EXPECT_EQ(frame->m_splitter->GetMinimumPaneSize(), 50);
    EXPECT_TRUE(frame->m_splitter->IsSplit());
    EXPECT_EQ(frame->m_treeCtrl->GetCount(), 0u);
    EXPECT_EQ(frame->m_treeCtrl->GetWindowStyleFlag() & 0x809, 0x809);
    EXPECT_TRUE(frame->m_sizerPages->IsEmpty());

    const wxButton* buttons[] = {frame->m_buttonSimulatorBeenden, frame->m_buttonBedienoberflaeche,
                                 frame->m_buttonVisuSimulator};
    const wxString labels[] = {"Simulator beenden", VeU8("Bedienoberfläche starten"),
                               "Visualisierungs-Simulator starten"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(buttons[i]->IsEnabled()) << i;
        EXPECT_EQ(buttons[i]->GetLabel(), labels[i]);
    }
    EXPECT_EQ(frame->m_buttonBedienoberflaeche->GetToolTipText(), "Achtung: Startet den Simulator neu!");
    EXPECT_EQ(frame->m_buttonVisuSimulator->GetToolTipText(),
              "Funktionsloser Simulator, der nur zur Anzeige der Visualisierung dient.");
    frame->Destroy();
    ProgramConfig::Destroy();
}

TEST(MyMainFrame, DisplayOnlyHidesButtonsAndKeepsOnlyTheExitItem)
{
    FrameHolder h(false);
    MyMainFrame* f = h.frame;
    EXPECT_EQ(f->GetTitle(), "Kalvano");
    EXPECT_TRUE(f->GetIcons().GetIconCount() >= 3) << "the icon comes in several sizes";
    EXPECT_FALSE(f->IsInteractive());
    EXPECT_FALSE(f->m_buttonSimulatorBeenden->IsShown());
    EXPECT_FALSE(f->m_buttonBedienoberflaeche->IsShown());
    EXPECT_FALSE(f->m_buttonVisuSimulator->IsShown());
    EXPECT_EQ(ItemLabels(f->m_menuDatei), (std::vector<wxString>{"Beenden\tAlt+F4"}));
    EXPECT_EQ(f->m_menuDatei->FindItemByPosition(0), f->m_menuItemBeenden);
    EXPECT_TRUE(f->m_treeCtrl->GetRootItem().IsOk());
    // Whether the hidden root's text can be read depends on the toolkit, so the text is checked
    // only where HiddenTreeRootHasText allows it.
    if (HiddenTreeRootHasText())
    {
        EXPECT_EQ(f->m_treeCtrl->GetItemText(f->m_treeCtrl->GetRootItem()), "root");
    }

    // The replacement exit item closes the window.
    bool destroyed = false;
    // The check on the event object keeps only the frame's own destruction; Skip lets the default
    // handling go on.
    f->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == f)
            destroyed = true;
        e.Skip();
    });
    wxCommandEvent exit(wxEVT_MENU, f->m_menuItemBeenden->GetId());
    exit.SetEventObject(f->m_menuDatei);
    f->m_menuDatei->ProcessEvent(exit);
    ASSERT_TRUE(PumpUntil([&] { return destroyed; }, std::chrono::seconds(5)));
    // The window is already gone, so the holder must not destroy it again.
    h.frame = nullptr;
}

TEST(MyMainFrame, InteractiveKeepsLoadItemAndShowsButtons)
{
    FrameHolder h(true);
    MyMainFrame* f = h.frame;
    EXPECT_TRUE(f->IsInteractive());
    EXPECT_EQ(ItemLabels(f->m_menuDatei),
              (std::vector<wxString>{"Funktionsdaten Datei laden...", "---", "Beenden\tAlt+F4"}));
    EXPECT_TRUE(f->m_buttonSimulatorBeenden->IsShown());
    EXPECT_TRUE(f->m_buttonBedienoberflaeche->IsShown());
    EXPECT_TRUE(f->m_buttonVisuSimulator->IsShown());
}

TEST(MyMainFrame, TakesPlacementFromSettingsAndKeepsSashWithinMinimum)
{
    ProgramConfig::Create();
    WndAttr& attr = ProgramConfig::Get()->GetMainFrameAttr();
    attr.m_x = 40;
    attr.m_y = 30;
    attr.m_width = 640;
    attr.m_height = 480;
    auto* f = new MyMainFrame(false);
    // The size comes from the settings' width and height, and the sash starts at 220 pixels scaled
    // by FromDIP.
    EXPECT_EQ(f->GetSize(), wxSize(640, 480));
    EXPECT_EQ(f->m_splitter->GetSashPosition(), f->FromDIP(220));
    // A request for 10 pixels is raised to the splitter's minimum pane size of 50.
    f->m_splitter->SetSashPosition(10);
    EXPECT_GE(f->m_splitter->GetSashPosition(), 50) << "a pane never gets narrower than 50 pixels";
    f->Destroy();
    wxTheApp->ProcessIdle();
    ProgramConfig::Destroy();
}

TEST(MyMainFrame, MenuMnemonicsWorkFromEveryControl)
{
    FrameHolder h(false);
    MyMainFrame* f = h.frame;
    ASSERT_TRUE(PumpUntil([&] { return f->IsShownOnScreen(); }, 5s));

    // One list of three entries is built: two of kind 2 with unit 1, and one of kind 1 with unit
    // 43. The last entry gets selector -1. The resulting page supplies the text field, toggle
    // button and choice that the cases below look up by name.
    SimGroup group;
    group.m_lists.push_back(std::make_unique<SimGroup::Liste>());
    for (int32_t art : {2, 1, 2})
    {
        auto eing = std::make_unique<KestrelSimBenEing>();
        eing->m_Art = art;
        eing->m_Name = "Wert";
        eing->SetEinheitDefault(Einheit(art == 1 ? 43 : 1), WertRangeDefault);
        group.m_lists[0]->push_back(std::move(eing));
    }
    group.m_lists[0]->back()->m_Selector = -1; // a model choice
    auto* page = new EditingPanel(&group, 0, f->m_scrolledPages);
    page->TransferDataToWindow(); // the text field gets its validator
    // The page is registered with the group and shown. Both steps are undone at the end, before
    // the page is destroyed, so neither the frame nor the group keeps a pointer to a destroyed
    // page.
    group.SetPage(page, 0);
    f->ShowPage(page);

    // The open menu is closed from a timer: on Windows it runs a loop of its
    // own until it is closed, and the first Escape leaves the menu bar active.
    wxUIActionSimulator sim;
    wxTimer escape;
    // The timer is started only when the help menu opens. It keeps firing every 200 ms until it is
    // stopped, so a second Escape follows if the first one only leaves the menu bar active.
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { sim.Char(WXK_ESCAPE); });
    int opened = 0, closed = 0;
    f->Bind(wxEVT_MENU_OPEN,
            [&](wxMenuEvent& e)
            {
                if (e.GetMenu() == f->m_menuHilfe)
                {
                    ++opened;
                    escape.Start(200);
                }
                e.Skip();
            });
    f->Bind(wxEVT_MENU_CLOSE,
            [&](wxMenuEvent& e)
            {
                // The count rises only when the menu closing is the help menu, so that opened and
                // closed can be compared.
                closed += e.GetMenu() == f->m_menuHilfe;
                e.Skip();
            });
    struct Case
    {
        const char* what;
        wxWindow* control;
    } const cases[] = {
        {"tree", f->m_treeCtrl},
        {"text field with a number validator", wxWindow::FindWindowByName("text", page)},
        {"toggle button", wxWindow::FindWindowByName("check", page)},
        {"choice", wxWindow::FindWindowByName("choice", page)},
    };
    // Without a window manager the keyboard goes to the window under the pointer.
    sim.MouseMove(f->m_treeCtrl->GetScreenRect().GetBottomRight() - wxPoint(10, 10));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.control);
        c.control->SetFocus();
        // Focus may change asynchronously, so the test waits until the control really has it
        // before sending the key.
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == c.control; }, 5s));
        const int before = opened;
        // Whichever control has focus, Alt+H must open "&Hilfe" through its mnemonic. The test
        // first waits for opened to rise, then for closed to catch up with it.
        sim.Char('h', wxMOD_ALT);
        EXPECT_TRUE(PumpUntil([&] { return opened > before; }, 5s)) << "Alt+H did not open the menu \"&Hilfe\"";
        EXPECT_TRUE(PumpUntil([&] { return closed == opened; }, 5s));
        // Stopping the timer keeps a stray Escape from reaching the next case.
        escape.Stop();
    }
    f->ShowPage(nullptr);
    group.SetPage(nullptr, 0);
    page->Destroy();
}

TEST(MyMainFrame, FirstShowUnderAWindowManagerWarnsNothing)
{
    // GTK used to lay the window out at a placeholder size of 2 x 1 pixels
    // before its first show, too small for the menu bar: a critical warning at
    // every start (the toolkit-warning guard fails this test then).
    if (!WindowManagerRuns())
        GTEST_SKIP() << "needs a window manager";
    FrameHolder h(false);
    // Under a window manager, the window must be on screen at 700 x 500 within 5 s; the actual
    // size is printed if it is not.
    EXPECT_TRUE(PumpUntil([&] { return h.frame->IsShownOnScreen() && h.frame->GetSize() == wxSize(700, 500); }, 5s))
        << h.frame->GetSize().x << "x" << h.frame->GetSize().y;
}
