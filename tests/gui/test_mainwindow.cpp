// The user's window with running simulators: buttons by selection, pages of the
// node tree, typing into an editing page while values arrive, and a page built
// anew when the simulator changes its descriptions.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/devid.h"
#include "components/vewindowhandle.h"
#include "config/programconfig.h"
#include "datdateienmgr.h"
#include "dialoghook.h"
#include "kalvano.h"
#include "mainframe/dattreeitemdata.h"
#include "mainframe/editingpanel.h"
#include "mainframe/mymainframe.h"
#include "simfixture.h"
#include "simulation/torviksimulation.h"

using namespace std::chrono_literals;

namespace
{
// Fixture that runs the application's own main frame and file manager through the app object; each
// test calls Open first, and TearDown takes frame, manager and configuration down again and checks
// that every simulator process ended.
class MainWindowTest : public SimTestBase
{
protected:
    // The configuration exists before the frame is built, and the manager gets the frame. Then it
    // waits up to 5 s until the frame is on screen. With interactive true the tree accepts dropped
    // files; with false it has no drop target (see the last two tests).
    void Open(bool interactive)
    {
        ProgramConfig::Create();
        m_app.m_mainFrame = new MyMainFrame(interactive);
        m_app.m_mainFrame->Show();
        m_app.m_datDateienMgr = new DatDateienMgr(m_app.m_mainFrame);
        ASSERT_TRUE(PumpUntil([&] { return m_app.m_mainFrame->IsShownOnScreen(); }, 5s));
    }

    // The process ids are collected first, because the files and their simulations go away with
    // the manager.
    void TearDown() override
    {
        std::vector<long> pids;
        if (m_app.m_datDateienMgr)
            for (const auto& d : m_app.m_datDateienMgr->GetDateien())
                pids.push_back(d->m_Simulation->GetProcessId());
        if (m_app.m_mainFrame)
        {
            // Destroy is deferred, so the loop pumps events until the app's frame pointer has
            // become null, i.e. until the frame is really gone.
            m_app.m_mainFrame->Destroy();
            EXPECT_TRUE(PumpUntil([&] { return m_app.m_mainFrame == nullptr; }, 15s));
        }
        // The manager is deleted only after the frame; deleting a null pointer does nothing if
        // Open was never called.
        delete m_app.m_datDateienMgr;
        m_app.m_datDateienMgr = nullptr;
        ProgramConfig::Destroy();
        // Every simulator started through the manager must have exited within 3 s of its file
        // being released.
        for (long pid : pids)
            EXPECT_TRUE(WaitProcessGone(pid, 3s)) << "simulator " << pid << " left behind";
        SimTestBase::TearDown();
    }

    // Writes a .dat file for the device, scenario and CAN node into the temporary folder and loads
    // it. It returns the newly appended file, or null when the count did not grow, i.e. the load
    // was refused.
    DatDatei* Add(const wxString& name, int device, const std::string& scenario, int canNode = 5)
    {
        const wxString path = m_tmp.File(name);
        WriteFileBytes(path, DatFileBytes(device, scenario, canNode));
        const size_t before = Mgr().GetDateien().size();
        Mgr().AddFile(path, false, false, wxString(), -1);
        return Mgr().GetDateien().size() > before ? Mgr().GetDateien().back().get() : nullptr;
    }

    // Yield(true) runs the pending events, so the selection handlers (page shown, buttons updated)
    // have finished before the caller asserts.
    void Select(const wxTreeItemId& item)
    {
        Frame()->m_treeCtrl->SelectItem(item);
        wxTheApp->Yield(true);
    }

    // Searches from the root item; an invalid id means the file has no node any more, as after
    // stopping its simulator.
    wxTreeItemId FileNode(DatDatei* datei)
    {
        return Frame()->FindDatDateiItem(Frame()->m_treeCtrl->GetRootItem(), datei);
    }

    // The page the page area shows, or null.
    wxWindow* ShownPage()
    {
        // Only the first sizer item counts: the page area holds at most the one page being shown.
        return Frame()->m_sizerPages->IsEmpty() ? nullptr : Frame()->m_sizerPages->GetItem(size_t(0))->GetWindow();
    }

    // The control of one row of an editing page (every control of row i has id i).
    template <class T> static T* RowControl(wxWindow* page, int row)
    {
        // Only direct children are searched, and the first one with both the row's id and the
        // requested type wins, since a row's label, editor and unit share the id.
        for (wxWindow* child : page->GetChildren())
            if (child->GetId() == row)
                if (auto* c = dynamic_cast<T*>(child))
                    return c;
        return nullptr;
    }

    // Labels are collected in child order, so the information-page test compares the exact
    // sequence of lines.
    std::vector<wxString> Texts(wxWindow* page)
    {
        std::vector<wxString> texts;
        for (wxWindow* child : page->GetChildren())
            if (auto* t = dynamic_cast<wxStaticText*>(child))
                texts.push_back(t->GetLabel());
        return texts;
    }

    MyMainFrame* Frame() { return m_app.m_mainFrame; }
    // Dereferences without a check: valid only after Open has created the manager.
    DatDateienMgr& Mgr() { return *m_app.m_datDateienMgr; }
    Kalvano& m_app = wxGetApp();
};
} // namespace

TEST_F(MainWindowTest, ButtonsFollowTheSelection)
{
    Open(true);
    DatDatei* kestrel = Add("kessel.dat", DevKestrel, "");
    DatDatei* wren = Add("solar.dat", DevWren, "");
    ASSERT_TRUE(kestrel && wren);
    wxButton* stop = Frame()->m_buttonSimulatorBeenden;
    wxButton* gui = Frame()->m_buttonBedienoberflaeche;
    wxButton* visu = Frame()->m_buttonVisuSimulator;

    // A file node of a device with an operating interface enables stop, interface and
    // visualisation.
    Select(FileNode(kestrel));
    EXPECT_TRUE(stop->IsEnabled());
    EXPECT_TRUE(gui->IsEnabled()) << "a device with an operating interface that does not show it";
    EXPECT_TRUE(visu->IsEnabled());

    // The last group's node stands for a sub-node of the same file.
    Select(kestrel->GetGroups().back()->m_treeItem);
    EXPECT_TRUE(stop->IsEnabled()) << "a sub-node enables the buttons as its file node does";
    EXPECT_TRUE(gui->IsEnabled());

    Select(FileNode(wren));
    EXPECT_TRUE(stop->IsEnabled());
    EXPECT_FALSE(gui->IsEnabled()) << "no operating interface";

    // The buttons are refreshed by a direct call rather than through Select.
    Frame()->m_treeCtrl->UnselectAll();
    Frame()->UpdateButtons();
    EXPECT_FALSE(stop->IsEnabled());
    EXPECT_FALSE(gui->IsEnabled());

    // Stopping the selected simulator removes its node and the file.
    Select(FileNode(wren));
    // Read before the click, since the click removes the file together with its simulation.
    const long pid = wren->m_Simulation->GetProcessId();
    // The click is built as a button event and processed on the button itself, so the frame's
    // handler runs at once, without mouse input.
    wxCommandEvent click(wxEVT_BUTTON, stop->GetId());
    click.SetEventObject(stop);
    stop->ProcessWindowEvent(click);
    EXPECT_FALSE(FileNode(wren).IsOk());
    // Only the Kestrel file is left.
    EXPECT_EQ(Mgr().GetDateien().size(), 1u);
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
}

TEST_F(MainWindowTest, InformationPageShowsTheCanNodeOnlyWhenSet)
{
    Open(false);
    DatDatei* withNode = Add("mit.dat", DevWren, "", 7);
    DatDatei* withoutNode = Add("ohne.dat", DevOsprey, "", 0);
    ASSERT_TRUE(withNode && withoutNode);

    // A file node shows that file's information page.
    Select(FileNode(withNode));
    ASSERT_EQ(ShownPage(), withNode->m_Panel);
    // With CAN node 7 the page lists path, CAN node and device type; with node 0 the CAN line is
    // absent.
    EXPECT_EQ(Texts(withNode->m_Panel),
              (std::vector<wxString>{withNode->m_Path, "CAN-Knoten: 7", wxString::FromUTF8("Gerätetyp: Wren")}));
    Select(FileNode(withoutNode));
    EXPECT_EQ(Texts(withoutNode->m_Panel),
              (std::vector<wxString>{withoutNode->m_Path, wxString::FromUTF8("Gerätetyp: Osprey")}));
    EXPECT_FALSE(withNode->m_Panel->IsShown()) << "pages that are not in the page area are hidden";
}

TEST_F(MainWindowTest, APageIsBuiltOnceAndShownAgain)
{
    Open(false);
    DatDatei* datei = Add("kessel.dat", DevKestrel, "");
    ASSERT_TRUE(datei);
    SimGroup& first = *datei->GetGroups().at(0);
    SimGroup* named = nullptr;
    // The loop does not break, so the last group with named lists is taken.
    for (const auto& g : datei->GetGroups())
        if (!g->m_listNames.IsEmpty())
            named = g.get();
    ASSERT_NE(named, nullptr) << "the reference simulator has a group with named lists";

    Select(first.m_treeItem);
    wxWindow* page = ShownPage();
    ASSERT_NE(dynamic_cast<EditingPanel*>(page), nullptr);
    // GetPage(0) is the cached page of list 0, the one now shown.
    EXPECT_EQ(first.GetPage(0), page);

    Select(named->m_treeItem);
    EXPECT_EQ(ShownPage(), nullptr) << "a group with named lists shows no page itself";
    // Each named list has a node of its own; the node at index 1 shows GetPage(1).
    Select(named->m_listTreeItems.at(1));
    EXPECT_EQ(ShownPage(), named->GetPage(1));
    EXPECT_FALSE(page->IsShown());

    Select(first.m_treeItem);
    EXPECT_EQ(ShownPage(), page) << "the same panel object, not a new one";
    EXPECT_TRUE(page->IsShown());
    // While hidden it waited outside the main window; back, it shows and
    // takes input again.
    EXPECT_EQ(wxGetTopLevelParent(page), Frame());
    EXPECT_TRUE(PumpUntil([&] { return page->IsShownOnScreen(); }, 5s));
    wxTextCtrl* field = RowControl<wxTextCtrl>(page, 0);
    ASSERT_NE(field, nullptr);
    // Focus reaching the field shows the page accepts input again.
    field->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 2s));
}

// At the limit of window objects cached pages go in the nodes' order, the
// shown one too if need be, until the count is below the limit; where it
// cannot get there, the page area stays empty rather than show another list.
TEST_F(MainWindowTest, AtTheWindowLimitPagesGoInOrderAndNoOtherPageShows)
{
    Open(false);
    std::vector<SimGroup*> groups;
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
    {
        // The items=20 scenario gives each page many rows, so a page holds a sizeable number of
        // window objects.
        DatDatei* datei = Add(name, DevKestrel, "items=20");
        ASSERT_TRUE(datei);
        groups.push_back(datei->GetGroups().at(0).get());
        // Selecting builds and caches the page; after the loop the third file's page is the one
        // shown.
        Select(groups.back()->m_treeItem);
        ASSERT_TRUE(groups.back()->GetPage(0));
    }
    // Counts a page plus all its descendants; pageWindows is how many window objects releasing one
    // page frees.
    const auto windowsOf = [](wxWindow* page)
    {
        std::function<int(wxWindow*)> count = [&](wxWindow* w)
        {
            int n = 1;
            for (wxWindow* child : w->GetChildren())
                n += count(child);
            return n;
        };
        return count(page);
    };
    const int pageWindows = windowsOf(groups[0]->GetPage(0));
    // The process's own windows beyond the pages, hidden, as many as it takes.
    auto* filler = new wxFrame(nullptr, wxID_ANY, "filler");
    const auto fillTo = [&](int count)
    {
        // Adds one window at a time until the count reaches the target; nothing is removed until
        // the filler is destroyed.
        while (VeCountWindowObjects() < count)
            new wxWindow(filler, wxID_ANY);
    };

    // One above the limit: releasing the first page in node order is enough, so the second and the
    // shown third stay.
    fillTo(VeWindowObjectLimit() + 1);
    Mgr().ReleasePages();
    EXPECT_EQ(groups[0]->GetPage(0), nullptr) << "the first node's page goes first";
    EXPECT_NE(groups[1]->GetPage(0), nullptr) << "one page was enough";
    EXPECT_EQ(ShownPage(), groups[2]->GetPage(0));
    EXPECT_LT(VeCountWindowObjects(), VeWindowObjectLimit());

    // Two pages' worth above the limit: the second page alone is not enough, so the shown third
    // goes too.
    fillTo(VeWindowObjectLimit() + 2 * pageWindows);
    Mgr().ReleasePages();
    EXPECT_EQ(groups[1]->GetPage(0), nullptr);
    EXPECT_EQ(groups[2]->GetPage(0), nullptr) << "the shown page goes too when it must";
    EXPECT_EQ(ShownPage(), nullptr);

    // Still beyond the limit: the selected list gets no page, and the page
    // shown before (the second node's information page) does not stay.
    Select(Frame()->m_treeCtrl->GetItemParent(groups[1]->m_treeItem));
    ASSERT_NE(ShownPage(), nullptr);
    // Still beyond the limit: the list gets no page, and the information page is not left in the
    // area.
    Select(groups[0]->m_treeItem);
    EXPECT_EQ(ShownPage(), nullptr);
    EXPECT_EQ(groups[0]->GetPage(0), nullptr);

    // Destroying a top-level window is deferred; ProcessIdle carries it out, so the count drops
    // below the limit.
    filler->Destroy();
    wxTheApp->ProcessIdle();
    Select(groups[1]->m_treeItem);
    ASSERT_NE(groups[1]->GetPage(0), nullptr) << "below the limit pages are built again";
    EXPECT_EQ(ShownPage(), groups[1]->GetPage(0));
}

TEST_F(MainWindowTest, TypingIsNotOverwrittenAndEnterSendsTheValue)
{
    Open(false);
    const wxString path = m_tmp.File("kessel.dat");
    // log=1 makes the simulator log what it receives, in the file read at the end of this test.
    WriteFileBytes(path, DatFileBytes(DevKestrel, "log=1"));
    Mgr().AddFile(path, false, false, wxString(), -1);
    ASSERT_EQ(Mgr().GetDateien().size(), 1u);
    DatDatei* datei = Mgr().GetDateien()[0].get();
    SimGroup& group = *datei->GetGroups().at(0);
    Select(group.m_treeItem);
    wxWindow* page = ShownPage();
    ASSERT_NE(page, nullptr);
    wxTextCtrl* field = RowControl<wxTextCtrl>(page, 0);
    ASSERT_NE(field, nullptr);
    // The first entry of the first list, shown in row 0.
    KestrelSimBenEing& item = *(*group.m_lists[0])[0];
    // The simulator's value is on the page before the user starts, or its
    // arrival would replace the selection the typing is meant to replace.
    ASSERT_TRUE(datei->m_Simulation->DoCyclicDataExchange());
    // Waits until the field shows the simulator's value as text.
    ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == item.m_Wert.GetTextZahl(); }, 5s)) << field->GetValue();

    field->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 2s));
    // The whole text is selected, so the typed characters replace it.
    field->SelectAll();
    wxUIActionSimulator sim;
    // Real key events reach the control that has focus, which is why focus was awaited first.
    sim.Text("12.5");
    ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == "12.5"; }, 3s)) << field->GetValue();
    EXPECT_TRUE(item.m_InBearbeitung);

    // New values arrive while the user types: the text stays.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(datei->m_Simulation->DoCyclicDataExchange());
    // Three exchanges did not replace the text while the item was being edited.
    EXPECT_EQ(field->GetValue(), "12.5");

    // Enter commits: editing ends and the value is stored.
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !item.m_InBearbeitung; }, 3s));
    // "12.5" is stored as 125, the value in tenths.
    EXPECT_EQ(item.m_Wert.m_Wert, 125);
    // The page's own exchange, every 500 ms, may have sent it while we waited.
    if (item.m_Geaendert)
    {
        ASSERT_TRUE(datei->m_Simulation->DoCyclicDataExchange());
    }
    EXPECT_FALSE(item.m_Geaendert) << "sent and cleared";
    // The expected log line contains the group id and unit number as two hex digits each, and the
    // value 125 as 7d000000, low byte first.
    char expected[64];
    std::snprintf(expected, sizeof expected, "RECV 02%02x00%02x7d000000", unsigned(group.m_id),
                  unsigned(item.GetEinheit().GetNr()));
    // The simulator writes its log on its own, so the file is polled until the line appears.
    EXPECT_TRUE(PumpUntil([&] { return ReadFileBytes(path + ".refsim.log").find(expected) != std::string::npos; }, 3s))
        << expected;
    EXPECT_EQ(field->GetValue(), "12.5") << "the simulator keeps what it was sent";
}

TEST_F(MainWindowTest, ChangedDescriptionsRebuildTheShownPage)
{
    Open(false);
    // A later status request reports the change, while the page is shown.
    DatDatei* datei = Add("kessel.dat", DevKestrel, "changes_at=3");
    ASSERT_TRUE(datei);
    SimGroup& group = *datei->GetGroups().at(0);
    const wxString oldName = group.m_name;
    Select(group.m_treeItem);
    wxWindow* before = ShownPage();
    ASSERT_NE(before, nullptr);
    bool destroyed = false;
    // Only the page's own destruction counts; Skip lets other handlers run as well.
    before->Bind(wxEVT_DESTROY,
                 [&](wxWindowDestroyEvent& e)
                 {
                     if (e.GetEventObject() == before)
                         destroyed = true;
                     e.Skip();
                 });

    // The timer runs while the page is shown.
    ASSERT_TRUE(PumpUntil([&] { return destroyed && ShownPage() != nullptr; }, 5s));
    wxWindow* after = ShownPage();
    EXPECT_EQ(group.GetPage(0), after);
    // The new descriptions carry the " (neu)" suffix, in the group, its tree node and its items,
    // and the selection stays on the group.
    EXPECT_EQ(group.m_name, oldName + " (neu)");
    EXPECT_EQ(Frame()->m_treeCtrl->GetItemText(group.m_treeItem), oldName + " (neu)");
    EXPECT_TRUE((*group.m_lists[0])[0]->m_Name.EndsWith(" (neu)"));
    EXPECT_EQ(Frame()->m_treeCtrl->GetSelection(), group.m_treeItem);
}

TEST_F(MainWindowTest, DroppedFilesAreLoadedInTheOrderDelivered)
{
    Open(true);
    wxDropTarget* target = Frame()->m_treeCtrl->GetDropTarget();
    auto* files = dynamic_cast<wxFileDropTarget*>(target);
    ASSERT_NE(files, nullptr) << "interactive mode accepts files";
    const wxString a = m_tmp.File("a.dat");
    const wxString b = m_tmp.File("b.dat");
    WriteFileBytes(a, DatFileBytes(DevWren, ""));
    WriteFileBytes(b, DatFileBytes(DevFinch, ""));
    // b is delivered before a; the files load in that order, not sorted by name.
    wxArrayString dropped;
    dropped.Add(b);
    dropped.Add(a);
    // The drop target is called directly, with arbitrary coordinates.
    EXPECT_TRUE(files->OnDropFiles(10, 10, dropped));
    ASSERT_EQ(Mgr().GetDateien().size(), 2u);
    EXPECT_EQ(Mgr().GetDateien()[0]->m_Path, b);
    EXPECT_EQ(Mgr().GetDateien()[1]->m_Path, a);
}

TEST_F(MainWindowTest, DisplayOnlyAcceptsNoDrops)
{
    Open(false);
    // With interactive false the tree has no drop target at all.
    EXPECT_EQ(Frame()->m_treeCtrl->GetDropTarget(), nullptr);
}
