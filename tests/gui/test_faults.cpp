// Simulators that misbehave on purpose: the program must end the affected
// sessions within their bounds, say only what it is meant to say, and leave no
// simulator process and no open descriptor behind.
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/stattext.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/devid.h"
#include "components/vemessagedlg.h"
#include "components/vetranslate.h"
#include "dialoghook.h"
#include "installfixture.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
std::string Describe(const std::multiset<std::string>& fds)
{
    std::string s;
    for (const std::string& f : fds)
        s += "  " + f + "\n";
    return s;
}

double Since(steady_clock::time_point t0)
{
    return duration<double>(steady_clock::now() - t0).count();
}

// The program's own error dialog for a file it cannot load.
class ExpectLoadFailed : public wxExpectModalBase<VeMessageDlg, ExpectLoadFailed>
{
public:
    explicit ExpectLoadFailed(wxString path) : m_path(std::move(path)) {}

protected:
    int OnInvoked(VeMessageDlg* dlg) const override
    {
        auto* msg = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", dlg));
        EXPECT_TRUE(msg && msg->GetLabel() == DatDatei::LoadFailedMessage(m_path)) << m_path.utf8_string();
        return wxID_OK;
    }

private:
    wxString m_path;
};

class FaultTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        m_fdsBefore = OpenHandles();
    }

    // Every simulator gone (also those of failed sessions, which the file
    // manager no longer knows) and every descriptor (handle) of the sessions closed.
    void ExpectNothingLeft()
    {
        for (long pid : m_pids)
            EXPECT_TRUE(WaitProcessGone(pid, 3s)) << "simulator " << pid << " left behind";
        m_pids.clear();
        EXPECT_TRUE(PumpUntil([] { return ChildProcesses().empty(); }, 3s))
            << "child processes left: " << ChildProcesses().size();
        std::multiset<std::string> after;
        // A pipe closes with its session; give the event loop the chance to finish that.
        PumpUntil([&] { return (after = OpenHandles()).size() <= m_fdsBefore.size(); }, 3s);
        EXPECT_EQ(after.size(), m_fdsBefore.size()) << "before:\n"
                                                    << Describe(m_fdsBefore) << "after:\n"
                                                    << Describe(after);
    }

    std::multiset<std::string> m_fdsBefore;
};
} // namespace

// A simulator that fails in the middle of the cyclic exchange: the exchange
// fails, all simulations stop without a message, and the display-only window
// closes. Each case ends within 6 s of the start (the stop sequence takes about
// 1 s of it); a fault noticed only by the read timeout would take longer.
struct ExchangeFaultCase
{
    const char* scenario;
    const char* why;
};

class ExchangeFault : public FaultTest, public testing::WithParamInterface<ExchangeFaultCase>
{
};

TEST_P(ExchangeFault, EndsAllSimulationsQuietly)
{
    SCOPED_TRACE(GetParam().why);
    const wxString good = MakeDat("good.dat", DevWren, "");
    const wxString bad = MakeDat("bad.dat", DevWren, GetParam().scenario);
    const auto t0 = steady_clock::now();
    StartFromCommandLine({good, bad});
    EXPECT_TRUE(PumpUntil([&] { return WindowClosed(); }, 6s));
    EXPECT_LT(Since(t0), 6.0);
    EXPECT_TRUE(m_app.m_datDateienMgr->GetDateien().empty());
    ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ExchangeFault,
    testing::Values(ExchangeFaultCase{"huge_from=0x11\nhuge_length=0xFFFFFFFF", "a length prefix of 0xFFFFFFFF"},
                    ExchangeFaultCase{"oversize_from=0x11", "a reply just above the 64 MiB bound"},
                    ExchangeFaultCase{"cut_from=0x11", "the pipe closed in the middle of a reply"},
                    ExchangeFaultCase{"sigkill_from=0x11", "the simulator killed during the exchange"}));

// The process ends before its pipe exists: everything stops and the program
// ends, without waiting out the connection's 10 s for a pipe that cannot come,
// and without a message about it once the window has gone.
TEST_F(FaultTest, SimulatorGoneBeforeItsPipe)
{
    const wxString path = MakeDat("early.dat", DevWren, "no_pipe=1\nexit_after_ms=200");
    const auto t0 = steady_clock::now();
    StartFromCommandLine({path});
    EXPECT_TRUE(PumpUntil([&] { return WindowClosed(); }, 4s));
    EXPECT_LT(Since(t0), 4.0);
    EXPECT_TRUE(m_app.m_datDateienMgr->GetDateien().empty());
    ExpectNothingLeft();
}

// Twenty files at once, five of which fail, each in its own way. The fifteen
// others run on; stopping them all then leaves nothing behind. Two of the
// faults come inside the start-up exchange, whose failure the start waits out
// (about 10.5 s each): bound 40 s for the start, 10 s for the stop.
TEST_F(FaultTest, TwentyFilesFiveFailing)
{
    std::vector<wxString> paths;
    for (int i = 0; i < 20; ++i)
        paths.push_back(MakeDat(wxString::Format("f%02d.dat", i), DevWren, ""));
    const wxString broken = paths[3];
    WriteFileBytes(broken, "VELUNARIA_REGELSYSTEME_DAT_FILE\r\nVersion:     6\r\n"); // header cut short
    paths[7] = MakeDat("f07.dat", DevKein, "");                                      // no simulator for it
    paths[11] = MakeDat("f11.dat", DevWren, "startup=10");                           // the check reports an error
    paths[14] = MakeDat("f14.dat", DevWren, "huge_from=0x16\nhuge_length=0xFFFFFFFF");
    paths[18] = MakeDat("f18.dat", DevWren, "oversize_from=0x17");

    const auto t0 = steady_clock::now();
    {
        m_app.m_files.Clear();
        for (const wxString& p : paths)
            m_app.m_files.Add(p);
        wxTEST_DIALOG(m_app.StartFromCommandLine(), ExpectLoadFailed(broken),
                      ExpectMessageBox(wxOK, _("Ausführen der Simulation nicht möglich.")),
                      ExpectMessageBox(wxOK, _("Ungültige Datei!")));
    }
    EXPECT_LT(Since(t0), 40.0);
    RememberPids();
    ASSERT_EQ(Mgr().GetDateien().size(), 15u);
    for (const auto& d : Mgr().GetDateien())
    {
        EXPECT_TRUE(d->IsActive()) << d->m_Path.utf8_string();
        for (const wxString& failed : {paths[3], paths[7], paths[11], paths[14], paths[18]})
            EXPECT_NE(d->m_Path, failed);
    }
    EXPECT_EQ(FileNodes().size(), 15u);

    const auto t1 = steady_clock::now();
    Mgr().StopAll();
    EXPECT_TRUE(PumpUntil([&] { return WindowClosed(); }, 10s));
    EXPECT_LT(Since(t1), 10.0);
    ExpectNothingLeft();
}
