// Kalvano as the design tool sees it: the program started as a process with N
// reference simulators, its main window closed the way a window manager
// closes it. Every time comes from outside the program, from the simulators'
// logs (steady clock) and the moment the process ends, and is set against a
// baseline measured in the same run: a minimal client that starts the same
// simulators with the same waits, and a bare toolkit program with the same
// window layout that closes and ends. The ends of the program's simulators
// are taken from process descriptors too, so the stop can be set against the
// moment the design lets the program end.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "benchclock.h"
#include "datfile.h"
#include "outsideprocess.h"
#include "xdisplay.h"

namespace
{
namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::NowMicros;
using namespace std::chrono_literals;

const std::string BinDir = KALVANO_BIN_DIR;
bool g_smoke = false;
bool g_failed = false;

// A benchmark that could not measure fails the whole run, its smoke test too.
void Fail(benchmark::State& state, const std::string& why)
{
    g_failed = true;
    state.SkipWithError(why.c_str());
}

// A folder of its own for each run: settings (HOME), pipe folder
// (XDG_RUNTIME_DIR), function-data files and the simulators' logs.
class Scratch
{
public:
    Scratch()
    {
        char pattern[] = "/tmp/kalvano-procbench-XXXXXX";
        m_root = ::mkdtemp(pattern) ? pattern : "";
        fs::create_directories(m_root / "home/.config");
        fs::create_directories(m_root / "run/kalvano");
        fs::permissions(m_root / "run", fs::perms::owner_all);
        fs::permissions(m_root / "run/kalvano", fs::perms::owner_all);
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& Root() const { return m_root; }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env = ScratchEnvironment(m_root);
        env.push_back("NO_AT_BRIDGE=1");
        return env;
    }

    // Function-data files node00.dat, node01.dat, ... with the scenario, their old logs gone.
    std::vector<fs::path> Nodes(int count, const std::string& scenario) const
    {
        std::vector<fs::path> paths;
        for (int i = 0; i < count; ++i)
        {
            DatFileSpec contents;
            contents.canNode = std::to_string(i + 1);
            contents.data = scenario + "\n";
            contents.padChar = '\n'; // the reference simulator reads the data part as its scenario
            char name[32];
            std::snprintf(name, sizeof name, "node%02d.dat", i);
            const fs::path path = m_root / name;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << BuildDatFile(contents);
            fs::remove(path.string() + ".refsim.log");
            paths.push_back(path);
        }
        return paths;
    }

private:
    fs::path m_root;
};

long long PollEnd(int pidfd, std::chrono::milliseconds bound)
{
    pollfd p{pidfd, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, int(bound.count()));
    while (rc < 0 && errno == EINTR);
    return rc == 1 ? NowMicros() : -1;
}

// A child process, watched through a process descriptor so that its end is
// seen the moment it happens.
class Process
{
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& cwd)
        : m_pid(SpawnProcess(argv, env, cwd, cwd / "output.log"))
    {
        if (m_pid > 0)
            m_pidfd = int(::syscall(SYS_pidfd_open, m_pid, 0));
    }
    ~Process()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_pidfd >= 0)
            ::close(m_pidfd);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Running() const { return m_pid > 0 && m_pidfd >= 0; }
    long Pid() const { return long(m_pid); }
    int Descriptor() const { return m_pidfd; }

    // Waits for the end; `endedMicros` is when it came. True for an exit with code 0.
    bool WaitEnd(std::chrono::milliseconds bound, long long& endedMicros)
    {
        endedMicros = PollEnd(m_pidfd, bound);
        if (endedMicros < 0)
        {
            endedMicros = NowMicros();
            return false;
        }
        return Collect();
    }

    // Collects the ended process; true for an exit with code 0.
    bool Collect()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = 0;
    int m_pidfd = -1;
};

// A simulator the program started, watched through a process descriptor of
// our own. The descriptor is opened while the simulator runs, and the process
// it names is checked after that (the program's child, with its function-data
// file among its arguments, still running): from then on its id cannot pass to
// another process before we see the end.
class Simulator
{
public:
    Simulator() = default;
    ~Simulator()
    {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool IsOpen() const { return m_pidfd >= 0; }
    int Descriptor() const { return m_pidfd; }

    bool Open(long pid, long parent, const std::string& datPath)
    {
        const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
        if (pidfd < 0)
            return false;
        const std::string proc = "/proc/" + std::to_string(pid);
        const std::string stat = ReadAll(proc + "/stat");
        const size_t name = stat.rfind(')'); // the program's name may hold anything
        long ppid = -1;
        if (name != std::string::npos)
        {
            std::istringstream fields(stat.substr(name + 1));
            std::string state;
            fields >> state >> ppid;
        }
        std::string args = ReadAll(proc + "/cmdline");
        std::vector<std::string> argv;
        for (size_t from = 0; from < args.size();)
        {
            const size_t end = std::min(args.find('\0', from), args.size());
            argv.push_back(args.substr(from, end - from));
            from = end + 1;
        }
        if (ppid != parent || std::find(argv.begin(), argv.end(), datPath) == argv.end() || PollEnd(pidfd, 0ms) >= 0)
        {
            ::close(pidfd);
            return false;
        }
        m_pidfd = pidfd;
        return true;
    }

private:
    int m_pidfd = -1;
};

// What one reference simulator logged (scenario keys log=1 and log_times=1).
struct SimLog
{
    struct Request
    {
        int command = -1;
        long long received = -1;
        long long replied = -1;
    };
    long long started = -1;
    long pid = -1;
    long long listening = -1;
    long long closed = -1;
    long long exited = -1;
    std::vector<Request> requests;

    static SimLog Read(const fs::path& dat)
    {
        SimLog log;
        std::istringstream in(ReadAll(dat.string() + ".refsim.log"));
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "STARTED")
                words >> log.started >> log.pid;
            else if (key == "LISTENING")
                words >> log.listening;
            else if (key == "CLOSED")
                words >> log.closed;
            else if (key == "EXITED")
                words >> log.exited;
            else if (key == "RECV")
            {
                std::string hex;
                Request r;
                words >> hex >> r.received;
                r.command = hex.size() >= 2 ? int(std::strtol(hex.substr(0, 2).c_str(), nullptr, 16)) : -1;
                log.requests.push_back(r);
            }
            else if (key == "SENT" && !log.requests.empty())
                words >> log.requests.back().replied;
        }
        return log;
    }

    int Count(int command) const
    {
        return int(std::count_if(requests.begin(), requests.end(),
                                 [command](const Request& r) { return r.command == command; }));
    }

    // The start-up exchange (0x12, 0x16, 0x17): when its last reply went out,
    // and how long the simulator waited for the program: from listening to
    // the first request, and from each reply to the next request.
    bool StartupTimes(long long& lastReply, long long& waited) const
    {
        const int sequence[] = {0x12, 0x16, 0x17};
        if (requests.size() < 3 || listening < 0)
            return false;
        long long ready = listening;
        waited = 0;
        for (size_t i = 0; i < 3; ++i)
        {
            const Request& r = requests[i];
            if (r.command != sequence[i] || r.received < 0 || r.replied < 0)
                return false;
            waited += r.received - ready;
            ready = r.replied;
        }
        lastReply = ready;
        return true;
    }
};

std::vector<SimLog> ReadLogs(const std::vector<fs::path>& dats)
{
    std::vector<SimLog> logs;
    for (const fs::path& dat : dats)
        logs.push_back(SimLog::Read(dat));
    return logs;
}

// The start of a series of simulators, per node: the waits for the program
// within each start-up, and the gaps from one simulator's last start-up reply
// to the next one's process start (none with one node).
struct StartFigures
{
    double waitsUs = 0;
    double gapUs = 0;
    double simulatorUs = 0; // a simulator's own time from its process start to listening
    bool ok = false;
};

StartFigures StartFiguresOf(std::vector<SimLog> logs)
{
    StartFigures f;
    std::sort(logs.begin(), logs.end(), [](const SimLog& a, const SimLog& b) { return a.started < b.started; });
    double waits = 0;
    double gaps = 0;
    double simulator = 0;
    long long previousReply = -1;
    for (const SimLog& log : logs)
    {
        long long lastReply = 0;
        long long waited = 0;
        if (log.started < 0 || !log.StartupTimes(lastReply, waited))
            return f;
        waits += double(waited);
        simulator += double(log.listening - log.started);
        if (previousReply >= 0)
            gaps += double(log.started - previousReply);
        previousReply = lastReply;
    }
    const double n = double(logs.size());
    f.waitsUs = waits / n;
    f.gapUs = logs.size() > 1 ? gaps / (n - 1) : 0;
    f.simulatorUs = simulator / n;
    f.ok = !logs.empty();
    return f;
}

// The viewable main window ("Kalvano", not a dialog) once it is the
// process's only window and has been for `settled`.
bool MainWindowSettled(XDisplay& x, long pid, ForeignWindow& main, std::chrono::milliseconds settled,
                       std::chrono::milliseconds bound)
{
    Clock::time_point aloneSince{};
    return WaitFor(
        [&]
        {
            const auto windows = x.WindowsOf(pid);
            if (windows.size() != 1 || windows[0].dialog || windows[0].title != "Kalvano")
            {
                aloneSince = {};
                return false;
            }
            main = windows[0];
            if (aloneSince == Clock::time_point{})
                aloneSince = Clock::now();
            return Clock::now() - aloneSince >= settled;
        },
        bound);
}

// How long a window must have been alone and shown before it is closed:
// both programs are at rest then.
constexpr auto Settle = 200ms;

// The window manager's close, and when the process ended after it.
bool CloseAndTime(XDisplay& x, Process& process, const ForeignWindow& main, long long& requested, long long& ended,
                  std::chrono::milliseconds bound = 30s)
{
    requested = NowMicros();
    x.Close(main.id);
    return process.WaitEnd(bound, ended);
}

// The data part of the simulators' function-data files: times in their logs,
// and `exitCpuMs` of processor time spent after the pipe closed.
std::string SimulatorScenario(int exitCpuMs)
{
    std::string scenario = "log=1\nlog_times=1";
    if (exitCpuMs > 0)
        scenario += "\nexit_cpu_ms=" + std::to_string(exitCpuMs);
    return scenario;
}

// One run of the program: started with `nodes` simulators, closed once the
// start is over (every simulator had its first values request).
struct ProgramRun
{
    std::vector<SimLog> logs;
    std::vector<long long> simulatorEnded; // per node, from its process descriptor
    long long closeRequested = 0;
    long long ended = 0;
    std::string error;
};

// Waits until the program has ended, taking the end of each of its simulators
// as it comes. A simulator that outlives the program fails the run.
bool WaitForEnds(Process& program, std::vector<std::unique_ptr<Simulator>>& simulators, std::chrono::milliseconds bound,
                 ProgramRun& run)
{
    const auto deadline = Clock::now() + bound;
    run.simulatorEnded.assign(simulators.size(), -1);
    long long programEnded = -1;
    for (;;)
    {
        std::vector<pollfd> fds;
        std::vector<size_t> which; // simulators.size() stands for the program
        if (programEnded < 0)
        {
            fds.push_back({program.Descriptor(), POLLIN, 0});
            which.push_back(simulators.size());
        }
        for (size_t i = 0; i < simulators.size(); ++i)
            if (run.simulatorEnded[i] < 0)
            {
                fds.push_back({simulators[i]->Descriptor(), POLLIN, 0});
                which.push_back(i);
            }
        // After the program's end only a look: its simulators must be gone by then.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int timeout = programEnded >= 0 ? 0 : int(std::max<long long>(0, left.count()));
        if (fds.empty())
            break;
        const int rc = ::poll(fds.data(), fds.size(), timeout);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            break;
        const long long now = NowMicros();
        for (size_t k = 0; k < fds.size(); ++k)
        {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (which[k] == simulators.size())
                programEnded = now;
            else
                run.simulatorEnded[which[k]] = now;
        }
    }
    run.ended = programEnded;
    if (programEnded < 0)
    {
        run.error = "Kalvano did not end";
        return false;
    }
    if (!program.Collect())
    {
        run.error = "Kalvano did not end cleanly";
        return false;
    }
    if (std::find(run.simulatorEnded.begin(), run.simulatorEnded.end(), -1) != run.simulatorEnded.end())
    {
        run.error = "a simulator outlived Kalvano";
        return false;
    }
    return true;
}

ProgramRun RunProgram(const Scratch& scratch, XDisplay& x, int nodes, int exitCpuMs = 0)
{
    ProgramRun run;
    const std::vector<fs::path> dats = scratch.Nodes(nodes, SimulatorScenario(exitCpuMs));
    std::vector<std::string> argv = {BinDir + "/Kalvano"};
    for (const fs::path& dat : dats)
        argv.push_back(dat.string());
    Process kalvano(argv, scratch.Environment(), scratch.Root());
    if (!kalvano.Running())
    {
        run.error = "Kalvano could not be started";
        return run;
    }
    // Each simulator is watched from its log's first line on, which names it.
    std::vector<std::unique_ptr<Simulator>> simulators;
    for (int i = 0; i < nodes; ++i)
        simulators.push_back(std::make_unique<Simulator>());
    const bool started = WaitFor(
        [&]
        {
            bool all = true;
            for (size_t i = 0; i < dats.size(); ++i)
            {
                const SimLog log = SimLog::Read(dats[i]);
                if (!simulators[i]->IsOpen() && log.pid > 0)
                    simulators[i]->Open(log.pid, kalvano.Pid(), dats[i].string());
                all = all && log.Count(0x11) >= 1;
            }
            return all;
        },
        120s);
    ForeignWindow main;
    if (!started || !MainWindowSettled(x, kalvano.Pid(), main, Settle, 30s))
    {
        run.error = "the start did not end";
        return run;
    }
    for (const auto& simulator : simulators)
        if (!simulator->IsOpen())
        {
            run.error = "a simulator's process could not be watched";
            return run;
        }
    run.closeRequested = NowMicros();
    x.Close(main.id);
    WaitForEnds(kalvano, simulators, 30s, run);
    run.logs = ReadLogs(dats);
    return run;
}

// The bare toolkit program with the main window's layout: from the close
// request to its end.
bool RunBareWindow(const Scratch& scratch, XDisplay& x, double& closeToEndUs)
{
    Process bare({BinDir + "/kalvano_bare_window"}, scratch.Environment(), scratch.Root());
    ForeignWindow main;
    if (!bare.Running() || !MainWindowSettled(x, bare.Pid(), main, Settle, 30s))
        return false;
    long long requested = 0;
    long long ended = 0;
    if (!CloseAndTime(x, bare, main, requested, ended))
        return false;
    closeToEndUs = double(ended - requested);
    return true;
}

// The design's own waits and nothing else: a minimal client starts the same
// simulators one after another, connects with the same 20 ms pauses, sends
// the three start-up requests and reads their replies; then it closes all
// pipes at once and times the simulators' end (`allEndedUs`).
bool RunMinimalClient(const Scratch& scratch, int nodes, int exitCpuMs, std::vector<SimLog>& logs, double& allEndedUs)
{
    const std::vector<fs::path> dats = scratch.Nodes(nodes, SimulatorScenario(exitCpuMs));
    std::vector<std::unique_ptr<Process>> simulators;
    std::vector<int> sockets;
    bool ok = true;
    for (size_t i = 0; i < dats.size() && ok; ++i)
    {
        const std::string name = "minimal" + std::to_string(i);
        simulators.push_back(std::make_unique<Process>(
            std::vector<std::string>{BinDir + "/sim/Kestrel-Simulator", "ServerNr", name, "IPC-V", "3", "NoGUI",
                                     "*NoInp", "Model", "0", "ProcID", std::to_string(::getpid()), "*ParWndH", "0",
                                     "*DE", dats[i].string(), ""},
            scratch.Environment(), scratch.Root()));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (scratch.Root() / "run/kalvano" / name).c_str());
        int fd = -1;
        for (int attempt = 0; attempt < 500 && fd < 0; ++attempt)
        {
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
            {
                ::close(fd);
                fd = -1;
                std::this_thread::sleep_for(20ms);
            }
        }
        ok = fd >= 0;
        if (!ok)
            break;
        sockets.push_back(fd);
        for (unsigned char command : {0x12, 0x16, 0x17})
        {
            const unsigned char request[5] = {1, 0, 0, 0, command};
            unsigned char prefix[4];
            ok = ok && ::send(fd, request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request) &&
                 ::recv(fd, prefix, 4, MSG_WAITALL) == 4;
            if (!ok)
                break;
            size_t left =
                size_t(prefix[0]) | size_t(prefix[1]) << 8 | size_t(prefix[2]) << 16 | size_t(prefix[3]) << 24;
            unsigned char chunk[4096];
            while (ok && left > 0)
            {
                const ssize_t got = ::recv(fd, chunk, std::min(left, sizeof chunk), 0);
                ok = got > 0;
                left -= ok ? size_t(got) : 0;
            }
        }
    }
    // All pipes closed at once: how long the simulators take to end together.
    const long long closed = NowMicros();
    for (int fd : sockets)
        ::close(fd);
    long long lastEnded = closed;
    for (auto& simulator : simulators)
    {
        long long ended = 0;
        ok = simulator->WaitEnd(10s, ended) && ok;
        lastEnded = std::max(lastEnded, ended);
    }
    allEndedUs = double(lastEnded - closed);
    logs = ReadLogs(dats);
    return ok;
}

// The stop's figures of one run. The design lets the program end once the
// 500 ms pause after the last closed pipe is over (a simulator logs CLOSED as
// it sees its pipe close) and the last simulator has ended; what comes after
// the later of the two is the program's own part.
struct StopFigures
{
    double ownUs = 0;
    double closeToEndUs = 0;
    double pipesClosedUs = 0;     // close request to the last CLOSED
    double simulatorsEndedUs = 0; // close request to the last simulator's end
    double slowestExitUs = 0;     // the longest a simulator took from its CLOSED to its end
    std::string error;
};

StopFigures StopFiguresOf(const ProgramRun& run, int exitCpuMs)
{
    StopFigures f;
    long long lastClosed = 0;
    long long lastEnded = 0;
    for (size_t i = 0; i < run.logs.size(); ++i)
    {
        const long long closed = run.logs[i].closed;
        const long long ended = run.simulatorEnded[i];
        if (closed < 0)
            f.error = "a simulator did not log its closed pipe";
        // Processor time is never more than the time that passed.
        else if (ended - closed < exitCpuMs * 1000LL)
            f.error = "a simulator ended before it had spent its processor time";
        lastClosed = std::max(lastClosed, closed);
        lastEnded = std::max(lastEnded, ended);
        f.slowestExitUs = std::max(f.slowestExitUs, double(ended - closed));
    }
    const long long designEnd = std::max(lastClosed + 500000, lastEnded);
    f.ownUs = double(run.ended - designEnd);
    f.closeToEndUs = double(run.ended - run.closeRequested);
    f.pipesClosedUs = double(lastClosed - run.closeRequested);
    f.simulatorsEndedUs = double(lastEnded - run.closeRequested);
    return f;
}

// Start and stop of `nodes` simulators, each run interleaved with its
// baselines. The simulators spend `exitCpuMs` of processor time after their
// pipe closed before they end.
void StartAndStop(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    const int exitCpuMs = int(state.range(1));
    Scratch scratch;
    XDisplay x;
    if (!x.IsOpen())
    {
        Fail(state, "no X display");
        return;
    }
    // Once untimed: the settings file exists from then on, as on a user's machine, and the files are cached.
    RunProgram(scratch, x, 1, exitCpuMs);

    std::vector<double> overhead, waits, gap, simulator, minimal;
    std::vector<double> own, closeToEnd, pipesClosed, simulatorsEnded, slowestExit, bare, minimalEnd;
    std::string error;
    for (auto _ : state)
    {
        double bareUs = 0;
        if (!RunBareWindow(scratch, x, bareUs))
        {
            error = "the bare window did not close";
            break;
        }
        std::vector<SimLog> minimalLogs;
        double minimalEndUs = 0;
        const bool minimalOk = RunMinimalClient(scratch, nodes, exitCpuMs, minimalLogs, minimalEndUs);
        const StartFigures m = StartFiguresOf(minimalLogs);
        const ProgramRun run = RunProgram(scratch, x, nodes, exitCpuMs);
        const StartFigures k = StartFiguresOf(run.logs);
        if (!run.error.empty() || !minimalOk || !m.ok || !k.ok)
        {
            error = !run.error.empty()    ? run.error
                    : !minimalOk || !m.ok ? "the minimal client failed"
                                          : "a log is incomplete";
            break;
        }
        const StopFigures stop = StopFiguresOf(run, exitCpuMs);
        if (!stop.error.empty())
        {
            error = stop.error;
            break;
        }
        overhead.push_back(k.waitsUs + k.gapUs);
        waits.push_back(k.waitsUs);
        gap.push_back(k.gapUs);
        simulator.push_back(k.simulatorUs);
        minimal.push_back(m.waitsUs + m.gapUs);
        own.push_back(stop.ownUs);
        closeToEnd.push_back(stop.closeToEndUs);
        pipesClosed.push_back(stop.pipesClosedUs);
        simulatorsEnded.push_back(stop.simulatorsEndedUs);
        slowestExit.push_back(stop.slowestExitUs);
        bare.push_back(bareUs);
        minimalEnd.push_back(minimalEndUs);
        state.SetIterationTime(stop.closeToEndUs / 1e6);
    }
    if (!error.empty())
    {
        Fail(state, error);
        return;
    }
    auto ms = [](const std::vector<double>& v) { return Median(v) / 1000; };
    state.counters["start_overhead_ms_per_node"] = ms(overhead);
    state.counters["start_waits_ms_per_node"] = ms(waits);
    state.counters["start_gap_ms"] = ms(gap);
    state.counters["start_minimal_client_ms_per_node"] = ms(minimal);
    state.counters["simulator_start_ms"] = ms(simulator);
    state.counters["stop_own_ms"] = ms(own);
    state.counters["stop_own_max_ms"] = *std::max_element(own.begin(), own.end()) / 1000;
    state.counters["stop_close_to_end_ms"] = ms(closeToEnd);
    state.counters["stop_pipes_closed_ms"] = ms(pipesClosed);
    state.counters["stop_simulators_ended_ms"] = ms(simulatorsEnded);
    state.counters["stop_slowest_exit_ms"] = ms(slowestExit);
    state.counters["bare_close_ms"] = ms(bare);
    state.counters["simulators_end_ms"] = ms(minimalEnd);
}

long long StatusKb(long pid, const std::string& key)
{
    std::istringstream in(ReadAll("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::atoll(line.c_str() + key.size() + 1);
    return -1;
}

// Peak resident memory of the program with `nodes` nodes of 100 values, each
// node's page shown once as a user does it with the keyboard: per node Right
// (open it) and Down (its value list), then Down to the next node. On the way:
// how long each selection takes to its page's first values request, and at
// the end how long the program takes to end beyond the design's waits.
void Memory(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    Scratch scratch;
    XDisplay x;
    if (!x.IsOpen())
    {
        Fail(state, "no X display");
        return;
    }
    std::vector<double> rssAt;    // after each page
    std::vector<double> selectMs; // from each selection to its page's first values request
    long long peakKb = 0;
    long long anonKb = 0; // of the resident memory at the end, what is not mapped from files
    double rssBeforePages = 0;
    double stopSeconds = 0;
    double beyondWaitsSeconds = 0;
    std::string error;
    for (auto _ : state)
    {
        const std::vector<fs::path> dats = scratch.Nodes(nodes, "log=1\nlog_times=1\nitems=100");
        std::vector<std::string> argv = {BinDir + "/Kalvano"};
        for (const fs::path& dat : dats)
            argv.push_back(dat.string());
        Process kalvano(argv, scratch.Environment(), scratch.Root());
        ForeignWindow main;
        const auto valuesRequests = [&](size_t i) { return SimLog::Read(dats[i]).Count(0x11); };
        if (!WaitFor(
                [&]
                {
                    for (size_t i = 0; i < dats.size(); ++i)
                        if (valuesRequests(i) < 1)
                            return false;
                    return true;
                },
                300s) ||
            !MainWindowSettled(x, kalvano.Pid(), main, Settle, 30s))
        {
            error = "the start did not end";
            break;
        }
        rssBeforePages = double(StatusKb(kalvano.Pid(), "VmRSS"));
        // A row of the tree, below the menu bar, takes the keyboard; the tree
        // shows the last node started, so Home goes back to the first.
        x.Focus(main.id);
        x.Click(main.x + 60, main.y + 42);
        x.Key("Home");
        for (size_t i = 0; i < dats.size() && error.empty(); ++i)
        {
            if (i > 0)
                x.Key("Down");
            x.Key("Right");
            const long long selected = NowMicros();
            x.Key("Down");
            // Shown: the page asks its simulator for the values at once.
            if (!WaitFor([&] { return valuesRequests(i) >= 2; }, 30s))
                error = "the page of node " + std::to_string(i) + " did not show";
            for (const SimLog::Request& r : SimLog::Read(dats[i]).requests)
                if (r.command == 0x11 && r.received >= selected)
                {
                    selectMs.push_back(double(r.received - selected) / 1000);
                    break;
                }
            rssAt.push_back(double(StatusKb(kalvano.Pid(), "VmRSS")));
        }
        peakKb = StatusKb(kalvano.Pid(), "VmHWM");
        anonKb = StatusKb(kalvano.Pid(), "RssAnon");
        long long requested = 0;
        long long ended = 0;
        if (error.empty() && !CloseAndTime(x, kalvano, main, requested, ended, 600s))
            error = "Kalvano did not end, or not cleanly";
        // The design waits 500 ms after the pipes closed, and for the slowest simulator.
        long long slowest = 0;
        for (const SimLog& log : ReadLogs(dats))
            slowest = std::max(slowest, log.exited - log.closed);
        stopSeconds = double(ended - requested) / 1e6;
        beyondWaitsSeconds = stopSeconds - 0.5 - double(slowest) / 1e6;
        state.SetIterationTime(stopSeconds);
    }
    if (!error.empty() || selectMs.size() != size_t(nodes))
    {
        Fail(state, error.empty() ? "a selection's values request was not logged" : error);
        return;
    }
    // Resident memory after each quarter of the pages: whether it levels off.
    for (size_t quarter = 1; quarter <= 4; ++quarter)
    {
        const size_t pages = std::max<size_t>(1, rssAt.size() * quarter / 4);
        state.counters["rss_mb_q" + std::to_string(quarter)] = rssAt[pages - 1] / 1024;
    }
    state.counters["peak_mb"] = double(peakKb) / 1024;
    state.counters["rss_mb_before_pages"] = rssBeforePages / 1024;
    state.counters["anon_mb_at_end"] = double(anonKb) / 1024;
    state.counters["stop_s"] = stopSeconds;
    state.counters["stop_beyond_waits_s"] = beyondWaitsSeconds;
    state.counters["select_ms_median"] = Median(selectMs);
    state.counters["select_ms_max"] = *std::max_element(selectMs.begin(), selectMs.end());
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--smoke") == 0)
            g_smoke = true;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());

    // Simulators that end at once, and simulators that take 40 ms of processor
    // time to end, as those written in a scripting language do: a wait that
    // looks now and then instead of reacting to the end shows with the latter.
    std::vector<std::pair<int, int>> runs; // nodes, the simulators' processor time to end (ms)
    for (int exitCpuMs : {0, 40})
        for (int nodes : g_smoke ? std::vector<int>{1} : std::vector<int>{1, 4, 16, 32, 64})
            runs.emplace_back(nodes, exitCpuMs);
    for (const auto& [nodes, exitCpuMs] : runs)
        benchmark::RegisterBenchmark("process", StartAndStop)
            ->Args({nodes, exitCpuMs})
            ->ArgNames({"nodes", "exit_cpu_ms"})
            ->UseManualTime()
            ->Iterations(g_smoke ? 1 : 5)
            ->Unit(benchmark::kMillisecond);
    for (int nodes : g_smoke ? std::vector<int>{2} : std::vector<int>{64, 128})
        benchmark::RegisterBenchmark("process_memory", Memory)
            ->Arg(nodes)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
