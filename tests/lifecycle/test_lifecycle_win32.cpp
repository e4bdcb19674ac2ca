// The program on Windows as the design tool sees it: Kalvano.exe started with
// function-data files finds its simulators (sim\ beside it, or the install
// location in the registry), talks to them over named pipes, and ends with
// its window, leaving no simulator behind; the same with folder names in any
// script and on scaled displays. Nothing here looks inside the process:
// windows are found and answered through the window system, as a user would,
// and the simulators' logs tell what reached them.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "datfile.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
// What the program may take, once its window has gone, beyond the waits it
// does on purpose: the 500 ms pause of the stop sequence, and 1 s.
const milliseconds EndAfterWindow = 500ms + 1000ms;

fs::path OwnFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, n)).parent_path();
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Narrow(const std::wstring& wide)
{
    return fs::path(wide).u8string();
}

template <typename Pred> bool WaitFor(Pred pred, milliseconds bound)
{
    const auto deadline = steady_clock::now() + bound;
    while (!pred())
    {
        if (steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM out) -> BOOL
        {
            reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className)
{
    std::vector<HWND> found;
    for (HWND child : Children(parent))
        if (ClassOf(child) == className)
            found.push_back(child);
    return found;
}

// The visible top-level windows of process `pid`.
std::vector<HWND> WindowsOf(DWORD pid)
{
    struct Search
    {
        DWORD pid;
        std::vector<HWND> found;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL
        {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->pid && IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A system dialog (message box, progress dialog) as opposed to a frame.
bool IsDialog(HWND window)
{
    return ClassOf(window) == L"#32770";
}

// A message box: a dialog without a progress bar.
bool IsMessageBox(HWND window)
{
    return IsDialog(window) && ChildrenOfClass(window, PROGRESS_CLASSW).empty();
}

std::wstring MessageOf(HWND box)
{
    std::wstring text;
    for (HWND child : ChildrenOfClass(box, L"Static"))
        text += TextOf(child);
    return text;
}

// Presses the box's first button, as a user confirming it.
void Confirm(HWND box)
{
    const std::vector<HWND> buttons = ChildrenOfClass(box, L"Button");
    if (!buttons.empty())
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(buttons.front()), BN_CLICKED),
                     reinterpret_cast<LPARAM>(buttons.front()));
}

// When the process was created, in the system's units; 0 when unknown.
unsigned long long CreationTime(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A process started by the program, held open: its id may be given to
// another process as soon as it ends, its handle stays its own.
struct Child
{
    DWORD pid;
    unsigned long long created;
    HANDLE handle;
};

// The processes that `parent` (created at `parentCreated`) started and that
// still run, each opened; the caller closes the handles. Ids are reused: a
// process whose parent id is the same but which is older than the parent was
// not started by it.
std::vector<Child> ChildrenOfProcess(DWORD parent, unsigned long long parentCreated)
{
    std::vector<Child> children;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return children;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        if (entry.th32ParentProcessID != parent)
            continue;
        const HANDLE child = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                         entry.th32ProcessID);
        const unsigned long long created = child ? CreationTime(child) : 0;
        if (child && created >= parentCreated)
            children.push_back({entry.th32ProcessID, created, child});
        else if (child)
            CloseHandle(child);
    }
    CloseHandle(snapshot);
    return children;
}

// "pid name (parent pid)" of a running process, for a failure message.
std::string DescribeProcess(DWORD pid)
{
    std::string text = std::to_string(pid);
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return text;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == pid)
            text += " " + Narrow(entry.szExeFile) + " (parent " + std::to_string(entry.th32ParentProcessID) + ")";
    CloseHandle(snapshot);
    return text;
}

bool ProcessRuns(HANDLE process)
{
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

// The simulator package's install entry of the current user, in the 32-bit
// view where its installer writes it.
const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Torvik-Simulator_is1";

bool InstallEntryExists(HKEY root)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kUninstallKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A value of the current user's registry for one test: set, and put back as
// it was when the test ends.
class UserRegistryValue
{
public:
    UserRegistryValue(const wchar_t* key, const wchar_t* name) : m_key(key), m_name(name)
    {
        DWORD bytes = 0;
        m_existed = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &m_type, nullptr, &bytes) ==
                    ERROR_SUCCESS;
        if (m_existed)
        {
            m_old.resize(bytes);
            RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &m_type, m_old.data(), &bytes);
            m_old.resize(bytes);
        }
    }
    ~UserRegistryValue()
    {
        if (m_existed)
            RegSetKeyValueW(HKEY_CURRENT_USER, m_key.c_str(), m_name.c_str(), m_type, m_old.data(),
                            DWORD(m_old.size()));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, m_key.c_str(), m_name.c_str());
    }
    UserRegistryValue(const UserRegistryValue&) = delete;
    UserRegistryValue& operator=(const UserRegistryValue&) = delete;

    bool Set(DWORD type, const void* data, DWORD bytes)
    {
        return RegSetKeyValueW(HKEY_CURRENT_USER, m_key.c_str(), m_name.c_str(), type, data, bytes) == ERROR_SUCCESS;
    }

private:
    std::wstring m_key;
    std::wstring m_name;
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_old;
};

// Folder names outside every legacy code page: Polish (not in 1252), Greek and Cyrillic.
const char* const kPolishFolder = "Prüfstand-Łódź";
const char* const kGreekCyrillicFolder = "Σταθμός Стенд";

// One reference simulator's view of what it was sent (its scenario's log=1).
std::vector<std::string> LogLines(const fs::path& datFile)
{
    std::istringstream log(ReadAll(fs::path(datFile).concat(".refsim.log")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

size_t CountLines(const fs::path& datFile, const std::string& wanted)
{
    const auto lines = LogLines(datFile);
    return size_t(std::count(lines.begin(), lines.end(), wanted));
}

// The log's line that starts with `prefix`, without the prefix; empty when none does.
std::string LogValue(const fs::path& datFile, const std::string& prefix)
{
    for (const std::string& line : LogLines(datFile))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return std::string();
}

// The text of a settings file, line ends as LF.
std::string SettingsText(const fs::path& ini)
{
    std::string text = ReadAll(ini);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// What a display-scaled window must measure: `logical` pixels at `dpi`.
int Scaled(int logical, int dpi)
{
    return int(std::lround(logical * dpi / 96.0));
}

RECT ScreenRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The visible windows below `top` that lie outside their parent's client
// area; the content of scrolling windows is left out (it may lie outside and
// be scrolled to). Whether texts fit their controls is seen from inside
// (the GUI tests on scaled displays): fonts cannot be measured from here.
std::vector<std::string> ClippedWindows(HWND top)
{
    std::vector<std::string> clipped;
    for (HWND child : Children(top))
    {
        if (!IsWindowVisible(child))
            continue;
        const HWND parent = GetParent(child);
        bool scrolled = false;
        for (HWND p = parent; p && p != top; p = GetParent(p))
            scrolled = scrolled || (GetWindowLongW(p, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0;
        if (scrolled)
            continue;
        RECT area{};
        GetClientRect(parent, &area);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&area), 2);
        const RECT r = ScreenRectOf(child);
        if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom)
            clipped.push_back(Narrow(ClassOf(child)) + " \"" + Narrow(TextOf(child)) + "\" outside its parent");
    }
    return clipped;
}

// The texts of the visible static texts below `top`.
std::vector<std::string> StaticTexts(HWND top)
{
    std::vector<std::string> texts;
    for (HWND child : ChildrenOfClass(top, L"Static"))
        if (IsWindowVisible(child))
            texts.push_back(Narrow(TextOf(child)));
    return texts;
}

// Opens the About dialog as the keyboard does: Alt+H, then Enter on the
// menu's one item once the menu shows. (Menus belong to their process under
// Wine: they cannot be read from here.) Returns the dialog, or null.
HWND OpenAbout(HWND main, DWORD pid)
{
    const auto find = [pid](bool (*match)(HWND))
    {
        for (HWND w : WindowsOf(pid))
            if (match(w))
                return w;
        return HWND(nullptr);
    };
    const auto menu = [](HWND w) { return ClassOf(w) == L"#32768"; };
    const auto dialog = [](HWND w) { return TextOf(w) == L"Info"; };
    PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, 'h');
    if (!WaitFor([&] { return find(menu) != nullptr; }, 10s))
        return nullptr;
    PostMessageW(main, WM_KEYDOWN, VK_RETURN, 1);
    HWND about = nullptr;
    WaitFor([&] { return (about = find(dialog)) != nullptr; }, 10s);
    return about;
}

// Kalvano.exe started as its own process from a program folder of the
// test's own, with its settings kept beside it (UseLocalCfg.ini).
class Lifecycle : public testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        m_root = fs::temp_directory_path() /
                 ("kv-lifecycle-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
        fs::remove_all(m_root);
        ASSERT_TRUE(fs::create_directories(m_root));
    }

    void TearDown() override
    {
        StopAnswering();
        if (m_process)
        {
            TerminateProcess(m_process, 1);
            WaitForSingleObject(m_process, 5000);
            CloseHandle(m_process);
            m_process = nullptr;
        }
        for (const auto& child : m_children)
        {
            TerminateProcess(child.second, 1);
            WaitForSingleObject(child.second, 5000);
            CloseHandle(child.second);
        }
        m_children.clear();
        if (m_wroteInstallEntry)
            RegDeleteKeyExW(HKEY_CURRENT_USER, kUninstallKey, KEY_WOW64_32KEY, 0);
        m_registry.clear();
        std::error_code ignored;
        if (!HasFailure())
            fs::remove_all(m_root, ignored);
        else
            std::printf("kept %s\n", m_root.u8string().c_str());
    }

    // A function-data file for the reference simulator with `scenario` lines
    // ("key=value;key=value") and logging of what it receives.
    fs::path Dat(const std::string& name, const std::string& scenario, const std::string& device)
    {
        DatFileSpec contents;
        contents.device = device;
        contents.canNode = std::to_string(++m_canNode);
        contents.data = "log=1\n";
        std::string s = scenario;
        std::replace(s.begin(), s.end(), ';', '\n');
        contents.data += s + "\n";
        contents.padChar = '\n';
        const fs::path path = m_root / fs::u8path(name);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << BuildDatFile(contents);
        return path;
    }

    // A copy of the program with its catalogues in `folder` below the test's
    // root, the given simulators in sim\ (none: no sim\ at all) and, unless
    // told otherwise, its settings beside it.
    fs::path ProgramWithSimulators(const std::vector<std::string>& baseNames, const std::string& folder = "Kalvano",
                                   bool settingsBeside = true)
    {
        const fs::path dir = m_root / fs::u8path(folder);
        fs::create_directories(dir);
        fs::copy_file(OwnFolder() / "Kalvano.exe", dir / "Kalvano.exe");
        fs::copy(OwnFolder() / "lang", dir / "lang", fs::copy_options::recursive);
        if (settingsBeside)
            std::ofstream(dir / "UseLocalCfg.ini");
        for (const std::string& base : baseNames)
        {
            fs::create_directories(dir / "sim");
            fs::copy_file(OwnFolder() / "sim" / (base + ".exe"), dir / "sim" / (base + ".exe"));
        }
        return dir / "Kalvano.exe";
    }

    // The simulators in a folder of their own, named in the user's install entry.
    fs::path InstalledSimulators(const std::vector<std::string>& baseNames, const std::string& folder)
    {
        const fs::path dir = m_root / fs::u8path(folder);
        fs::create_directories(dir);
        for (const std::string& base : baseNames)
            fs::copy_file(OwnFolder() / "sim" / (base + ".exe"), dir / (base + ".exe"));
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        m_wroteInstallEntry = true;
        const std::wstring location = dir.wstring() + L"\\";
        RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(location.c_str()),
                       DWORD((location.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return dir;
    }

    void Start(const fs::path& program, const std::vector<fs::path>& args)
    {
        std::wstring commandLine = L"\"" + program.wstring() + L"\"";
        for (const fs::path& arg : args)
            commandLine += L" \"" + arg.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        // The working folder of the design tool is not the program's.
        ASSERT_TRUE(CreateProcessW(program.wstring().c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   m_root.wstring().c_str(), &startup, &info))
            << GetLastError();
        CloseHandle(info.hThread);
        m_process = info.hProcess;
        m_pid = info.dwProcessId;
        m_created = CreationTime(m_process);
        m_started = steady_clock::now();
        StartAnswering();
    }

    // Sets a value of the current user's registry until the test ends.
    void SetUserValue(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD bytes)
    {
        m_registry.push_back(std::make_unique<UserRegistryValue>(key, name));
        ASSERT_TRUE(m_registry.back()->Set(type, data, bytes));
    }

    // Message boxes are confirmed as soon as they show (and remembered); the
    // progress dialog is left alone. Notes when the main window was last
    // seen and which processes the program started.
    void StartAnswering()
    {
        m_answering = true;
        m_answerer = std::thread(
            [this]
            {
                while (m_answering)
                {
                    bool mainWindow = false;
                    for (HWND w : WindowsOf(m_pid))
                    {
                        if (IsMessageBox(w))
                        {
                            const std::wstring text = MessageOf(w);
                            {
                                std::lock_guard<std::mutex> lock(m_mutex);
                                if (m_answered.insert(w).second)
                                    m_messages.push_back(Narrow(text));
                            }
                            Confirm(w);
                        }
                        else if (!IsDialog(w) && TextOf(w) == L"Kalvano")
                            mainWindow = true;
                    }
                    if (mainWindow)
                    {
                        m_windowSeen = true;
                        m_windowLastSeenNs = (steady_clock::now() - m_started).count();
                    }
                    for (const Child& child : ChildrenOfProcess(m_pid, m_created))
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        NoteChild(child);
                    }
                    std::this_thread::sleep_for(20ms);
                }
            });
    }

    void StopAnswering()
    {
        m_answering = false;
        if (m_answerer.joinable())
            m_answerer.join();
    }

    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    // Whether the process ended within `bound` from its start.
    bool EndsWithin(milliseconds bound)
    {
        const auto left = bound - duration_cast<milliseconds>(steady_clock::now() - m_started);
        const bool ended = WaitForSingleObject(m_process, DWORD(std::max<long long>(left.count(), 0))) == WAIT_OBJECT_0;
        m_ended = steady_clock::now();
        if (ended)
        {
            GetExitCodeProcess(m_process, &m_exitCode);
            CloseHandle(m_process);
            m_process = nullptr;
        }
        return ended;
    }

    // The outside view of a proper end: the process is gone, within the bound
    // after its main window was last seen, and no simulator outlived it.
    void ExpectCleanEnd(milliseconds bound, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(EndsWithin(bound)) << "Kalvano still runs " << bound.count() << " ms after its start";
        StopAnswering();
        EXPECT_EQ(m_exitCode, 0u);
        EXPECT_TRUE(m_windowSeen) << "the main window never showed";
        const auto afterWindow = m_ended - (m_started + nanoseconds(m_windowLastSeenNs.load()));
        EXPECT_LE(duration_cast<milliseconds>(afterWindow).count(), EndAfterWindow.count())
            << "the process outlived its window";
        for (const Child& child : ChildrenOfProcess(m_pid, m_created))
            NoteChild(child);
        std::vector<std::string> left;
        for (const auto& child : m_children)
            if (ProcessRuns(child.second))
                left.push_back(DescribeProcess(child.first.first));
        EXPECT_EQ(left, std::vector<std::string>()) << "simulators left behind; Kalvano was " << m_pid;
    }

    // Keeps the first handle of each child; a later one of the same process goes.
    void NoteChild(const Child& child)
    {
        if (!m_children.emplace(std::make_pair(child.pid, child.created), child.handle).second)
            CloseHandle(child.handle);
    }

    // The main window once the start is over: alone for a second.
    HWND MainWindowAlone()
    {
        HWND main = nullptr;
        steady_clock::time_point aloneSince{};
        WaitFor(
            [&]
            {
                const std::vector<HWND> windows = WindowsOf(m_pid);
                if (windows.size() != 1 || IsDialog(windows[0]) || TextOf(windows[0]) != L"Kalvano")
                {
                    aloneSince = {};
                    return false;
                }
                if (aloneSince == steady_clock::time_point{})
                    aloneSince = steady_clock::now();
                main = windows[0];
                return steady_clock::now() - aloneSince >= 1s;
            },
            40s);
        return main;
    }

    // Selects the first node's first value list in the tree, as a click would;
    // from then on its values are asked for twice a second.
    static void ShowFirstValueList(HWND main)
    {
        const std::vector<HWND> trees = ChildrenOfClass(main, WC_TREEVIEWW);
        ASSERT_EQ(trees.size(), 1u);
        const auto node = [&](WPARAM which, LPARAM from)
        { return LPARAM(SendMessageW(trees[0], TVM_GETNEXTITEM, which, from)); };
        const LPARAM file = node(TVGN_ROOT, 0);
        ASSERT_NE(file, 0);
        SendMessageW(trees[0], TVM_EXPAND, TVE_EXPAND, file);
        const LPARAM list = node(TVGN_CHILD, file);
        ASSERT_NE(list, 0);
        SendMessageW(trees[0], TVM_SELECTITEM, TVGN_CARET, list);
    }

    // Types `text` into the shown page's first field and presses Enter.
    static void EnterInFirstField(HWND main, const wchar_t* text)
    {
        std::vector<HWND> fields;
        ASSERT_TRUE(WaitFor([&] { return !(fields = ChildrenOfClass(main, L"Edit")).empty(); }, 5s))
            << "no page with a field";
        SendMessageW(fields.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        PostMessageW(fields.front(), WM_CHAR, VK_RETURN, 1);
    }

    // The simulator of `dat` was started as `exe`, and its command line is
    // the one the simulators expect, both paths in quotes (an empty pair for
    // no project), every letter as it was.
    void ExpectStartedAs(const fs::path& dat, const fs::path& exe, const fs::path& project = fs::path(),
                         const std::string& language = "DE")
    {
        ASSERT_TRUE(WaitFor([&] { return CountLines(dat, "CONNECTED") == 1; }, 20s)) << dat.u8string();
        EXPECT_EQ(LogValue(dat, "ARG 0 "), "[" + exe.u8string() + "]");
        EXPECT_EQ(LogValue(dat, "ARG 14 "), "[" + dat.u8string() + "]");
        EXPECT_EQ(LogValue(dat, "ARG 15 "), "[" + project.u8string() + "]");
        const std::string serverNr = LogValue(dat, "ARG 2 ");
        ASSERT_GT(serverNr.size(), 2u);
        EXPECT_EQ(LogValue(dat, "CMDLINE "),
                  "[\"" + exe.u8string() + "\" ServerNr " + serverNr.substr(1, serverNr.size() - 2) +
                      " IPC-V 3 NoGUI *NoInp Model 0 ProcID " + std::to_string(m_pid) + " *ParWndH 0 *" + language +
                      " \"" + dat.u8string() + "\" \"" + project.u8string() + "\"]");
    }

    // The start is over and the main window alone, at the size a first start
    // gives it at `dpi`.
    HWND FirstStartWindow(int dpi)
    {
        const HWND main = MainWindowAlone();
        EXPECT_NE(main, nullptr) << "the start never ended";
        if (main)
        {
            const RECT r = ScreenRectOf(main);
            EXPECT_EQ(r.right - r.left, Scaled(700, dpi));
            EXPECT_EQ(r.bottom - r.top, Scaled(500, dpi));
        }
        return main;
    }

    // The next start of the same program (same folder, same registry values).
    void ResetKeepingProgram()
    {
        StopAnswering();
        for (const auto& child : m_children)
            CloseHandle(child.second);
        m_children.clear();
        if (m_process)
        {
            CloseHandle(m_process);
            m_process = nullptr;
        }
        m_pid = 0;
        m_exitCode = 0;
        m_answered.clear();
        m_messages.clear();
        m_windowSeen = false;
        m_windowLastSeenNs = 0;
    }

    // A fresh scratch folder and process, for the next run inside one test.
    void Reset()
    {
        TearDown();
        m_pid = 0;
        m_exitCode = 0;
        m_canNode = 0;
        m_wroteInstallEntry = false;
        m_answered.clear();
        m_messages.clear();
        m_windowSeen = false;
        m_windowLastSeenNs = 0;
        SetUp();
    }

    // The node goes on: its simulator keeps being asked for values.
    void ExpectValuesKeepComing(const fs::path& dat)
    {
        const size_t before = CountLines(dat, "RECV 11");
        EXPECT_TRUE(WaitFor([&] { return CountLines(dat, "RECV 11") >= before + 4; }, 5s))
            << "values requests: " << before << " -> " << CountLines(dat, "RECV 11");
    }

    fs::path m_root;
    std::vector<std::unique_ptr<UserRegistryValue>> m_registry; // put back before the files go
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
    unsigned long long m_created = 0;
    DWORD m_exitCode = 0;
    int m_canNode = 0;
    bool m_wroteInstallEntry = false;
    steady_clock::time_point m_started;
    steady_clock::time_point m_ended;
    std::mutex m_mutex;
    std::set<HWND> m_answered;
    std::vector<std::string> m_messages;
    std::map<std::pair<DWORD, unsigned long long>, HANDLE> m_children; // by id and creation time
    std::atomic<bool> m_answering{false};
    std::atomic<bool> m_windowSeen{false};
    std::atomic<long long> m_windowLastSeenNs{0};
    std::thread m_answerer;
};

// Two simulators from sim\ beside the program, over named pipes: a value set
// in the window reaches its simulator, and closing the window ends it all.
TEST_F(Lifecycle, SimulatorsBesideTheProgram)
{
    const fs::path program = ProgramWithSimulators({"Kestrel-Simulator", "Wren-Simulator"});
    const fs::path kestrel = Dat("kestrel.dat", "", "87");
    const fs::path wren = Dat("wren.dat", "", "89");
    Start(program, {kestrel, wren});
    const HWND main = MainWindowAlone();
    ASSERT_NE(main, nullptr) << "the start never ended";
    ExpectStartedAs(kestrel, program.parent_path() / "sim" / "Kestrel-Simulator.exe");
    ExpectStartedAs(wren, program.parent_path() / "sim" / "Wren-Simulator.exe");

    ShowFirstValueList(main);
    ExpectValuesKeepComing(kestrel);
    EnterInFirstField(main, L"12");
    // Changed values: group 1, item 0, unit 1 (°C), 120 tenths.
    EXPECT_TRUE(WaitFor([&] { return CountLines(kestrel, "RECV 0201000178000000") == 1; }, 5s))
        << "the changed value never reached the simulator";

    PostMessageW(main, WM_CLOSE, 0, 0);
    ExpectCleanEnd(60s, "closed by the user");
    EXPECT_EQ(Messages(), std::vector<std::string>());
    for (const fs::path& dat : {kestrel, wren})
        EXPECT_EQ(CountLines(dat, "RECV 12"), 1u) << "one start-up check each";
}

// No sim\ beside the program: the simulators come from the folder the
// package's install entry names, a name outside the legacy code page.
TEST_F(Lifecycle, SimulatorsFromTheInstallLocation)
{
    if (InstallEntryExists(HKEY_CURRENT_USER) || InstallEntryExists(HKEY_LOCAL_MACHINE))
        GTEST_SKIP() << "a simulator package is installed here";
    const fs::path program = ProgramWithSimulators({});
    const fs::path installed =
        InstalledSimulators({"Kestrel-Simulator", "Heron-Simulator"}, std::string("Torvik Simulator ") + kPolishFolder);
    const fs::path kestrel = Dat("kestrel.dat", "", "87");
    const fs::path heron = Dat("heron.dat", "", "88");
    Start(program, {kestrel, heron});
    const HWND main = MainWindowAlone();
    ASSERT_NE(main, nullptr) << "the start never ended";
    ExpectStartedAs(kestrel, installed / "Kestrel-Simulator.exe");
    ExpectStartedAs(heron, installed / "Heron-Simulator.exe");
    ShowFirstValueList(main);
    ExpectValuesKeepComing(kestrel);

    PostMessageW(main, WM_CLOSE, 0, 0);
    ExpectCleanEnd(60s, "closed by the user");
    EXPECT_EQ(Messages(), std::vector<std::string>());
}

// A node whose simulator fails makes the program stop everything and end by itself.
TEST_F(Lifecycle, FailingSimulatorEndsTheProgram)
{
    const struct
    {
        const char* what;
        const char* scenario;
    } faults[] = {
        {"hangs on a values request", "mute_from=0x11"},
        {"ends during the exchange", "cut_from=0x11"},
        {"is killed during the exchange", "sigkill_from=0x11"},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.what);
        const fs::path program = ProgramWithSimulators({"Kestrel-Simulator"});
        const fs::path healthy = Dat("gesund.dat", "", "87");
        const fs::path faulty = Dat("fehler.dat", fault.scenario, "87");
        Start(program, {healthy, faulty});
        ExpectCleanEnd(30s, fault.what);
        if (HasFailure())
            return;
        Reset();
    }
}

// The program to judge: the build's, or the one named by KALVANO_PROGRAM (an installed one).
fs::path ProgramUnderTest()
{
    const char* named = std::getenv("KALVANO_PROGRAM");
    return named && *named ? fs::u8path(named) : OwnFolder() / "Kalvano.exe";
}

// Started without files, the program says it is started by the design tool
// only, shows no window, and ends when the message is confirmed.
TEST_F(Lifecycle, WithoutFilesItRefusesAndEnds)
{
    Start(ProgramUnderTest(), {});
    ASSERT_TRUE(EndsWithin(30s)) << "still runs";
    StopAnswering();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Kalvano can only be started via Draftora."});
    EXPECT_FALSE(m_windowSeen);
}

// A GUI program has no output to print its usage on: it shows it in a box.
TEST_F(Lifecycle, HelpShowsTheUsage)
{
    Start(ProgramUnderTest(), {"--help"});
    ASSERT_TRUE(EndsWithin(30s)) << "still runs";
    StopAnswering();
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("file to load"), std::string::npos) << messages[0];
}
} // namespace

namespace
{
// Every name outside the legacy code page: the program with sim\ and lang\ in
// such a folder, function-data files and the project in others. Both paths
// reach each simulator unchanged and in quotes; the catalogue beside the
// program is found (Polish); the settings beside it are written back.
TEST_F(Lifecycle, NamesOutsideTheLegacyCodePage)
{
    const std::string folder = std::string(kPolishFolder) + "\\Kalvano";
    const fs::path program = ProgramWithSimulators({"Kestrel-Simulator", "Wren-Simulator"}, folder);
    std::ofstream(program.parent_path() / "Kalvano.ini", std::ios::binary) << "[Sprache]\nLang=pl\n";
    const fs::path kestrel = Dat(std::string(kPolishFolder) + "\\kessel.dat", "", "87");
    const fs::path wren = Dat(std::string(kGreekCyrillicFolder) + "\\Wärmepumpe Süd.dat", "", "89");
    const fs::path project = m_root / fs::u8path("Anlage Süd") / fs::u8path("Anlage Süd.tvd");
    fs::create_directories(project.parent_path());
    std::ofstream(project) << "Projekt";
    Start(program, {kestrel, wren, project});
    const HWND main = MainWindowAlone();
    ASSERT_NE(main, nullptr) << "the start never ended";
    ExpectStartedAs(kestrel, program.parent_path() / "sim" / "Kestrel-Simulator.exe", project, "PL");
    ExpectStartedAs(wren, program.parent_path() / "sim" / "Wren-Simulator.exe", project, "PL");

    const std::vector<std::string> texts = StaticTexts(main);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Typ urządzenia: ", 0) == 0; }))
        << "the information page in Polish, from the catalogue beside the program";
    ShowFirstValueList(main);
    ExpectValuesKeepComing(kestrel);

    PostMessageW(main, WM_CLOSE, 0, 0);
    ExpectCleanEnd(60s, "closed by the user");
    EXPECT_EQ(Messages(), std::vector<std::string>());
    const std::string settings = SettingsText(program.parent_path() / "Kalvano.ini");
    EXPECT_EQ(settings.rfind("[Sprache]\nLang=pl\n[Window/MainFrame]\n", 0), 0u) << settings;
}

// Without UseLocalCfg.ini the settings go below the user's application data,
// here a folder whose name no legacy code page holds.
TEST_F(Lifecycle, SettingsBelowApplicationDataOfAnyName)
{
    const fs::path appData = m_root / fs::u8path(std::string(kGreekCyrillicFolder) + " " + kPolishFolder) / "AppData";
    fs::create_directories(appData);
    const std::wstring value = appData.wstring();
    SetUserValue(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", L"AppData",
                 REG_EXPAND_SZ, value.c_str(), DWORD((value.size() + 1) * sizeof(wchar_t)));
    const fs::path program = ProgramWithSimulators({"Kestrel-Simulator"}, "Kalvano", false);
    const fs::path kestrel = Dat("kessel.dat", "", "87");
    Start(program, {kestrel});
    const HWND main = MainWindowAlone();
    ASSERT_NE(main, nullptr) << "the start never ended";
    PostMessageW(main, WM_CLOSE, 0, 0);
    ExpectCleanEnd(60s, "closed by the user");
    const fs::path ini = appData / "Velunaria Regelsysteme" / "Kalvano" / "Kalvano.ini";
    EXPECT_EQ(SettingsText(ini).rfind("[Sprache]\nLang=de\n[Window/MainFrame]\n", 0), 0u) << ini.u8string();
    EXPECT_FALSE(fs::exists(program.parent_path() / "Kalvano.ini"));
}

// Scaled displays (the user's LogPixels, read by every process as it
// starts): a first start opens at 700 x 500 logical pixels, the file keeps
// sizes in logical pixels, and nothing in the windows is cut off.
TEST_F(Lifecycle, ScaledDisplays)
{
    // Our own measurements in physical pixels, whatever the program declares.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    for (const int dpi : {120, 144, 192})
    {
        SCOPED_TRACE("LogPixels " + std::to_string(dpi));
        const DWORD logPixels = DWORD(dpi);
        SetUserValue(L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &logPixels, sizeof logPixels);
        const fs::path program = ProgramWithSimulators({"Kestrel-Simulator"});
        const fs::path ini = program.parent_path() / "Kalvano.ini";
        const fs::path kestrel = Dat("kessel.dat", "", "87");
        Start(program, {kestrel});
        HWND main = FirstStartWindow(dpi);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(ClippedWindows(main), std::vector<std::string>());

        // The About dialog's icon is drawn at 32 logical pixels, between
        // the sizes the icon has.
        const HWND about = OpenAbout(main, m_pid);
        ASSERT_NE(about, nullptr) << "the About dialog did not open";
        std::vector<std::string> icons;
        for (HWND child : ChildrenOfClass(about, L"Static"))
        {
            const LONG type = GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK;
            if (type == SS_BITMAP || type == SS_ICON)
            {
                const RECT r = ScreenRectOf(child);
                icons.push_back(std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
            }
        }
        const std::string iconSize = std::to_string(Scaled(32, dpi)) + "x" + std::to_string(Scaled(32, dpi));
        EXPECT_EQ(icons, std::vector<std::string>(2, iconSize));
        EXPECT_EQ(ClippedWindows(about), std::vector<std::string>());
        PostMessageW(about, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(about); }, 10s));

        PostMessageW(main, WM_CLOSE, 0, 0);
        ExpectCleanEnd(60s, "first start");
        EXPECT_EQ(SettingsText(ini),
                  "[Sprache]\nLang=de\n[Window/MainFrame]\nx=0\ny=0\nwidth=700\nheight=500\nbMax=0\n");
        if (HasFailure())
            return;

        if (dpi == 120)
        {
            // Resized by the user to 1000 x 750 at 125 %: stored as 800 x 600,
            // and opened at 1000 x 750 again.
            ResetKeepingProgram();
            Start(program, {kestrel});
            main = FirstStartWindow(dpi);
            ASSERT_NE(main, nullptr);
            SetWindowPos(main, nullptr, 0, 0, 1000, 750, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ASSERT_TRUE(WaitFor([&] { return ScreenRectOf(main).right - ScreenRectOf(main).left == 1000; }, 5s));
            PostMessageW(main, WM_CLOSE, 0, 0);
            ExpectCleanEnd(60s, "resized");
            EXPECT_NE(SettingsText(ini).find("width=800\nheight=600\nbMax=0\n"), std::string::npos)
                << SettingsText(ini);
            ResetKeepingProgram();
            Start(program, {kestrel});
            main = MainWindowAlone();
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(ScreenRectOf(main).right - ScreenRectOf(main).left, 1000);
            EXPECT_EQ(ScreenRectOf(main).bottom - ScreenRectOf(main).top, 750);
            PostMessageW(main, WM_CLOSE, 0, 0);
            ExpectCleanEnd(60s, "opened as resized");
        }
        if (dpi == 144)
        {
            // Closed maximised at 150 % after a start that loaded 700 x 500:
            // the file holds 700 x 500 again, and the next start is maximised.
            ResetKeepingProgram();
            Start(program, {kestrel});
            main = FirstStartWindow(dpi);
            ASSERT_NE(main, nullptr);
            ShowWindow(main, SW_MAXIMIZE);
            ASSERT_TRUE(WaitFor([&] { return IsZoomed(main) != FALSE; }, 5s));
            PostMessageW(main, WM_CLOSE, 0, 0);
            ExpectCleanEnd(60s, "maximised");
            EXPECT_NE(SettingsText(ini).find("width=700\nheight=500\nbMax=1\n"), std::string::npos)
                << SettingsText(ini);
            ResetKeepingProgram();
            Start(program, {kestrel});
            main = MainWindowAlone();
            ASSERT_NE(main, nullptr);
            EXPECT_TRUE(IsZoomed(main));
            PostMessageW(main, WM_CLOSE, 0, 0);
            ExpectCleanEnd(60s, "opened maximised");
            EXPECT_NE(SettingsText(ini).find("width=700\nheight=500\nbMax=1\n"), std::string::npos)
                << SettingsText(ini);
        }
        if (HasFailure())
            return;
        Reset();
    }
}
} // namespace
