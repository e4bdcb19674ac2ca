// A running installation: the application's start sequence, the file manager,
// the node tree and the cyclic exchange, with the reference simulator.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/treectrl.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/devid.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "datdateienmgr.h"
#include "dialoghook.h"
#include "installfixture.h"
#include "kalvano.h"
#include "mainframe/dattreeitemdata.h"
#include "mainframe/mymainframe.h"
#include "simulation/torviksimulation.h"
#include "stopallevent.h"

using namespace std::chrono;
using namespace std::chrono_literals;

// The "gui" argument sits among the paths. The manager starts the files in the order b, c, a, so
// the interface file starts last and is the only one with WithGui, while the tree still lists the
// nodes in command-line order.
TEST_F(InstallationTest, InterfaceNodeStartsLastButKeepsItsPlaceInTheTree)
{
    const wxString a = MakeDat("a.dat", DevKestrel, "");
    const wxString b = MakeDat("b.dat", DevWren, "");
    const wxString c = MakeDat("c.dat", DevWren, "");
    StartFromCommandLine({a, "gui", b, c});

    ASSERT_EQ(Mgr().GetDateien().size(), 3u);
    EXPECT_EQ(Mgr().GetDateien()[0]->m_Path, b) << "started in the order b, c, a";
    EXPECT_EQ(Mgr().GetDateien()[1]->m_Path, c);
    EXPECT_EQ(Mgr().GetDateien()[2]->m_Path, a);
    EXPECT_TRUE(Mgr().GetDateien()[2]->WithGui());
    EXPECT_FALSE(Mgr().GetDateien()[0]->WithGui());
    EXPECT_EQ(FileNodes(), (std::vector<wxString>{"a.dat", "b.dat", "c.dat"}));
    // StartFromCommandLine consumes the queued paths, so none remain afterwards.
    EXPECT_TRUE(m_app.m_files.IsEmpty());
}

TEST_F(InstallationTest, FileNodesCarryTheirGroupsAndNamedLists)
{
    StartFromCommandLine({MakeDat("kessel.dat", DevKestrel, "")});
    ASSERT_EQ(Mgr().GetDateien().size(), 1u);
    DatDatei* datei = Mgr().GetDateien()[0].get();
    const wxTreeItemId node = m_app.m_mainFrame->FindDatDateiItem(Tree()->GetRootItem(), datei);
    ASSERT_TRUE(node.IsOk());
    EXPECT_EQ(Tree()->GetSelection(), node) << "a new node is selected";
    // Each group is one direct child of the file node, so the non-recursive child count equals the
    // group count.
    EXPECT_EQ(Tree()->GetChildrenCount(node, false), datei->GetGroups().size());

    for (size_t g = 0; g < datei->GetGroups().size(); ++g)
    {
        const SimGroup& group = *datei->GetGroups()[g];
        ASSERT_TRUE(group.m_treeItem.IsOk());
        EXPECT_EQ(Tree()->GetItemText(group.m_treeItem), group.m_name);
        auto* data = dynamic_cast<DatTreeItemData*>(Tree()->GetItemData(group.m_treeItem));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->m_groupIndex, int(g));
        EXPECT_EQ(m_app.m_mainFrame->GetDatDateiOfItem(group.m_treeItem), datei);
        // A group without list names keeps its single list on the group node itself: list index 0
        // and no children. A group with names gets index -1 on its own node and one child per
        // list, labelled with the matching name.
        if (group.m_listNames.IsEmpty())
        {
            EXPECT_EQ(data->m_listIndex, 0);
            EXPECT_EQ(Tree()->GetChildrenCount(group.m_treeItem), 0u);
        }
        else
        {
            EXPECT_EQ(data->m_listIndex, -1);
            ASSERT_EQ(group.m_listTreeItems.size(), group.m_lists.size());
            for (size_t l = 0; l < group.m_lists.size(); ++l)
                EXPECT_EQ(Tree()->GetItemText(group.m_listTreeItems[l]), group.m_listNames[l]);
        }
    }

    // Renamed by the simulator: the node texts follow.
    datei->GetGroups()[0]->m_name = "Neu";
    // m_name was changed directly, as a simulator rename would change it, so the node texts must
    // be refreshed by hand.
    m_app.m_mainFrame->UpdateNodeTexts(datei, 0);
    EXPECT_EQ(Tree()->GetItemText(datei->GetGroups()[0]->m_treeItem), "Neu");

    // Removing the file's node takes its whole subtree with it, so a search from the root no
    // longer finds the file.
    m_app.m_mainFrame->RemoveDatDateiNode(datei);
    EXPECT_TRUE(FileNodes().empty());
    EXPECT_FALSE(m_app.m_mainFrame->FindDatDateiItem(Tree()->GetRootItem(), datei).IsOk());
}

TEST_F(InstallationTest, ASimulatorEndingByItselfEndsTheProgram)
{
    // a ends by itself after 1.5 s. In the display-only window that end also stops b and closes
    // the window, which leaves the manager empty.
    StartFromCommandLine({MakeDat("a.dat", DevWren, "exit_after_ms=1500"), MakeDat("b.dat", DevWren, "")});
    ASSERT_EQ(Mgr().GetDateien().size(), 2u);
    EXPECT_TRUE(PumpUntil([&] { return WindowClosed(); }, 15s)) << "display-only: the window closes";
    EXPECT_TRUE(m_app.m_datDateienMgr->GetDateien().empty());
}

TEST_F(InstallationTest, ASimulatorThatStopsAnsweringEndsTheProgram)
{
    // b answers the status request of its first exchange, then nothing. The
    // failure may already come while the start sequence still runs.
    const auto t0 = steady_clock::now();
    StartFromCommandLine({MakeDat("a.dat", DevWren, ""), MakeDat("b.dat", DevWren, "mute_from=0x11")});
    EXPECT_TRUE(PumpUntil([&] { return WindowClosed(); }, 15s));
    EXPECT_LT(duration<double>(steady_clock::now() - t0).count(), 8.0)
        << "a read fails after 1 s, the stop takes 0.5 s and the waits";
    EXPECT_TRUE(m_app.m_datDateienMgr->GetDateien().empty());
}

TEST_F(InstallationTest, AMissingSimulatorLeavesTheOthersRunning)
{
    // The DevKein file has no simulator: starting it shows the single message box, and only ok.dat
    // remains in the manager and in the tree.
    const wxString none = MakeDat("ohne.dat", DevKein, "");
    const wxString ok = MakeDat("ok.dat", DevWren, "");
    {
        wxTEST_DIALOG(StartFromCommandLine({none, ok}),
                      ExpectMessageBox(wxOK, _("Ausführen der Simulation nicht möglich.")));
    }
    ASSERT_EQ(Mgr().GetDateien().size(), 1u);
    EXPECT_EQ(Mgr().GetDateien()[0]->m_Path, ok);
    EXPECT_EQ(FileNodes(), (std::vector<wxString>{"ok.dat"}));
}

TEST_F(InstallationTest, StopAllIgnoresAStopThatArrivesWhileItRuns)
{
    StartFromCommandLine({MakeDat("a.dat", DevWren, "")});
    std::vector<bool> stoppingWhenArrived;
    // One flag is recorded per stop event, before the manager acts on it; e.Skip() passes the
    // event on to the manager's own handling.
    auto watch = [&](wxCommandEvent& e) {
        stoppingWhenArrived.push_back(Mgr().IsStopping());
        e.Skip();
    };
    // A handler bound later runs before earlier ones and before event-table entries, so watch sees
    // IsStopping as it was when the event arrived.
    Mgr().Bind(EVT_STOP_ALL_SIMULATIONS, watch);
    wxCommandEvent stop(EVT_STOP_ALL_SIMULATIONS, 0);
    wxPostEvent(&Mgr(), stop);
    wxPostEvent(&Mgr(), stop);
    EXPECT_TRUE(PumpUntil([&] { return WindowClosed(); }, 15s));
    // The second one, and the simulator's own end, come in during the 500 ms yield.
    ASSERT_GE(stoppingWhenArrived.size(), 2u);
    // Only the first stop finds the manager idle. Every later one arrives while StopAll is still
    // running.
    EXPECT_FALSE(stoppingWhenArrived[0]);
    for (size_t i = 1; i < stoppingWhenArrived.size(); ++i)
        EXPECT_TRUE(stoppingWhenArrived[i]) << i;
    EXPECT_TRUE(m_app.m_datDateienMgr->GetDateien().empty());
}

TEST_F(InstallationTest, StopAllWithoutNodesStillClosesTheDisplayOnlyWindow)
{
    const auto t0 = steady_clock::now();
    // Even with no files, StopAll takes at least 0.5 s, and the display-only window still closes
    // afterwards.
    Mgr().StopAll();
    EXPECT_GE(duration<double>(steady_clock::now() - t0).count(), 0.5);
    EXPECT_TRUE(PumpUntil([&] { return WindowClosed(); }, 5s));
}

TEST_F(InstallationTest, ADroppedPairGivesTheInterfaceToTheFirstOnly)
{
    wxArrayString paths;
    paths.Add(MakeDat("k1.dat", DevKestrel, ""));
    paths.Add(MakeDat("k2.dat", DevHeron, ""));
    Mgr().AddFiles(paths);
    RememberPids();
    ASSERT_EQ(Mgr().GetDateien().size(), 2u);
    // Of the two files, only the first gets WithGui, yet the manager still reports an operating
    // interface.
    EXPECT_TRUE(Mgr().GetDateien()[0]->WithGui());
    EXPECT_FALSE(Mgr().GetDateien()[1]->WithGui());
    EXPECT_TRUE(Mgr().AnyWithOperatingInterface());
}

TEST_F(InstallationTest, AChangedValueReachesTheSimulatorByteForByte)
{
    // log=1 makes the reference simulator write what it receives to path + ".refsim.log", which
    // the test searches below.
    const wxString path = MakeDat("a.dat", DevKestrel, "log=1");
    StartFromCommandLine({path});
    ASSERT_EQ(Mgr().GetDateien().size(), 1u);
    DatDatei* datei = Mgr().GetDateien()[0].get();
    SimGroup& group = *datei->GetGroups().at(0); // one list, unit bytes
    ASSERT_TRUE(group.m_listNames.IsEmpty());
    ASSERT_TRUE(group.m_hasUnitBytes);
    // The second entry of the group's only list is changed and marked. One exchange must send it
    // and clear m_Geaendert.
    KestrelSimBenEing& item = *(*group.m_lists[0]).at(1);
    item.m_Wert.SetWert(215);
    item.m_Geaendert = true;
    ASSERT_TRUE(datei->m_Simulation->DoCyclicDataExchange());
    EXPECT_FALSE(item.m_Geaendert);

    char expected[64];
    // 215 is 0xd7, so the value shows up as d7 followed by three zero bytes, after the group id
    // and the entry's unit number, each written as two hex digits.
    std::snprintf(expected, sizeof expected, "RECV 02%02x01%02xd7000000", unsigned(group.m_id),
                  unsigned(item.GetEinheit().GetNr()));
    EXPECT_NE(ReadFileBytes(path + ".refsim.log").find(expected), std::string::npos) << expected;
    // The simulator keeps what it was given.
    ASSERT_TRUE(datei->m_Simulation->DoCyclicDataExchange());
    EXPECT_EQ(item.m_Wert.m_Wert, 215);
}
