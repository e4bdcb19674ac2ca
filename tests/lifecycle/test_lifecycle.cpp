// The program as the design tool sees it: a process started with a command
// line of function-data files, which must end once its window has gone, leave
// no simulator behind, and keep healthy nodes going when another one fails.
// Nothing here looks inside the process; message boxes are answered as a user
// would, through the X server.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "datfile.h"
#include "outsideprocess.h"
#include "xdisplay.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
// The sanitizers make every start and end several times slower.
#ifdef KALVANO_SANITIZE_BUILD
constexpr int Slow = 3;
#else
constexpr int Slow = 1;
#endif

// What the program may take, once its window has gone, beyond the waits it
// does on purpose: the 500 ms pause of the stop sequence, and 1 s.
const milliseconds EndAfterWindow = Slow * (500ms + 1000ms);

const std::string BinDir = KALVANO_BIN_DIR;

// Processes that are not zombies and name `marker` on their command line.
std::vector<long> LiveProcessesNaming(const std::string& marker)
{
    std::vector<long> found;
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string cmdline = ReadAll(entry.path() / "cmdline");
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.find(marker) == std::string::npos)
            continue;
        const std::string stat = ReadAll(entry.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z')
            continue;
        found.push_back(std::stol(name));
    }
    return found;
}

// The lines of the program's output in which GTK, GDK or GLib warn or report
// a failed check: each is a fault, as a failed assertion is.
std::string ToolkitComplaints(const std::string& output)
{
    std::istringstream lines(output);
    std::string found;
    for (std::string line; std::getline(lines, line);)
    {
        // GLib- also covers GLib-GObject- and GLib-GIO-.
        const bool toolkit = line.find("Gtk-") != std::string::npos || line.find("Gdk-") != std::string::npos ||
                             line.find("GLib-") != std::string::npos;
        if (toolkit && (line.find("CRITICAL") != std::string::npos || line.find("WARNING") != std::string::npos))
            found += line + "\n";
    }
    return found;
}

// One reference simulator's view of what it was sent (its scenario's log=1):
// how many messages began with `command`.
size_t Received(const fs::path& datFile, const std::string& command)
{
    std::istringstream log(ReadAll(datFile.string() + ".refsim.log"));
    const std::string prefix = "RECV " + command;
    size_t n = 0;
    for (std::string line; std::getline(log, line);)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

size_t ValuesRequests(const fs::path& datFile)
{
    return Received(datFile, "11");
}

// The changed values a simulator was sent: the user's input reaching it.
size_t ChangedValues(const fs::path& datFile)
{
    return Received(datFile, "02");
}

// Whether the simulator's last exchange is over: a values request ends each.
bool ExchangeOver(const fs::path& datFile)
{
    const std::string log = ReadAll(datFile.string() + ".refsim.log");
    const size_t last = log.rfind("RECV ");
    return last != std::string::npos && log.compare(last, 7, "RECV 11") == 0;
}

// A point inside the first horizontal run of at least `length` pixels that
// `match`, in a rectangle of the screen; false if there is none.
bool FindRun(XDisplay& x, int left, int top, int width, int height, int length,
             const std::function<bool(uint32_t)>& match, int& atX, int& atY)
{
    const std::vector<uint32_t> pixels = x.Grab(left, top, width, height);
    if (pixels.size() != size_t(width) * size_t(height))
        return false;
    for (int row = 0; row < height; ++row)
        for (int col = 0, run = 0; col < width; ++col)
        {
            run = match(pixels[size_t(row) * size_t(width) + size_t(col)]) ? run + 1 : 0;
            if (run == length)
            {
                atX = left + col - length / 2;
                atY = top + row + 3;
                return true;
            }
        }
    return false;
}

// Kalvano started as its own process in a scratch folder of its own: its own
// settings (HOME), pipe folder (XDG_RUNTIME_DIR) and simulator install entry.
class Lifecycle : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.IsOpen()) << "no X display";
        char tmpl[] = "/tmp/kv-lifecycle-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        fs::create_directories(m_root / "home/.config");
        fs::create_directories(m_root / "run");
        fs::permissions(m_root / "run", fs::perms::owner_all);
    }

    void TearDown() override
    {
        StopAnswering();
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        // Whatever the program left behind has become our child (subreaper).
        for (long pid : LiveProcessesNaming(m_root.string()))
            kill(pid_t(pid), SIGKILL);
        while (waitpid(-1, nullptr, WNOHANG) > 0)
        {
        }
        if (!HasFailure())
            fs::remove_all(m_root);
        else
            std::printf("kept %s; Kalvano's output:\n%s\n", m_root.c_str(), ReadAll(m_root / "kalvano.log").c_str());
    }

    // A function-data file for the reference simulator with `scenario` lines
    // ("key=value;key=value") and logging of what it receives.
    fs::path Dat(const std::string& name, const std::string& scenario, const std::string& device = "87")
    {
        DatFileSpec contents;
        contents.device = device;
        contents.canNode = std::to_string(++m_canNode);
        contents.data = "log=1\n";
        std::string s = scenario;
        std::replace(s.begin(), s.end(), ';', '\n');
        contents.data += s + "\n";
        contents.padChar = '\n';
        const fs::path path = m_root / name;
        std::ofstream(path, std::ios::binary) << BuildDatFile(contents);
        return path;
    }

    // The simulator install entry of the platform's contract in our HOME.
    void InstallLocation(const fs::path& folder)
    {
        std::ofstream(m_root / "home/.config/Torvik-Simulator_is1.ini")
            << "InstallLocation=" << folder.string() << "/\n";
    }

    // A program folder of its own whose sim/ holds only the given simulators.
    fs::path ProgramWithSimulators(const std::vector<std::string>& baseNames)
    {
        const fs::path dir = m_root / "program";
        fs::create_directories(dir / "sim");
        fs::copy_file(BinDir + "/Kalvano", dir / "Kalvano");
        fs::create_directory_symlink(BinDir + "/lang", dir / "lang");
        for (const std::string& base : baseNames)
            fs::copy_file(BinDir + "/sim/" + base, dir / "sim" / base);
        return dir / "Kalvano";
    }

    void Start(const std::vector<std::string>& args, const fs::path& program = BinDir + "/Kalvano")
    {
        std::vector<std::string> argv = {program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        // The working folder of the design tool is not the program's.
        const pid_t pid = SpawnProcess(argv, ScratchEnvironment(m_root), m_root, m_root / "kalvano.log");
        ASSERT_NE(pid, 0);
        m_pid = pid;
        m_started = steady_clock::now();
        StartAnswering();
    }

    // Message boxes are answered as soon as they show; the progress dialog
    // refuses the close and stays.
    void StartAnswering()
    {
        m_answering = true;
        m_answerer = std::thread(
            [this]
            {
                XDisplay x;
                while (m_answering)
                {
                    bool mainWindow = false;
                    for (const ForeignWindow& w : x.WindowsOf(m_pid))
                    {
                        if (w.dialog)
                        {
                            x.Close(w.id);
                            std::lock_guard<std::mutex> lock(m_dialogsMutex);
                            m_dialogs.insert(w.title);
                        }
                        else if (w.title == "Kalvano")
                            mainWindow = true;
                    }
                    if (mainWindow)
                    {
                        m_windowSeen = true;
                        m_windowLastSeenNs = (steady_clock::now() - m_started).count();
                    }
                    std::this_thread::sleep_for(20ms);
                }
            });
    }

    // The titles of the dialogs answered so far.
    std::set<std::string> Dialogs()
    {
        std::lock_guard<std::mutex> lock(m_dialogsMutex);
        return m_dialogs;
    }

    // The program's settings as a user who chose `language` has them.
    void Language(const std::string& code)
    {
        const fs::path folder = m_root / "home/.config/Velunaria Regelsysteme/Kalvano";
        fs::create_directories(folder);
        std::ofstream(folder / "Kalvano.ini") << "[Sprache]\nLang=" << code << "\n";
    }

    void StopAnswering()
    {
        m_answering = false;
        if (m_answerer.joinable())
            m_answerer.join();
    }

    // Whether the process ended within `bound` from its start; reaps it.
    bool EndsWithin(milliseconds bound)
    {
        const bool ended = WaitFor(
            [this]
            {
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) != m_pid)
                    return false;
                m_exitStatus = status;
                return true;
            },
            bound - duration_cast<milliseconds>(steady_clock::now() - m_started));
        m_ended = steady_clock::now();
        if (ended)
            m_pid = 0;
        return ended;
    }

    // The outside view of a proper end: the process is gone, within the bound
    // after its main window was last seen (plus `waited`, what the program
    // must give a simulator to end), and no simulator outlived it.
    void ExpectCleanEnd(milliseconds bound, const char* what, milliseconds waited = 0ms)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(EndsWithin(bound)) << "Kalvano still runs " << bound.count() << " ms after its start";
        StopAnswering();
        EXPECT_TRUE(WIFEXITED(m_exitStatus) && WEXITSTATUS(m_exitStatus) == 0)
            << (WIFEXITED(m_exitStatus) ? "exit code " : "ended by signal ")
            << (WIFEXITED(m_exitStatus) ? WEXITSTATUS(m_exitStatus) : WTERMSIG(m_exitStatus));
        EXPECT_TRUE(m_windowSeen) << "the main window never showed";
        const auto afterWindow = m_ended - (m_started + nanoseconds(m_windowLastSeenNs.load()));
        EXPECT_LE(duration_cast<milliseconds>(afterWindow).count(), (EndAfterWindow + waited).count())
            << "the process outlived its window";
        EXPECT_EQ(LiveProcessesNaming(m_root.string()), std::vector<long>()) << "simulators left behind";
        EXPECT_EQ(ToolkitComplaints(ReadAll(m_root / "kalvano.log")), "") << "the toolkit complained";
    }

    // The main window once the start is over: alone for a second. (The main
    // window shows a moment before the progress dialog does.)
    bool MainWindowAlone(ForeignWindow& main, milliseconds bound = Slow * 40s)
    {
        steady_clock::time_point aloneSince{};
        return WaitFor(
            [&]
            {
                const auto windows = m_x.WindowsOf(m_pid);
                if (windows.size() != 1 || windows[0].dialog || windows[0].title != "Kalvano")
                {
                    aloneSince = {};
                    return false;
                }
                main = windows[0];
                if (aloneSince == steady_clock::time_point{})
                    aloneSince = steady_clock::now();
                return steady_clock::now() - aloneSince >= Slow * 1s;
            },
            bound);
    }

    // Shows the first node's first value list, as a user does with the mouse
    // and the keyboard; from then on its values are asked for twice a second.
    void ShowFirstValueList(const ForeignWindow& main)
    {
        m_x.Focus(main.id);
        // The first tree row, below the menu bar.
        m_x.Click(main.x + 60, main.y + 42);
        std::this_thread::sleep_for(300ms); // keys typed before the click is handled go elsewhere
        m_x.Key("Right");
        std::this_thread::sleep_for(300ms);
        m_x.Key("Down");
    }

    // The healthy node goes on: its simulator keeps being asked for values.
    // The first tries may reach a window that the ending start sequence
    // still holds disabled, so the user tries again.
    void ExpectValuesKeepComing(const fs::path& dat, const ForeignWindow& main)
    {
        const size_t before = ValuesRequests(dat);
        bool coming = false;
        for (int attempt = 0; attempt < 3 && !coming; ++attempt)
        {
            ShowFirstValueList(main);
            coming = WaitFor([&] { return ValuesRequests(dat) >= before + 4; }, Slow * 4s);
        }
        EXPECT_TRUE(coming) << "values requests: " << before << " -> " << ValuesRequests(dat);
    }

    // A fresh scratch folder and process, for the next run inside one test.
    void Reset()
    {
        TearDown();
        m_pid = 0;
        m_windowSeen = false;
        m_windowLastSeenNs = 0;
        m_canNode = 0;
        m_dialogs.clear();
        SetUp();
    }

    void Repeat(int times, const std::function<void()>& run)
    {
        for (int i = 0; i < times && !HasFailure(); ++i)
        {
            SCOPED_TRACE("run " + std::to_string(i + 1));
            if (i > 0)
                Reset();
            run();
        }
    }

    XDisplay m_x;
    fs::path m_root;
    pid_t m_pid = 0;
    int m_exitStatus = 0;
    int m_canNode = 0;
    steady_clock::time_point m_started;
    steady_clock::time_point m_ended;
    std::atomic<bool> m_answering{false};
    std::atomic<bool> m_windowSeen{false};
    std::atomic<long long> m_windowLastSeenNs{0};
    std::thread m_answerer;
    std::mutex m_dialogsMutex;
    std::set<std::string> m_dialogs;
};

// A node whose simulator fails makes the program stop everything and end by
// itself; each of these faults depends on timing, so each runs several times.
TEST_F(Lifecycle, FailingSimulatorEndsTheProgram)
{
    const struct
    {
        const char* what;
        const char* scenario;
    } faults[] = {
        {"hangs on a values request", "mute_from=0x11"},
        {"ends before its pipe exists", "pipe_delay_ms=3000;exit_after_ms=200"},
        {"ends during the exchange", "cut_from=0x11"},
        {"is killed during the exchange", "sigkill_from=0x11"},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.what);
        Repeat(3,
               [&]
               {
                   const fs::path healthy = Dat("gesund.dat", "");
                   const fs::path faulty = Dat("fehler.dat", fault.scenario);
                   Start({healthy.string(), faulty.string()});
                   // Start, a 1 s read bound, the simulator's end and the stop sequence.
                   ExpectCleanEnd(Slow * 15s, fault.what);
               });
        if (HasFailure())
            return;
        Reset();
    }
}

// Stopping everything while later files are still being started: the program
// used to run on without a window.
TEST_F(Lifecycle, SimulatorEndingWhileOthersStartEndsTheProgram)
{
    Repeat(3,
           [&]
           {
               const fs::path first = Dat("erster.dat", "exit_after_ms=800");
               const fs::path second = Dat("zweiter.dat", "pipe_delay_ms=2500");
               const fs::path third = Dat("dritter.dat", "");
               Start({first.string(), second.string(), third.string()});
               // The second one is given up on before it connects; its process
               // gets the 5 s of any simulator to end before it is killed.
               ExpectCleanEnd(Slow * 20s, "first ends while the second starts", 5s);
               EXPECT_EQ(ValuesRequests(third), 0u) << "the third one was started after all had stopped";
           });
}

// A simulator that fails during its start fails that node alone; the program
// goes on with the others until the user closes the window.
TEST_F(Lifecycle, FailedStartFailsOnlyItsNode)
{
    const struct
    {
        const char* what;
        const char* scenario;
        int runs; // a pipe that never appears costs 15 s a run
    } faults[] = {
        {"its pipe never appears", "no_pipe=1", 2},
        {"it hangs on the start-up check", "mute_from=0x12", 3},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.what);
        Repeat(fault.runs,
               [&]
               {
                   const fs::path healthy = Dat("gesund.dat", "");
                   const fs::path failing = Dat("fehler.dat", fault.scenario);
                   Start({healthy.string(), failing.string()});
                   ForeignWindow main;
                   ASSERT_TRUE(MainWindowAlone(main)) << "the start never ended";
                   ExpectValuesKeepComing(healthy, main);
                   m_x.Close(main.id);
                   ExpectCleanEnd(Slow * 60s, "closed by the user");
               });
        if (HasFailure())
            return;
        Reset();
    }
}

// An installation of many nodes, each list's page visited in turn from the
// keyboard, past the point where cached pages must be released: the page in
// view is always the selected list's, so its simulator alone is asked for
// values, and what the user types into it reaches that simulator alone.
TEST_F(Lifecycle, EverySelectedListShowsItsOwnPage)
{
#ifdef KALVANO_SANITIZE_BUILD
    const int sizes[] = {26};
#else
    const int sizes[] = {26, 64, 128};
#endif
    for (const int nodes : sizes)
    {
        SCOPED_TRACE(std::to_string(nodes) + " nodes");
        std::vector<fs::path> dats;
        std::vector<std::string> args;
        for (int i = 0; i < nodes; ++i)
        {
            dats.push_back(Dat("g" + std::to_string(i + 1) + ".dat", "items=100"));
            args.push_back(dats.back().string());
        }
        Start(args);
        ForeignWindow main;
        ASSERT_TRUE(MainWindowAlone(main, Slow * 120s)) << "the start never ended";

        const auto all = [&](size_t (*count)(const fs::path&))
        {
            std::vector<size_t> n;
            for (const fs::path& dat : dats)
                n.push_back(count(dat));
            return n;
        };
        // The page area right of the tree, and the tree itself.
        const int pageLeft = main.x + 235, pageTop = main.y + 30;
        const int pageWidth = main.width - 260, pageHeight = main.height - 40;
        const auto white = [](uint32_t p) { return p == 0xFFFFFFu; };
        const auto highlight = [](uint32_t p)
        {
            const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            return b > 170 && r < 110 && g > 90 && g < 170;
        };

        m_x.Focus(main.id);
        m_x.Click(main.x + 60, main.y + 42);
        std::this_thread::sleep_for(300ms); // keys typed before the click is handled go elsewhere
        m_x.Key("Home");
        std::vector<size_t> requests = all(ValuesRequests);
        std::vector<size_t> changed = all(ChangedValues);
        for (size_t i = 0; i < dats.size() && !HasFailure(); ++i)
        {
            SCOPED_TRACE(dats[i].filename().string() + " > Werte");
            if (i > 0)
                m_x.Key("Down");
            m_x.Key("Right");
            m_x.Key("Down");
            // A value typed into the page in view, as a user does it.
            int fieldX = 0, fieldY = 0;
            ASSERT_TRUE(WaitFor(
                [&] { return FindRun(m_x, pageLeft, pageTop, pageWidth, pageHeight, 20, white, fieldX, fieldY); },
                Slow * 5s))
                << "no text field in view";
            m_x.Click(fieldX, fieldY);
            m_x.Key("ctrl+a");
            m_x.Key("7");
            m_x.Key("Return");
            ASSERT_TRUE(WaitFor([&] { return ChangedValues(dats[i]) > changed[i]; }, Slow * 5s))
                << "the typed value did not reach the selected node's simulator";

            // No other node's page is in view or exchanging; the page shown
            // before may have had one last exchange.
            const std::vector<size_t> nowRequests = all(ValuesRequests);
            const std::vector<size_t> nowChanged = all(ChangedValues);
            for (size_t j = 0; j < dats.size(); ++j)
                if (j != i)
                {
                    EXPECT_LE(nowRequests[j], requests[j] + (j + 1 == i ? 1 : 0))
                        << dats[j].filename() << " is asked for values";
                    EXPECT_EQ(nowChanged[j], changed[j]) << dats[j].filename() << " got the value typed";
                }

            // Back to the tree, as a user clicks its selected row. The field
            // hands its value over again as it loses the focus.
            int rowX = 0, rowY = 0;
            ASSERT_TRUE(FindRun(m_x, main.x + 5, pageTop, 210, pageHeight, 10, highlight, rowX, rowY))
                << "no selected row in the tree";
            m_x.Click(rowX, rowY);
            ASSERT_TRUE(
                WaitFor([&] { return ChangedValues(dats[i]) > nowChanged[i] && ExchangeOver(dats[i]); }, Slow * 5s))
                << "the field did not hand its value over as it lost the focus";
            requests = all(ValuesRequests);
            changed = all(ChangedValues);
        }
        m_x.Close(main.id);
        ExpectCleanEnd(Slow * 600s, "closed by the user");
        if (HasFailure())
            return;
        Reset();
    }
}

// A function-data file that cannot be read, among good ones: its error dialog
// with the reader's details shows in the user's language, without the toolkit
// complaining as it lays the dialog out, and the good nodes run.
TEST_F(Lifecycle, UnreadableFileAmongGoodOnesIsReportedCleanly)
{
    const struct
    {
        const char* code;
        const char* title;
    } languages[] = {{"de", "Fehler"}, {"nl", "Fout"}};
    for (const auto& language : languages)
    {
        SCOPED_TRACE(language.code);
        Language(language.code);
        const fs::path first = Dat("erster.dat", "");
        DatFileSpec contents; // a device that is no number: the header is faulty
        contents.device = "XYZ";
        const fs::path broken = m_root / "kaputt.dat";
        std::ofstream(broken, std::ios::binary) << BuildDatFile(contents);
        const fs::path second = Dat("zweiter.dat", "");
        Start({first.string(), broken.string(), second.string()});
        ForeignWindow main;
        ASSERT_TRUE(MainWindowAlone(main)) << "the start never ended";
        EXPECT_EQ(Dialogs().count(language.title), 1u) << "no error dialog titled " << language.title;
        EXPECT_GE(ValuesRequests(first), 1u);
        EXPECT_GE(ValuesRequests(second), 1u);
        m_x.Close(main.id);
        ExpectCleanEnd(Slow * 30s, "closed by the user");
        if (HasFailure())
            return;
        Reset();
    }
}

// Started where no display can be opened, the program says why on standard
// error in one line and ends with a code that is not 0, as a program does
// that cannot start (the toolkit's own message box used to end it with a trap).
TEST_F(Lifecycle, WithoutADisplayItSaysSoAndEnds)
{
    const fs::path dat = Dat("kessel.dat", "");
    std::vector<std::string> env;
    for (const std::string& var : ScratchEnvironment(m_root))
        if (var.rfind("DISPLAY=", 0) != 0 && var.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.push_back(var);
    // A display number no server listens on.
    int number = 4711;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    env.push_back("DISPLAY=:" + std::to_string(number));
    m_pid = SpawnProcess({BinDir + "/Kalvano", dat.string()}, env, m_root, m_root / "kalvano.log");
    ASSERT_NE(m_pid, 0);
    m_started = steady_clock::now();
    ASSERT_TRUE(EndsWithin(Slow * 10s)) << "it still runs";
    EXPECT_TRUE(WIFEXITED(m_exitStatus) && WEXITSTATUS(m_exitStatus) != 0)
        << (WIFEXITED(m_exitStatus) ? "exit code 0" : "ended by signal ")
        << (WIFEXITED(m_exitStatus) ? "" : std::to_string(WTERMSIG(m_exitStatus)));
    const std::string output = ReadAll(m_root / "kalvano.log");
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("DISPLAY"), std::string::npos) << output;
    EXPECT_EQ(ToolkitComplaints(output), "");
    EXPECT_EQ(ValuesRequests(dat), 0u) << "no simulator is started";
}

// The install location names a folder without the device's simulator: the
// start of that node fails at once, the other node is not touched.
TEST_F(Lifecycle, SimulatorThatCannotBeRunFailsOnlyItsNode)
{
    Repeat(3,
           [&]
           {
               const fs::path program = ProgramWithSimulators({"Kestrel-Simulator"});
               fs::create_directory(m_root / "installed");
               InstallLocation(m_root / "installed");
               const fs::path healthy = Dat("gesund.dat", "");
               const fs::path missing = Dat("heron.dat", "", "88");
               Start({healthy.string(), missing.string()}, program);
               ForeignWindow main;
               ASSERT_TRUE(MainWindowAlone(main)) << "the start never ended";
               ExpectValuesKeepComing(healthy, main);
               m_x.Close(main.id);
               ExpectCleanEnd(Slow * 30s, "closed by the user");
           });
}

// The visualisation's executable cannot be run: nothing is said, and the
// nodes go on.
TEST_F(Lifecycle, VisualisationThatCannotBeRunChangesNothing)
{
    Repeat(3,
           [&]
           {
               const fs::path program = ProgramWithSimulators({"Heron-Simulator"});
               fs::create_directory(m_root / "installed");
               InstallLocation(m_root / "installed");
               const fs::path healthy = Dat("gesund.dat", "", "88");
               Start({healthy.string(), "DummySim"}, program);
               ForeignWindow main;
               ASSERT_TRUE(MainWindowAlone(main)) << "the start never ended";
               ExpectValuesKeepComing(healthy, main);
               m_x.Close(main.id);
               ExpectCleanEnd(Slow * 30s, "closed by the user");
           });
}

// The user closes the window as soon as it takes the close, right after the
// start (while the progress dialog shows, the close is refused).
TEST_F(Lifecycle, WindowClosedRightAfterTheStartEndsEverything)
{
    Repeat(5,
           [&]
           {
               std::vector<std::string> files;
               for (const char* name : {"a.dat", "b.dat", "c.dat"})
                   files.push_back(Dat(name, "").string());
               Start(files);
               ASSERT_TRUE(WaitFor(
                   [&]
                   {
                       for (const ForeignWindow& w : m_x.WindowsOf(m_pid))
                           if (!w.dialog && w.title == "Kalvano")
                               m_x.Close(w.id);
                       int status = 0;
                       return waitpid(m_pid, &status, WNOHANG) == m_pid && (m_exitStatus = status, m_pid = 0, true);
                   },
                   Slow * 30s))
                   << "the close was never taken";
               m_ended = steady_clock::now();
               StopAnswering();
               EXPECT_TRUE(WIFEXITED(m_exitStatus) && WEXITSTATUS(m_exitStatus) == 0);
               EXPECT_EQ(LiveProcessesNaming(m_root.string()), std::vector<long>()) << "simulators left behind";
           });
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Simulators the program leaves behind become ours, so they can be found and ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    return RUN_ALL_TESTS();
}
