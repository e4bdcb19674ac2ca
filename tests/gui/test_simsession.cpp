// Sessions against the reference simulator: real processes, real pipes.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/devid.h"
#include "components/vetranslate.h"
#include "dialoghook.h"
#include "components/vewindowhandle.h"
#include "config/programconfig.h"
#include "kalvano.h"
#include "mainframe/mymainframe.h"
#include "stopallevent.h"
#include "simfixture.h"
#include "simulation/torviksimulation.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
// Answers a message box and keeps its whole text.
class CaptureMessageBox : public wxExpectModal<wxMessageDialog>
{
public:
    // Always answers wxOK. The caller's string receives the box's full message, so it must outlive
    // the call that shows the box.
    explicit CaptureMessageBox(wxString* text) : wxExpectModal<wxMessageDialog>(wxOK), m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        *m_text = dlg->GetMessage();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    wxString* m_text;
};

// Elapsed steady-clock time as a double, so it can be compared against fractional bounds such as
// 2.9 or 9.5 seconds.
double SecondsSince(steady_clock::time_point t)
{
    return duration<double>(steady_clock::now() - t).count();
}

class SimSessionTest : public SimTestBase
{
protected:
    // Writes a Kestrel .dat carrying the scenario text and loads it. A failed load is recorded as
    // a test failure, but the object is still returned so the caller can go on.
    std::unique_ptr<DatDatei> Load(const std::string& scenario, const wxString& name = "node.dat")
    {
        auto datei = std::make_unique<DatDatei>();
        const wxString path = MakeDat(name, DevKestrel, scenario);
        EXPECT_TRUE(datei->Load(path));
        return datei;
    }

    // Deletes the file (and its session) and checks its simulator is gone and reaped.
    void Drop(std::unique_ptr<DatDatei>& datei)
    {
        // The pid is read before the reset, because deleting the file also deletes its session and
        // with it the process id.
        const long pid = datei->m_Simulation->GetProcessId();
        datei.reset();
        EXPECT_TRUE(WaitProcessGone(pid, 3s)) << "simulator " << pid << " left behind";
    }
};
} // namespace

TEST_F(SimSessionTest, PipeCreatedLateStillConnects)
{
    // The simulator creates its pipe only after 3000 ms, and StartSimulation blocks until it
    // connects. The call therefore returns no earlier than about 3 s, and the value groups are
    // already filled.
    auto datei = Load("pipe_delay_ms=3000");
    const auto t0 = steady_clock::now();
    ASSERT_TRUE(datei->StartSimulation(false, false, "", -1));
    EXPECT_GE(SecondsSince(t0), 2.9);
    EXPECT_TRUE(datei->IsActive());
    EXPECT_FALSE(datei->GetGroups().empty()) << "the value groups were read at the start";

    const long pid = datei->m_Simulation->GetProcessId();
    // The process must be gone within 3 s after the stop. Drop afterwards must still work on a
    // session that is already stopped.
    datei->StopSimulation(true);
    EXPECT_FALSE(datei->IsActive());
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
    Drop(datei);
}

TEST_F(SimSessionTest, NoPipeWithinTenSecondsFailsTheStart)
{
    // The simulator never opens its pipe and ends by itself a little later.
    auto datei = Load("no_pipe=1\nexit_after_ms=11000");
    const auto t0 = steady_clock::now();
    bool started = true;
    {
        wxTEST_DIALOG(started = datei->StartSimulation(false, false, "", -1),
                      ExpectMessageBox(wxOK, _("Ausführen der Simulation nicht möglich.")));
    }
    EXPECT_FALSE(started);
    // The start gives up only after its connect wait, hence at least 9.5 s. exit_after_ms=11000
    // keeps the simulator alive past that wait, so the failure comes from the timeout and not from
    // the process ending.
    EXPECT_GE(SecondsSince(t0), 9.5);
    EXPECT_FALSE(datei->IsActive());
    Drop(datei);
}

TEST_F(SimSessionTest, StartupCheckResults)
{
    // The first line of every error box. The busy-node warning (102) must not contain it, because
    // it is only a warning.
    const wxString head = _("Ausführen der Simulation nicht möglich.") + "\n";
    const wxString invalidFile = _("Ungültige Datei!");
    const wxString adjusted = _("Ungültige Parameter wurden angepasst!");
    struct Case
    {
        const char* codes;
        bool active; // the session comes up
        bool failed; // HasStartFailed: the wait ends at once
        bool box;
        // Each text is searched from the end of the previous match. For "11,10", head must be
        // found first, then adjusted after it, then invalidFile after that.
        std::vector<wxString> inOrder; // texts the box holds, in this order
        std::vector<wxString> absent;
    } cases[] = {
        // A busy CAN node only warns.
        {"102,0", true, false, true, {_("Für CAN-Knoten 5 läuft bereits eine andere Simulation.")}, {head}},
        // Both errors in one box, in reply order.
        {"11,10", false, true, true, {head, adjusted, invalidFile}, {}},
        // The generic error for 7 first; 8 adds nothing once there is an error.
        {"7,10,8", false, true, true, {_("Fehler:") + "7", invalidFile}, {"8\n", _("Fehler:") + "8"}},
        // Nothing to report.
        {"", true, false, false, {}, {}},
        // Codes after the end mark are not read.
        {"0,10", true, false, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codes);
        auto datei = Load(std::string("startup=") + c.codes);
        wxString text;
        bool started = false;
        const auto t0 = steady_clock::now();
        // The hook is installed only for cases that expect a box. In the other cases any box would
        // be unexpected and fail the test.
        if (c.box)
        {
            wxTEST_DIALOG(started = datei->StartSimulation(false, false, "", -1), CaptureMessageBox(&text));
        }
        else
        {
            started = datei->StartSimulation(false, false, "", -1);
        }
        EXPECT_EQ(started, c.active);
        EXPECT_EQ(datei->IsActive(), c.active);
        EXPECT_EQ(datei->m_Simulation->HasStartFailed(), c.failed);
        if (c.failed)
        {
            // A check that reports failure must end the start well before the connect wait would.
            EXPECT_LT(SecondsSince(t0), 5.0) << "a failed check must end the wait at once";
        }
        size_t at = 0;
        for (const wxString& part : c.inOrder)
        {
            const size_t found = text.find(part, at);
            EXPECT_NE(found, wxString::npos)
                << "missing or out of order: " << part.utf8_string() << "\nin: " << text.utf8_string();
            if (found != wxString::npos)
                at = found + part.length();
        }
        for (const wxString& part : c.absent)
            EXPECT_EQ(text.find(part), wxString::npos) << part.utf8_string();
        if (c.box)
        {
            // Strip returns a trimmed copy, so equality means the box text had no trailing blanks
            // or newlines.
            EXPECT_EQ(text, text.Strip(wxString::trailing)) << "trailing white space is removed";
        }
        // Each case gets a fresh file and simulator, and Drop reaps that simulator before the next
        // case starts.
        Drop(datei);
    }
}

TEST_F(SimSessionTest, StartOnActiveSessionAndStopTwice)
{
    auto datei = Load("");
    ASSERT_TRUE(datei->StartSimulation(false, false, "", -1));
    TorvikSimulation& sim = *datei->m_Simulation;

    // Start on a running session returns false and records one assertion. The recorded condition
    // text includes the quotation marks, and the function name contains Start.
    EXPECT_FALSE(sim.Start(false, false, "", -1));
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].cond, "\"!m_isActive\"");
    EXPECT_NE(asserts[0].func.find("Start"), std::string::npos);
    EXPECT_TRUE(sim.IsActive()) << "the running session is left alone";

    const long pid = sim.GetProcessId();
    // The second Stop must be harmless on an already stopped session and must leave no process
    // behind.
    sim.Stop(true, false);
    sim.Stop(true, false);
    EXPECT_FALSE(sim.IsActive());
    EXPECT_TRUE(WaitProcessGone(pid, 3s));

    // A stopped session starts again.
    ASSERT_TRUE(datei->StartSimulation(false, false, "", -1));
    EXPECT_TRUE(datei->IsActive());
    Drop(datei);
}

TEST_F(SimSessionTest, SimulatorThatStopsAnsweringEndsTheStartSilently)
{
    // The scenario makes the simulator stop answering from that message on. The session then ends
    // by itself: the process is reaped, no box is shown, and HasStartFailed stays false because
    // Start had already succeeded.
    auto datei = Load("mute_from=0x16");
    TorvikSimulation& sim = *datei->m_Simulation;
    const auto t0 = steady_clock::now();
    ASSERT_TRUE(sim.Start(false, false, "", -1));
    const long pid = sim.GetProcessId();
    ASSERT_GT(pid, 0);
    // No message box: an unexpected one would fail the test.
    EXPECT_TRUE(WaitProcessGone(pid, 8s));
    EXPECT_GE(SecondsSince(t0), 0.9) << "the read waits its second";
    EXPECT_FALSE(sim.IsActive());
    EXPECT_FALSE(sim.HasStartFailed());
    // The process id drops to 0 only once events are pumped and the end of the session has been
    // handled.
    EXPECT_TRUE(PumpUntil([&] { return sim.GetProcessId() == 0; }, 2s));
    Drop(datei);
}

TEST_F(SimSessionTest, SimulatorThatIgnoresTheClosedPipeIsKilled)
{
    // ignore_close=1 keeps the simulator running after its pipe is closed. The stop therefore
    // waits at least 4.5 s, reports the error in a box and then kills the process.
    auto datei = Load("ignore_close=1");
    ASSERT_TRUE(datei->StartSimulation(false, false, "", -1));
    const long pid = datei->m_Simulation->GetProcessId();
    const auto t0 = steady_clock::now();
    {
        wxTEST_DIALOG(datei->StopSimulation(true), ExpectMessageBox(wxOK, _("Fehler beim Beenden der Simulation.")));
    }
    EXPECT_GE(SecondsSince(t0), 4.5);
    EXPECT_FALSE(datei->IsActive());
    EXPECT_TRUE(WaitProcessGone(pid, 3s)) << "killed and reaped, no zombie";
    Drop(datei);
}

TEST_F(SimSessionTest, PathsWithBlanksAndQuotesArriveUnchanged)
{
    // Quotation marks where file names may hold them; else what a command
    // line's other rules could take apart.
    const bool quotes = FileNamesMayHoldQuotes();
    // Where quotes are allowed in file names, they are tested directly. Otherwise doubled blanks,
    // a caret, an ampersand and %PATH% test the other command-line rules.
    const wxString dir = m_tmp.File(quotes ? "a \"quoted\" folder with  blanks" : "a folder with  blanks, ^ & %PATH%");
    ASSERT_TRUE(wxFileName::Mkdir(dir));
    const wxString datPath = dir + wxFILE_SEP_PATH + (quotes ? "node \"1\".dat" : "node 1.dat");
    const wxString project = dir + wxFILE_SEP_PATH + (quotes ? "Projekt \"Haus\" 2.tvd" : "Projekt Haus 2.tvd");
    WriteFileBytes(datPath, DatFileBytes(DevKestrel, "log=1"));

    auto datei = std::make_unique<DatDatei>();
    ASSERT_TRUE(datei->Load(datPath));
    ASSERT_TRUE(datei->StartSimulation(false, false, project, -1));
    Drop(datei);

    // With log=1 the reference simulator logs each argument it received as "ARG i [value]" into
    // the .dat path plus ".refsim.log".
    const std::string log = ReadFileBytes(datPath + ".refsim.log");
    const std::string exe = SimulatorExecutable("Kestrel-Simulator").utf8_string();
    // Sixteen arguments, indices 0 to 15. Index 2 is the pipe name, which differs for each
    // session, so it is skipped below.
    const std::string expected[] = {exe,
                                    "ServerNr",
                                    "",
                                    "IPC-V",
                                    "3",
                                    "NoGUI",
                                    "*NoInp",
                                    "Model",
                                    "0",
                                    "ProcID",
                                    std::to_string(wxGetProcessId()),
                                    "*ParWndH",
                                    "0",
                                    "*DE",
                                    datPath.utf8_string(),
                                    project.utf8_string()};
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        if (i == 2)
            continue; // the session's number
        const std::string line = "ARG " + std::to_string(i) + " [" + expected[i] + "]\n";
        EXPECT_NE(log.find(line), std::string::npos) << line << "in:\n" << log;
    }
    // No index 16 in the log means exactly sixteen arguments arrived.
    EXPECT_EQ(log.find("ARG 16 "), std::string::npos) << "no argument more";
    // Where the simulator gets one line of text (Windows), both paths stand in quotes.
    const size_t raw = log.find("CMDLINE [");
    if (raw != std::string::npos)
    {
        const size_t serverNr = log.find("ARG 2 [");
        ASSERT_NE(serverNr, std::string::npos);
        // Adding 7 skips the seven characters of "ARG 2 [". The pipe name runs from there up to
        // the next closing bracket.
        const std::string pipe = log.substr(serverNr + 7, log.find(']', serverNr) - serverNr - 7);
        // Adding 9 skips "CMDLINE [". The raw line must quote the executable and both paths, while
        // every other argument stands bare.
        EXPECT_EQ(log.substr(raw + 9, log.find("]\n", raw) - raw - 9),
                  "\"" + exe + "\" ServerNr " + pipe + " IPC-V 3 NoGUI *NoInp Model 0 ProcID " +
                      std::to_string(wxGetProcessId()) + " *ParWndH 0 *DE \"" + datPath.utf8_string() + "\" \"" +
                      project.utf8_string() + "\"");
    }
    // The start-up exchange: check, structure, descriptions.
    EXPECT_NE(log.find("RECV 12\nRECV 16\nRECV 17\n"), std::string::npos) << log;
}

TEST_F(SimSessionTest, UnsafePipeFolderIsRefused)
{
    if (!PipesLiveInAFolder())
        GTEST_SKIP() << "the system keeps the pipes: there is no folder to spoil";
    struct Case
    {
        const char* what;
        std::function<void(const wxString&)> spoil;
    } cases[] = {
        {"open to others",
         [](const wxString& dir)
         {
             // SetPermissions forces 0755 on the folder, because the mode passed to Mkdir can be
             // narrowed by the umask.
             wxFileName::Mkdir(dir, 0755);
             wxFileName(dir).SetPermissions(0755);
         }},
        {"a file", [](const wxString& dir) { WriteFileBytes(dir, "x"); }},
        {"a symbolic link to a private folder",
         [this](const wxString& dir)
         {
             const wxString target = m_tmp.File("elsewhere");
             wxFileName::Mkdir(target, 0700);
             // The pipe folder must have a parent, so that the link is created in a real place
             // rather than at an empty path.
             ASSERT_TRUE(wxFileName(dir).GetPath().length() > 0);
             std::filesystem::create_directory_symlink(target.utf8_string(), dir.utf8_string());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with no pipe folder, so one case's spoiling cannot carry over into the
        // next.
        std::filesystem::remove_all(PipeFolder().utf8_string());
        c.spoil(PipeFolder());
        auto datei = Load("");
        bool started = true;
        {
            // The refusal box is expected to show the pipe folder's path as its text.
            wxTEST_DIALOG(started = datei->m_Simulation->Start(false, false, "", -1),
                          ExpectMessageBox(wxOK, PipeFolder()));
        }
        EXPECT_FALSE(started);
        // The folder is checked before any launch, so the process id stays 0.
        EXPECT_EQ(datei->m_Simulation->GetProcessId(), 0) << "no simulator is started";
        datei.reset();
    }
}

TEST_F(SimSessionTest, SessionDeletedWhileItsWorkerConnects)
{
    // The simulator never opens its pipe and exits after 1.5 s. Deleting the file at once must cut
    // short the worker's connect wait instead of blocking until it ends.
    auto datei = Load("no_pipe=1\nexit_after_ms=1500");
    ASSERT_TRUE(datei->m_Simulation->Start(false, false, "", -1));
    const long pid = datei->m_Simulation->GetProcessId();
    const auto t0 = steady_clock::now();
    datei.reset(); // the worker is still inside its 10 s connect
    EXPECT_LT(SecondsSince(t0), 3.0) << "the worker gives up at once";
    // No late message box from the abandoned worker (it would fail the test).
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
}

TEST_F(SimSessionTest, SessionDeletedWhileItsWorkerWaitsForAMessageBox)
{
    auto datei = Load("startup=10");
    TorvikSimulation& sim = *datei->m_Simulation;
    ASSERT_TRUE(sim.Start(false, false, "", -1));
    const long pid = sim.GetProcessId();
    // Without yielding, the box the worker asked for is never shown.
    const auto deadline = steady_clock::now() + 5s;
    while (!sim.IsShowingMessage() && steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // The session is deleted only after the worker has reached its box request, so that the box is
    // still pending at the moment of deletion.
    ASSERT_TRUE(sim.IsShowingMessage());
    datei.reset();
    // The queued box went with the session: pumping shows nothing.
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
}

TEST_F(SimSessionTest, SimulatorEndingByItselfStopsAllSimulations)
{
    int posted = 0;
    // Counts the stop-all events. Skip lets any other handler of the event still run.
    auto count = [&posted](wxCommandEvent& event)
    {
        ++posted;
        event.Skip();
    };
    // The event goes to the file manager; without a main window it stops nothing itself.
    Kalvano& app = wxGetApp();
    // The test application starts without a file manager. A manager with no parent window is
    // installed only to receive the event, then deleted and reset to nullptr for later tests.
    ASSERT_EQ(app.m_datDateienMgr, nullptr);
    app.m_datDateienMgr = new DatDateienMgr(nullptr);
    app.m_datDateienMgr->Bind(EVT_STOP_ALL_SIMULATIONS, count);
    // The simulator ends by itself after 500 ms, which must post the stop-all event to the
    // manager.
    auto datei = Load("exit_after_ms=500");
    ASSERT_TRUE(datei->StartSimulation(false, false, "", -1));
    const long pid = datei->m_Simulation->GetProcessId();
    EXPECT_TRUE(PumpUntil([&] { return posted > 0; }, 5s));
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
    delete app.m_datDateienMgr;
    app.m_datDateienMgr = nullptr;
    Drop(datei);
}

TEST_F(SimSessionTest, OperatingInterfaceGetsTheMainWindowId)
{
    // A shown frame is made the top window so the session can pass its native id. The previous top
    // window is restored at the end.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kalvano");
    frame->Show();
    // The native id becomes non-zero only once the frame is realized, so events are pumped until
    // it appears.
    ASSERT_TRUE(PumpUntil([&] { return VeGetNativeWindowId(frame) != 0; }, 2s));
    wxWindow* oldTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(frame);

    const wxString path = MakeDat("gui.dat", DevKestrel, "log=1");
    auto datei = std::make_unique<DatDatei>();
    ASSERT_TRUE(datei->Load(path));
    ASSERT_TRUE(datei->StartSimulation(true, false, "", -1));
    EXPECT_TRUE(datei->WithGui());
    Drop(datei);

    const std::string log = ReadFileBytes(path + ".refsim.log");
    EXPECT_EQ(log.find("[NoGUI]"), std::string::npos) << log;
    // With the GUI requested, NoGUI is dropped and every later argument moves down by one: *NoInp
    // to 5, *ParWndH to 10 with the id at 11, the .dat path to 13 and the empty project to 14.
    EXPECT_NE(log.find("ARG 5 [*NoInp]"), std::string::npos) << log;
    EXPECT_NE(log.find("ARG 14 []"), std::string::npos) << "no project: an empty argument";
    EXPECT_NE(log.find("ARG 10 [*ParWndH]\nARG 11 [" + std::to_string(VeGetNativeWindowId(frame)) + "]"),
              std::string::npos)
        << log;

    wxTheApp->SetTopWindow(oldTop);
    frame->Destroy();
}
