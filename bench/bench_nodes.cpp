// Whole nodes with the reference simulator: starting, stopping, the memory a
// node takes, and how busy the GUI thread is while pages refresh.
#include <algorithm>
#include <memory>
#include <string>

#include <time.h>

#include <glib.h>
#include <wx/app.h>
#include <wx/panel.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "alvordatdatei/datdatei.h"
#include "benchsupport.h"
#include "datdateienmgr.h"
#include "kalvano.h"
#include "mainframe/mymainframe.h"
#include "simulation/simgroup.h"

namespace bench
{
namespace
{
// The main window and the file manager, as the application has them.
class Program
{
public:
    // Order matters: the frame must be shown on screen before the manager is built on it, and both
    // are put into the application object last, so code that reaches them through it finds a
    // complete pair.
    Program()
    {
        // The benchmark must run inside the Kalvano application; the cast gives null otherwise,
        // and the lines below and the destructor use the pointer as it is.
        m_app = dynamic_cast<Kalvano*>(wxTheApp);
        m_frame = new MyMainFrame(true);
        m_frame->Show();
        PumpUntil([this] { return m_frame->IsShownOnScreen(); }, 5000);
        m_mgr = new DatDateienMgr(m_frame);
        m_app->m_mainFrame = m_frame;
        m_app->m_datDateienMgr = m_mgr;
    }
    // Tears down in reverse: nodes are stopped while the manager and frame still exist, the
    // application's pointers are cleared before the manager is deleted, and the frame goes last.
    ~Program()
    {
        m_mgr->StopAll();
        m_app->m_datDateienMgr = nullptr;
        m_app->m_mainFrame = nullptr;
        delete m_mgr;
        // Destroy on a top-level window is deferred; the Yield gives pending events a turn before
        // the next Program is built.
        m_frame->Destroy();
        wxTheApp->Yield(true);
    }

    // Node files named `stem`0.dat, `stem`1.dat, ...
    static std::vector<wxString> Files(const std::string& stem, int count, const std::string& scenario)
    {
        std::vector<wxString> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(WriteDat(wxString::Format("%s%d.dat", stem, i), scenario));
        return paths;
    }

    // Success is judged by the list growing by exactly one entry, not by anything AddFile returns;
    // a file that was refused or added twice counts as a failure.
    bool Add(const wxString& path)
    {
        const size_t before = m_mgr->GetDateien().size();
        m_mgr->AddFile(path, false, false, wxString(), -1);
        return m_mgr->GetDateien().size() == before + 1;
    }

    // Shows the page of the node's first value list, building it if need be.
    void ShowFirstPage(DatDatei& datei)
    {
        // A node without groups gets no page, and nothing is shown.
        SimGroups& groups = datei.GetGroups();
        if (!groups.empty())
        {
            m_frame->ShowPageForItem(groups[0]->m_treeItem);
            datei.Refresh();
        }
    }

    Kalvano* m_app;
    MyMainFrame* m_frame;
    DatDateienMgr* m_mgr;
};

// Each iteration builds a fresh program and adds the nodes one at a time, timing every Add on its
// own.
void Start(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    std::vector<double> perNode;
    std::vector<double> listen;
    bool ok = true;
    for (auto _ : state)
    {
        Program program;
        const std::vector<wxString> paths = Program::Files("start", nodes, "log=1");
        double total = 0;
        double listening = 0;
        for (const wxString& path : paths)
        {
            const long long t0 = NowMicros();
            ok = program.Add(path) && ok;
            const long long t1 = NowMicros();
            const long long listened = LogStamp(path, "LISTENING");
            ok = listened > 0 && ok;
            total += double(t1 - t0);
            // The time from the start of this node's Add to its simulator's LISTENING line, so the
            // part of the Add spent before the simulator listened can be split off.
            listening += double(listened - t0);
        }
        perNode.push_back(total / nodes);
        listen.push_back(listening / nodes);
        // The iteration's manual time is the sum of all Adds, in seconds.
        state.SetIterationTime(total / 1e6);
    }
    if (!ok)
        state.SkipWithError("a node did not start");
    const double k = Median(perNode);
    const double l = Median(listen);
    state.counters["kalvano_ms_per_node"] = k / 1000;
    state.counters["listen_ms_per_node"] = l / 1000;
    // All figures are in microseconds until here; for example 4 nodes with Adds summing to 480 000
    // µs give 120 ms per node, and with 100 ms of it to LISTENING the overhead is 20 ms.
    state.counters["overhead_ms_per_node"] = (k - l) / 1000;
}

// Only the one StopAll call is timed; the simulators' CLOSED lines are read afterwards to build
// the comparison figure.
void Stop(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    std::vector<double> kalvano;
    std::vector<double> limit;
    bool ok = true;
    for (auto _ : state)
    {
        Program program;
        const std::vector<wxString> paths = Program::Files("stop", nodes, "log=1");
        for (const wxString& path : paths)
            ok = program.Add(path) && ok;
        const long long t0 = NowMicros();
        program.m_mgr->StopAll();
        const long long t1 = NowMicros();
        long long slowest = 0;
        for (const wxString& path : paths)
        {
            const long long closed = LogStamp(path, "CLOSED");
            ok = closed > 0 && ok;
            slowest = std::max(slowest, closed - t0);
        }
        kalvano.push_back(double(t1 - t0));
        // The comparison is a fixed 500 ms on top of the latest CLOSED stamp, counted from the
        // start of StopAll: with the slowest at 30 ms it is 530 000 µs.
        limit.push_back(500000.0 + double(slowest));
        state.SetIterationTime(double(t1 - t0) / 1e6);
    }
    if (!ok)
        state.SkipWithError("a node did not start or end");
    ReportRatio(state, kalvano, limit);
}

// Three readings of resident memory: before the measured nodes, after they started, and after each
// showed its page; the differences are divided by the node count.
void Memory(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    std::vector<double> perNode;
    std::vector<double> barePerPage;
    std::vector<double> withoutPage;
    bool ok = true;
    for (auto _ : state)
    {
        Program program;
        // One node first: what the first page costs once (theme, fonts) is not a node's.
        const std::vector<wxString> paths = Program::Files("memory", nodes + 1, "items=100");
        ok = program.Add(paths[0]) && ok;
        program.ShowFirstPage(*program.m_mgr->GetDateien().back());
        // The predicate never holds, so events simply run for the whole bound before memory is
        // read.
        PumpUntil([] { return false; }, 100);
        const long long before = RssBytes();
        for (int i = 1; i <= nodes; ++i)
            ok = program.Add(paths[size_t(i)]) && ok;
        PumpUntil([] { return false; }, 100);
        const long long started = RssBytes();
        for (int i = 1; i <= nodes; ++i)
            program.ShowFirstPage(*program.m_mgr->GetDateien()[size_t(i)]);
        PumpUntil([] { return false; }, 100);
        const long long after = RssBytes();
        // Example: 16 nodes raising resident memory by 32 MiB give 2 MiB, reported below as 2048
        // kb_per_node.
        perNode.push_back(double(after - before) / nodes);
        withoutPage.push_back(double(started - before) / nodes);

        // For comparison: what the same controls cost alone, one bare page per node.
        std::vector<wxPanel*> bare;
        const long long bareBefore = RssBytes();
        // Shown once, as each node's page was, then hidden.
        for (int i = 0; i < nodes; ++i)
        {
            // With toggles off every row gets a text field and a spin button, none a toggle
            // button.
            bare.push_back(BuildBarePage(program.m_frame, 100, false)); // the simulator's 100 numbers
            PumpUntil([] { return false; }, 20);
            bare.back()->Hide();
        }
        PumpUntil([] { return false; }, 100);
        barePerPage.push_back(double(RssBytes() - bareBefore) / nodes);
        // Freed only after the reading, so the next iteration starts without them.
        for (wxPanel* page : bare)
            page->Destroy();
        // A token iteration time; the figures that matter go to the counters.
        state.SetIterationTime(0.001);
    }
    if (!ok)
        state.SkipWithError("a node did not start");
    state.counters["kb_per_node"] = Median(perNode) / 1024;
    state.counters["bare_page_kb"] = Median(barePerPage) / 1024;
    state.counters["without_page_kb"] = Median(withoutPage) / 1024;
}

// Disabling and enabling the main window, as every modal dialog does, with
// many pages cached against one: pages that are not shown must not make it
// dearer. Timed on the thread's processor clock, as the repaint that follows
// has the machine's load in its wall time.
void EnableWindow(benchmark::State& state)
{
    // `pages` is how many nodes have a cached page in the busy case; the other case has one.
    const int pages = int(state.range(0));
    const int rounds = g_smoke ? 2 : 20;
    std::vector<double> many;
    std::vector<double> one;
    bool ok = true;
    // Averages the thread's processor time over `rounds` disable and enable cycles: 20 rounds
    // taking 4000 µs give 200 µs each.
    const auto timeRounds = [rounds](MyMainFrame* frame)
    {
        const auto cpuMicros = []
        {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
        };
        const double t0 = cpuMicros();
        for (int i = 0; i < rounds; ++i)
        {
            frame->Enable(false);
            // Yielding after each change keeps the events and repaints it causes inside the timed
            // span.
            wxTheApp->Yield(true);
            frame->Enable(true);
            wxTheApp->Yield(true);
        }
        return (cpuMicros() - t0) / rounds;
    };
    for (auto _ : state)
    {
        // Each iteration measures a one-node program and then a `pages`-node program, each built
        // fresh, so `one` and `many` grow together.
        for (const int cached : {1, pages})
        {
            Program program;
            for (const wxString& path : Program::Files("enable", cached, "items=100"))
            {
                ok = program.Add(path) && ok;
                program.ShowFirstPage(*program.m_mgr->GetDateien().back());
            }
            PumpUntil([] { return false; }, 100);
            (cached == 1 ? one : many).push_back(timeRounds(program.m_frame));
        }
        state.SetIterationTime(many.back() / 1e6);
    }
    if (!ok)
        state.SkipWithError("a node did not start");
    // The many-pages case is reported against the one-page case.
    ReportRatio(state, many, one);
}

// Time the GUI thread spends waiting for events, summed by the main loop's poll.
gint64 g_pollMicros = 0;
// The main context's poll function as it was before TimedPoll replaced it; TimedPoll calls it
// unchecked, so it must be set first.
GPollFunc g_systemPoll = nullptr;

// Forwards to the saved poll function and adds the time spent blocked in it to g_pollMicros.
gint TimedPoll(GPollFD* fds, guint nfds, gint timeout)
{
    const gint64 t0 = g_get_monotonic_time();
    const gint rc = g_systemPoll(fds, nfds, timeout);
    g_pollMicros += g_get_monotonic_time() - t0;
    return rc;
}

void GuiBusy(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    const int windowMs = g_smoke ? 200 : 5000;
    std::vector<double> share;
    bool ok = true;
    for (auto _ : state)
    {
        Program program;
        const std::vector<wxString> paths = Program::Files("busy", nodes, "items=100\nchanging=1");
        for (const wxString& path : paths)
            ok = program.Add(path) && ok;
        // Only the first node's page is shown; the others run without one.
        program.ShowFirstPage(*program.m_mgr->GetDateien().front());
        // Let the first exchanges of all nodes pass.
        PumpUntil([] { return false; }, 300);

        GMainContext* context = g_main_context_default();
        // The original poll function is saved and the counter reset before TimedPoll is installed,
        // and it is restored right after the loop, so only the window's waits are summed.
        g_systemPoll = g_main_context_get_poll_func(context);
        g_pollMicros = 0;
        g_main_context_set_poll_func(context, TimedPoll);
        const gint64 t0 = g_get_monotonic_time();
        // The program's own loop: run it for the window, then leave it.
        wxGUIEventLoop loop;
        wxTimer quit;
        quit.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        quit.StartOnce(windowMs);
        loop.Run();
        const gint64 wall = g_get_monotonic_time() - t0;
        g_main_context_set_poll_func(context, g_systemPoll);
        // Busy share is the wall time not spent polling: with 5 000 000 µs wall and 4 000 000 µs
        // polled it is 20 percent.
        share.push_back(100.0 * double(wall - g_pollMicros) / double(wall));
        state.SetIterationTime(double(wall) / 1e6);
    }
    if (!ok)
        state.SkipWithError("a node did not start");
    state.counters["busy_percent"] = Median(share);
}
} // namespace

void RegisterNodes()
{
    // A smoke run uses the smallest counts so every benchmark still runs once.
    const std::vector<int> startCounts = g_smoke ? std::vector<int>{1} : std::vector<int>{1, 4, 16, 32};
    for (int nodes : startCounts)
        benchmark::RegisterBenchmark("start", Start)
            ->Arg(nodes)
            ->UseManualTime()
            ->Iterations(Iterations(3))
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("stop", Stop)
        ->Arg(g_smoke ? 2 : 16)
        ->UseManualTime()
        ->Iterations(Iterations(3))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memory", Memory)
        ->Arg(g_smoke ? 1 : 16)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("enable", EnableWindow)
        ->Arg(g_smoke ? 2 : 12)
        ->UseManualTime()
        ->Iterations(Iterations(3))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("guibusy", GuiBusy)
        ->Arg(g_smoke ? 2 : 64)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}
} // namespace bench
