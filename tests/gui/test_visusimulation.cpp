// The visualisation simulator: started with its own command line, closed
// through its window, and what its end means in either mode of the main window.
#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>

#include "components/vetranslate.h"
#include "components/vewindowhandle.h"
#include "config/programconfig.h"
#include "datdateienmgr.h"
#include "dialoghook.h"
#include "kalvano.h"
#include "mainframe/mymainframe.h"
#include "platform/windowclose.h"
#include "simfixture.h"
#include "simulation/torvikvisusimulation.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
// Fixture that opens a main frame in either mode with its dat-file manager, and runs the
// application's visualisation simulation against a project file that makes the simulator log its
// arguments.
class VisuTest : public SimTestBase
{
protected:
    void Open(bool interactive)
    {
        ProgramConfig::Create();
        m_app.m_mainFrame = new MyMainFrame(interactive);
        m_app.m_mainFrame->Show();
        m_app.m_datDateienMgr = new DatDateienMgr(m_app.m_mainFrame);
        // The frame becomes the top window, whose native id the command-line test expects in the
        // simulator's arguments.
        wxTheApp->SetTopWindow(m_app.m_mainFrame);
    }

    void TearDown() override
    {
        // The pid is taken before anything is stopped, so the process's end can still be awaited
        // below.
        const long pid = Visu().GetProcessId();
        if (m_app.m_mainFrame)
        {
            m_app.m_mainFrame->Destroy();
            EXPECT_TRUE(PumpUntil([&] { return m_app.m_mainFrame == nullptr; }, 15s));
        }
        Visu().Stop(true);
        delete m_app.m_datDateienMgr;
        m_app.m_datDateienMgr = nullptr;
        ProgramConfig::Destroy();
        EXPECT_TRUE(WaitProcessGone(pid, 3s));
        SimTestBase::TearDown();
    }

    // A project file that makes the visualisation log its arguments.
    wxString Project(const std::string& extra = "")
    {
        const wxString path = m_tmp.File("projekt.tvd");
        // visu_log=1 makes the simulator write its arguments to the project path plus
        // ".refsim-visu.log"; extra appends further settings.
        WriteFileBytes(path, "visu_log=1\n" + extra);
        return path;
    }

    // Until the simulator shows its window.
    bool WindowUp(long pid)
    {
        // A pid of 0 or less means no process, so no time is spent polling; otherwise up to 5
        // seconds are allowed.
        return pid > 0 && PumpUntil([&] { return platform::HasProcessWindow(pid, "Simulator"); }, 5s);
    }

    TorvikVisuSimulation& Visu() { return m_app.m_visuSimulation; }
    Kalvano& m_app = wxGetApp();
};
} // namespace

TEST_F(VisuTest, CommandLineAndDoubleStart)
{
    Open(false);
    const wxString project = Project();
    ASSERT_TRUE(Visu().Start(project));
    EXPECT_TRUE(Visu().IsActive());
    ASSERT_TRUE(WindowUp(Visu().GetProcessId()));
    const std::string log = ReadFileBytes(project + ".refsim-visu.log");
    for (const char* arg : {"ARG 1 [*DummyNode]", "ARG 2 [ServerNr]", "ARG 4 [*NoInp]", "ARG 5 [ProcID]", "ARG 7 [*DE]",
                            "ARG 8 [*ParWndH]"})
        EXPECT_NE(log.find(arg), std::string::npos) << arg << "\n" << log;
    EXPECT_NE(log.find("ARG 10 [" + project.utf8_string() + "]"), std::string::npos) << log;
    // Where the simulator gets one line of text (Windows): two blanks before
    // *NoInp, the program and the project in quotes.
    const size_t raw = log.find("CMDLINE [");
    if (raw != std::string::npos)
    {
        // Takes the text between "CMDLINE [", 9 characters, and the next "]\n": for "CMDLINE
        // [ab]\n" at raw, it starts at raw+9 with length 2.
        const std::string line = log.substr(raw + 9, log.find("]\n", raw) - raw - 9);
        const std::string exe = SimulatorExecutable("Kestrel-Simulator").utf8_string();
        const std::string window = std::to_string(VeGetNativeWindowId(wxTheApp->GetTopWindow()));
        // Includes the address of the simulation object as ServerNr, this process's id and the top
        // window's native id.
        EXPECT_EQ(line, "\"" + exe + "\" *DummyNode ServerNr " + std::to_string(reinterpret_cast<intptr_t>(&Visu())) +
                            "  *NoInp ProcID " + std::to_string(wxGetProcessId()) + " *DE *ParWndH " + window + " \"" +
                            project.utf8_string() + "\"");
    }

    // A second Start while one runs fails and raises exactly one assertion, on "!m_isActive".
    EXPECT_FALSE(Visu().Start(project)) << "one at a time";
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("!m_isActive"), std::string::npos);
}

TEST_F(VisuTest, StopClosesItsWindowWithoutWarning)
{
    Open(false);
    ASSERT_TRUE(Visu().Start(Project()));
    const long pid = Visu().GetProcessId();
    ASSERT_TRUE(WindowUp(pid));
    const auto t0 = steady_clock::now();
    Visu().Stop(false); // an unexpected warning would fail the test
    // A clean close takes less than 1.5 seconds.
    EXPECT_LT(duration<double>(steady_clock::now() - t0).count(), 1.5);
    EXPECT_FALSE(Visu().IsActive());
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
}

TEST_F(VisuTest, AWindowThatWillNotCloseIsKilledAfterAWarning)
{
    Open(false);
    // visu_ignore_close=1 makes the simulator ignore the close request, so Stop must warn and then
    // end the process.
    ASSERT_TRUE(Visu().Start(Project("visu_ignore_close=1\n")));
    const long pid = Visu().GetProcessId();
    ASSERT_TRUE(WindowUp(pid));
    const auto t0 = steady_clock::now();
    wxTEST_DIALOG(Visu().Stop(false), ExpectMessageBox(wxOK, _("Fehler beim Beenden der Simulation.")));
    // The warning comes only after at least 1.9 seconds of waiting for the window to close.
    EXPECT_GE(duration<double>(steady_clock::now() - t0).count(), 1.9);
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
}

TEST_F(VisuTest, ClosedByTheUserInDisplayOnlyModeEndsTheProgram)
{
    Open(false);
    ASSERT_TRUE(Visu().Start(Project()));
    const long pid = Visu().GetProcessId();
    ASSERT_TRUE(WindowUp(pid));
    ASSERT_TRUE(platform::CloseProcessWindow(pid, "Simulator")); // as the user does
    // In display-only mode, the simulator ending on its own closes the main frame within 10
    // seconds.
    EXPECT_TRUE(PumpUntil([&] { return m_app.m_mainFrame == nullptr; }, 10s));
    EXPECT_FALSE(Visu().IsActive());
}

TEST_F(VisuTest, ClosedByTheUserInInteractiveModeOnlyEnablesTheButton)
{
    Open(true);
    wxButton* button = m_app.m_mainFrame->m_buttonVisuSimulator;
    // The click is sent as an event to the button, so the frame's own handler starts the
    // simulation.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    ASSERT_TRUE(Visu().IsActive());
    EXPECT_FALSE(button->IsEnabled());
    const long pid = Visu().GetProcessId();
    ASSERT_TRUE(WindowUp(pid));
    ASSERT_TRUE(platform::CloseProcessWindow(pid, "Simulator"));
    EXPECT_TRUE(PumpUntil([&] { return !Visu().IsActive(); }, 5s));
    // In interactive mode the end only re-enables the button, so it can be started again.
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_NE(m_app.m_mainFrame, nullptr) << "the window stays";
}
