// Reference device simulator: the server end of the program's pipe protocol,
// following the platform contract (socket DIR/NAME, length-prefixed messages,
// end of the process when the client closes).

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "controller.h"
#include "platform/pipefolder.h"
#include "platform/pipeserver.h"
#include "platform/processstate.h"
#include "scenario.h"
#include "simulation/simprotocol.h"

namespace
{
struct Args
{
    std::string pipeName;
    bool noGui = false;
    int model = 0;
    std::string datPath;
    std::string projectPath;
    std::vector<std::string> all;
};

Args ParseArgs(const std::vector<std::string>& argv)
{
    Args a;
    a.all = argv;
    const std::size_t argc = argv.size();
    for (std::size_t i = 1; i < argc; ++i)
    {
        const std::string& arg = argv[i];
        if (arg == "ServerNr" && i + 1 < argc)
            a.pipeName = argv[++i];
        else if (arg == "Model" && i + 1 < argc)
            a.model = std::atoi(argv[++i].c_str());
        else if (arg == "NoGUI")
            a.noGui = true;
    }
    // The two paths are always the last two arguments (the project path may be empty).
    if (argc >= 3)
    {
        a.datPath = argv[argc - 2];
        a.projectPath = argv[argc - 1];
    }
    return a;
}

class Log
{
public:
    void Open(const std::string& path) { m_out.open(std::filesystem::u8path(path), std::ios::app | std::ios::binary); }
    void Line(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_out)
            m_out << text << std::endl;
    }

private:
    std::mutex m_mutex;
    std::ofstream m_out;
};

// The steady clock in microseconds: the same clock in every process of the
// machine, so a log line can be set against another program's timings.
long long MonotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When this process was created, on the same clock: its time on and waiting
// for a processor, taken back from now, so the loading of its libraries before
// main counts as the simulator's own time. Time it spent blocked (a disk read
// while loading) is not counted: the start then shows later than it was.
long long ProcessStartMicros()
{
    std::ifstream in("/proc/self/schedstat");
    long long runNs = 0;
    long long waitNs = 0;
    if (in >> runNs >> waitNs)
        return MonotonicMicros() - (runNs + waitNs) / 1000;
    return MonotonicMicros();
}

// This thread's time on and waiting for a processor so far, in microseconds;
// -1 where the system does not tell.
long long ThreadScheduledMicros()
{
    std::ifstream in("/proc/thread-self/schedstat");
    long long runNs = 0;
    long long waitNs = 0;
    if (in >> runNs >> waitNs)
        return (runNs + waitNs) / 1000;
    return -1;
}

// Processor time this process has used, in microseconds.
long long ProcessorMicros()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Keeps a processor busy until this process has used `ms` more of processor
// time, as a simulator in a scripting language does while it shuts down.
void SpendProcessorTime(int ms)
{
    const long long until = ProcessorMicros() + static_cast<long long>(ms) * 1000;
    volatile unsigned sink = 0;
    while (ProcessorMicros() < until)
        for (unsigned i = 0; i < 10000; ++i)
            sink = sink * 31u + i;
}

std::string Hex(const simproto::Bytes& bytes)
{
    std::string s;
    char buf[4];
    for (uint8_t b : bytes)
    {
        std::snprintf(buf, sizeof buf, "%02x", b);
        s += buf;
    }
    return s;
}

bool WriteMessage(platform::PipeServer& pipe, const simproto::Bytes& payload, uint32_t announced)
{
    const unsigned char prefix[4] = {static_cast<unsigned char>(announced), static_cast<unsigned char>(announced >> 8),
                                     static_cast<unsigned char>(announced >> 16),
                                     static_cast<unsigned char>(announced >> 24)};
    return pipe.WriteAll(prefix, 4) && (payload.empty() || pipe.WriteAll(payload.data(), payload.size()));
}

class Simulator
{
public:
    Simulator(Args args, Scenario scenario)
        : m_args(std::move(args)), m_scenario(std::move(scenario)),
          m_controller(m_scenario.outdoorTenths, m_scenario.clockMinutes, m_scenario.items, m_scenario.changing,
                       m_scenario.rowKinds)
    {
        if (m_scenario.log)
        {
            m_log.Open(m_args.datPath + ".refsim.log");
            m_log.Line("STARTED " + std::to_string(ProcessStartMicros()) + " " +
                       std::to_string(platform::CurrentProcessId()));
            for (std::size_t i = 0; i < m_args.all.size(); ++i)
                m_log.Line("ARG " + std::to_string(i) + " [" + m_args.all[i] + "]");
            const std::string raw = platform::RawCommandLine();
            if (!raw.empty())
                m_log.Line("CMDLINE [" + raw + "]");
        }
    }

    // Runs until the client has gone; returns the exit code.
    int Serve()
    {
        if (m_scenario.exitAfterMs >= 0)
        {
            const int ms = m_scenario.exitAfterMs;
            std::thread(
                [this, ms]
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    LogExit();
                    std::_Exit(0);
                })
                .detach();
        }
        if (m_scenario.noPipe)
            return Idle();
        if (m_scenario.pipeDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_scenario.pipeDelayMs));

        if (!AcceptOne())
            return 1;
        m_log.Line("CONNECTED");
        long long scheduled = -1;
        for (;;)
        {
            unsigned char prefix[4];
            if (m_scenario.log)
                scheduled = ThreadScheduledMicros();
            if (!m_pipe.ReadAll(prefix, 4))
                break;
            const uint32_t length =
                uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24;
            if (length > (1u << 20))
                break;
            simproto::Bytes message(length);
            if (length && !m_pipe.ReadAll(message.data(), length))
                break;
            m_log.Line("RECV " + Hex(message) + (m_scenario.logTimes ? " " + std::to_string(MonotonicMicros()) : ""));
            if (!Answer(message))
                break;
        }
        m_pipe.Close();
        // When the close woke the waiting read: the time since spent on and
        // waiting for a processor is taken back, so a simulator that waits
        // for a processor after the close (the others end too) does not
        // report the close late.
        long long closed = MonotonicMicros();
        const long long scheduledNow = scheduled >= 0 ? ThreadScheduledMicros() : -1;
        if (scheduledNow >= scheduled && scheduled >= 0)
            closed -= scheduledNow - scheduled;
        m_log.Line("CLOSED " + std::to_string(closed));
        if (m_scenario.exitCpuMs > 0)
            SpendProcessorTime(m_scenario.exitCpuMs);
        if (m_scenario.ignoreClose)
            return Idle();
        return 0;
    }

    // The last line of the log, as the process ends.
    void LogExit() { m_log.Line("EXITED " + std::to_string(MonotonicMicros())); }

    Controller& GetController() { return m_controller; }
    const Args& GetArgs() const { return m_args; }
    const Scenario& GetScenario() const { return m_scenario; }

private:
    // Runs on without a client, as a simulator that hangs; bounded so that a
    // forgotten one does not live for ever.
    int Idle()
    {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }

    bool AcceptOne()
    {
        const std::string path = platform::PipePath(platform::PipeFolderPath(), m_args.pipeName);
        if (m_args.pipeName.empty() || !m_pipe.Listen(path, m_scenario.listenAsUid))
            return false;
        m_log.Line("LISTENING " + std::to_string(MonotonicMicros()));
        return m_pipe.Accept();
    }

    // False: the connection ends here.
    bool Answer(const simproto::Bytes& message)
    {
        if (message.empty())
            return true;
        const int cmd = message[0];
        if (cmd == m_scenario.sigkillFrom)
            platform::KillCurrentProcess();
        if (m_scenario.muteFrom >= 0 && cmd == m_scenario.muteFrom)
            m_muted = true;
        if (cmd == simproto::CmdChangedValues)
        {
            m_controller.ApplyChanges(message);
            return true;
        }
        if (m_muted)
            return true;
        if (m_scenario.partialFrom >= 0 && cmd == m_scenario.partialFrom)
        {
            WriteMessage(m_pipe, simproto::Bytes(10, 0), 100);
            return true;
        }
        if (m_scenario.hugeFrom >= 0 && cmd == m_scenario.hugeFrom)
        {
            WriteMessage(m_pipe, simproto::Bytes(16, 0), m_scenario.hugeLength);
            return true;
        }
        if (m_scenario.oversizeFrom >= 0 && cmd == m_scenario.oversizeFrom)
        {
            // The client is expected to refuse it after the length; the write
            // then fails when it closes its end.
            const simproto::Bytes big(64u * 1024u * 1024u + 1u, 0);
            WriteMessage(m_pipe, big, static_cast<uint32_t>(big.size()));
            return true;
        }

        simproto::Bytes reply;
        bool shortable = false;
        switch (cmd)
        {
        case simproto::CmdStartupCheck:
            reply = simproto::EncodeStartupReply(m_scenario.startupCodes, m_scenario.startupTerminator);
            break;
        case simproto::CmdStructure:
            reply = m_controller.Structure();
            shortable = true;
            break;
        case simproto::CmdDescriptions:
            reply = m_controller.Descriptions();
            shortable = true;
            break;
        case simproto::CmdValues:
            reply = m_controller.Values();
            shortable = true;
            break;
        case simproto::CmdStatus:
        {
            std::vector<simproto::GroupStatus> status = m_controller.Status();
            if (++m_statusRequests == m_scenario.changesAt && !status.empty())
            {
                m_controller.ChangeFirstGroup();
                status[0].namesChanged = true;
                status[0].descriptionsChanged = true;
            }
            reply = simproto::EncodeStatus(status);
            if (m_scenario.statusLength >= 0)
                reply.resize(static_cast<std::size_t>(m_scenario.statusLength));
            break;
        }
        default:
            break; // unknown commands get an empty reply
        }
        if (shortable && m_scenario.shortReplies && !reply.empty())
            reply.pop_back();
        if (cmd == m_scenario.cutFrom)
        {
            WriteMessage(m_pipe, simproto::Bytes(reply.begin(), reply.begin() + long(reply.size() / 2)),
                         static_cast<uint32_t>(reply.size()));
            return false;
        }
        WriteMessage(m_pipe, reply, static_cast<uint32_t>(reply.size()));
        if (m_scenario.logTimes)
            m_log.Line("SENT " + std::to_string(MonotonicMicros()));
        return true;
    }

    Args m_args;
    Scenario m_scenario;
    Controller m_controller;
    Log m_log;
    platform::PipeServer m_pipe;
    bool m_muted = false;
    int m_statusRequests = 0;
};

// The operating interface: a small window listing the simulated inputs.
class SimFrame : public wxFrame
{
public:
    SimFrame(Simulator& sim, const wxString& title) : wxFrame(nullptr, wxID_ANY, title), m_sim(sim), m_timer(this)
    {
        auto* panel = new wxPanel(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(420, 300),
                                wxTE_MULTILINE | wxTE_READONLY);
        sizer->Add(m_text, 1, wxEXPAND | wxALL, 6);
        panel->SetSizer(sizer);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Refresh(); });
        m_timer.Start(1000);
        Refresh();
    }

private:
    void Refresh()
    {
        wxString text;
        for (const std::string& line : m_sim.GetController().Describe())
            text += wxString::FromUTF8(line) + "\n";
        m_text->ChangeValue(text);
    }

    Simulator& m_sim;
    wxTimer m_timer;
    wxTextCtrl* m_text;
};

class SimApp : public wxApp
{
public:
    explicit SimApp(Simulator& sim) : m_sim(sim) {}

    bool OnInit() override
    {
        std::string title = "Kestrel-Simulator";
        const std::string exe = m_sim.GetArgs().all.empty() ? std::string() : m_sim.GetArgs().all[0];
        const auto slash = exe.find_last_of("/\\");
        if (!exe.empty())
            title = exe.substr(slash == std::string::npos ? 0 : slash + 1);
        if (!m_sim.GetScenario().title.empty())
            title += " - " + m_sim.GetScenario().title;
        auto* frame = new SimFrame(m_sim, wxString::FromUTF8(title) + " (Simulator)");
        frame->Show();
        // Closing the window ends the simulator, as a closed pipe does.
        m_server = std::thread(
            [this]
            {
                m_exitCode = m_sim.Serve();
                CallAfter([] { wxTheApp->ExitMainLoop(); });
            });
        return true;
    }

    int OnExit() override
    {
        // The server thread may sit in a blocking read: end the process outright.
        m_sim.LogExit();
        std::fflush(nullptr);
        std::_Exit(m_exitCode);
    }

private:
    Simulator& m_sim;
    std::thread m_server;
    std::atomic<int> m_exitCode{0};
};
// The visualisation-only form ("*DummyNode"): no pipe, no function-data
// file, only a window that shows the project and ends the process when closed.
// The project file may carry a scenario of its own (key=value lines):
// visu_log=1 appends the argument vector to PROJECT.refsim-visu.log,
// visu_ignore_close=1 keeps the window open when asked to close.
class VisuApp : public wxApp
{
public:
    VisuApp(std::vector<std::string> args, std::string project) : m_args(std::move(args)), m_project(std::move(project))
    {
    }

    bool OnInit() override
    {
        std::string text;
        std::ifstream in(std::filesystem::u8path(m_project), std::ios::binary);
        if (in)
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const bool log = text.find("visu_log=1") != std::string::npos;
        const bool ignoreClose = text.find("visu_ignore_close=1") != std::string::npos;
        if (log)
        {
            std::ofstream out(std::filesystem::u8path(m_project + ".refsim-visu.log"), std::ios::app | std::ios::binary);
            for (std::size_t i = 0; i < m_args.size(); ++i)
                out << "ARG " << i << " [" << m_args[i] << "]\n";
            const std::string raw = platform::RawCommandLine();
            if (!raw.empty())
                out << "CMDLINE [" << raw << "]\n";
        }
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Kestrel-Simulator (Visualisierung)");
        auto* panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        const wxString shown = m_project.empty() ? wxString("(ohne Projekt)") : wxString::FromUTF8(m_project);
        sizer->Add(new wxStaticText(panel, wxID_ANY, "Visualisierung des Projekts\n" + shown), 1, wxALL, 12);
        panel->SetSizer(sizer);
        frame->SetClientSize(360, 120);
        if (ignoreClose)
            frame->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) { e.Veto(); });
        frame->Show();
        return true;
    }

private:
    std::vector<std::string> m_args;
    std::string m_project;
};

bool IsVisualisation(const std::vector<std::string>& argv)
{
    for (std::size_t i = 1; i < argv.size(); ++i)
        if (argv[i] == "*DummyNode")
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> argVector = platform::CurrentProcessArguments(argc, argv);
    if (IsVisualisation(argVector))
    {
        wxApp::SetInstance(new VisuApp(argVector, argVector.size() > 1 ? argVector.back() : std::string()));
        return wxEntry(argc, argv);
    }

    Args args = ParseArgs(argVector);
    std::string data;
    ReadDataPart(args.datPath, data);
    Simulator sim(args, ParseScenario(data));

    auto serveWithoutWindow = [&sim]
    {
        const int rc = sim.Serve();
        sim.LogExit();
        return rc;
    };
    if (args.noGui)
        return serveWithoutWindow();

    wxApp::SetInstance(new SimApp(sim));
    if (!wxEntryStart(argc, argv))
        return serveWithoutWindow(); // no display
    int rc = 0;
    if (wxTheApp->CallOnInit())
        rc = wxTheApp->OnRun();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
