// The Windows installer as an administrator meets it: installed into a folder
// of any name, upgraded in place over an older build, refused with a clear
// message while Kalvano.exe runs, and uninstalled leaving nothing but the
// users' settings. Run by scripts/test-windows in a fresh Wine prefix with
// KALVANO_SETUP (this build's installer) and KALVANO_OLD_SETUP (an older
// build's) set; the program of the build sits beside this test.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
const wchar_t* const kUninstallRoot = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kalvano";

fs::path OwnFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, n)).parent_path();
}

fs::path KnownPath(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? fs::u8path(value) : fs::path();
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
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

fs::path ProgramFiles()
{
    wchar_t path[MAX_PATH] = {};
    ExpandEnvironmentStringsW(L"%ProgramW6432%", path, MAX_PATH);
    return fs::path(path);
}

fs::path StartMenuEntry()
{
    wchar_t path[MAX_PATH] = {};
    ExpandEnvironmentStringsW(
        L"%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs\\Velunaria Regelsysteme\\Kalvano.lnk", path,
        MAX_PATH);
    return fs::path(path);
}

fs::path UserSettingsFile()
{
    wchar_t path[MAX_PATH] = {};
    ExpandEnvironmentStringsW(L"%APPDATA%\\Velunaria Regelsysteme\\Kalvano\\Kalvano.ini", path, MAX_PATH);
    return fs::path(path);
}

// A text value of the machine's uninstall entry (64-bit view); empty when missing.
std::wstring EntryText(const wchar_t* name)
{
    wchar_t value[1024] = {};
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKey, name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, value,
                     &bytes) != ERROR_SUCCESS)
        return std::wstring();
    return value;
}

DWORD EntryNumber(const wchar_t* name)
{
    DWORD value = 0;
    DWORD bytes = sizeof value;
    RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKey, name, RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr, &value,
                 &bytes);
    return value;
}

bool EntryExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// How many uninstall entries, in either view, call themselves Kalvano.
int KalvanoEntries()
{
    int count = 0;
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY})
    {
        HKEY root = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallRoot, 0, KEY_READ | view, &root) != ERROR_SUCCESS)
            continue;
        wchar_t name[256];
        for (DWORD i = 0;; ++i)
        {
            DWORD length = 256;
            if (RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            wchar_t display[256] = {};
            DWORD bytes = sizeof display;
            if (RegGetValueW(root, name, L"DisplayName", RRF_RT_REG_SZ, nullptr, display, &bytes) == ERROR_SUCCESS &&
                std::wstring(display) == L"Kalvano")
                ++count;
        }
        RegCloseKey(root);
    }
    return count;
}

// The text `name` of an executable's version resource.
std::wstring VersionText(const fs::path& exe, const wchar_t* name)
{
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    std::vector<BYTE> block(size);
    if (!size || !GetFileVersionInfoW(exe.c_str(), 0, size, block.data()))
        return L"(none)";
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704b0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return L"(missing)";
    return static_cast<const wchar_t*>(value);
}

unsigned long long FolderBytes(const fs::path& dir)
{
    unsigned long long bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            bytes += it->file_size();
    return bytes;
}

struct Exit
{
    bool ended = false;
    DWORD code = 0;
};

// Runs `commandLine` and waits for its end (a bound for a hung installer).
Exit RunToEnd(const std::wstring& commandLine)
{
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    Exit result;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return result;
    CloseHandle(info.hThread);
    result.ended = WaitForSingleObject(info.hProcess, 120000) == WAIT_OBJECT_0;
    if (result.ended)
        GetExitCodeProcess(info.hProcess, &result.code);
    else
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hProcess);
    return result;
}

std::wstring Quoted(const fs::path& path)
{
    return L"\"" + path.wstring() + L"\"";
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

// The text of a visible message box (of any process) whose text holds
// `part`, and the box; null when there is none.
HWND FindMessageBox(const std::wstring& part, std::wstring& text)
{
    struct Search
    {
        const std::wstring* part;
        std::wstring* text;
        HWND found;
    } search{&part, &text, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL
        {
            auto* s = reinterpret_cast<Search*>(param);
            if (!IsWindowVisible(window) || ClassOf(window) != L"#32770")
                return TRUE;
            std::wstring all;
            EnumChildWindows(
                window,
                [](HWND child, LPARAM out) -> BOOL
                {
                    if (ClassOf(child) == L"Static")
                        *reinterpret_cast<std::wstring*>(out) += TextOf(child);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&all));
            if (all.find(*s->part) == std::wstring::npos)
                return TRUE;
            *s->text = all;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Presses the box's button `id` (IDOK, IDCANCEL, IDRETRY).
void Press(HWND box, int id)
{
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

class Installer : public testing::Test
{
protected:
    void SetUp() override
    {
        m_setup = KnownPath("KALVANO_SETUP");
        m_oldSetup = KnownPath("KALVANO_OLD_SETUP");
        if (m_setup.empty() || m_oldSetup.empty())
            GTEST_SKIP() << "KALVANO_SETUP and KALVANO_OLD_SETUP name the installers (scripts/test-windows)";
        ASSERT_TRUE(fs::exists(m_setup)) << m_setup.u8string();
        ASSERT_TRUE(fs::exists(m_oldSetup)) << m_oldSetup.u8string();
        RemoveAnyInstallation();
    }

    void TearDown() override
    {
        EndProgram();
        RemoveAnyInstallation();
    }

    // What an earlier test left, taken away through its own uninstaller.
    void RemoveAnyInstallation()
    {
        const std::wstring location = EntryText(L"InstallLocation");
        if (location.empty())
            return;
        RunToEnd(Quoted(fs::path(location) / "Uninstall.exe") + L" /S _?=" + location);
        fs::remove_all(location);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY, 0);
    }

    // Runs an installer silently, into `folder` when one is given.
    static Exit Install(const fs::path& setup, const fs::path& folder = fs::path())
    {
        // /D= must come last and unquoted, even with blanks.
        return RunToEnd(Quoted(setup) + L" /S" + (folder.empty() ? L"" : L" /D=" + folder.wstring()));
    }

    // The installed program, started as from the Start menu: without files
    // it shows its refusal and waits for it to be confirmed.
    void StartProgram(const fs::path& exe)
    {
        std::wstring line = Quoted(exe);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(
            CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
        CloseHandle(info.hThread);
        m_program = info.hProcess;
        std::wstring text;
        ASSERT_TRUE(WaitFor([&] { return FindMessageBox(L"Draftora", text) != nullptr; }, 30s))
            << "the program's refusal never showed";
    }

    // Confirms the program's refusal; it then ends, writing its settings.
    void EndProgram()
    {
        if (!m_program)
            return;
        std::wstring text;
        if (HWND box = FindMessageBox(L"Draftora", text))
            Press(box, IDOK);
        if (WaitForSingleObject(m_program, 30000) != WAIT_OBJECT_0)
        {
            ADD_FAILURE() << "the program did not end";
            TerminateProcess(m_program, 1);
        }
        CloseHandle(m_program);
        m_program = nullptr;
    }

    // The entry and the folder hold this build, installed in `folder`.
    void ExpectThisBuildIn(const fs::path& folder)
    {
        EXPECT_EQ(KalvanoEntries(), 1);
        EXPECT_EQ(fs::path(EntryText(L"InstallLocation")), folder);
        const fs::path exe = folder / "Kalvano.exe";
        EXPECT_TRUE(ReadAll(exe) == ReadAll(OwnFolder() / "Kalvano.exe"))
            << "the installed program is not this build's";
        EXPECT_EQ(EntryText(L"DisplayVersion"), VersionText(exe, L"ProductVersion"));
        EXPECT_EQ(EntryText(L"DisplayVersion"), VersionText(OwnFolder() / "Kalvano.exe", L"ProductVersion"));
        EXPECT_EQ(EntryText(L"UninstallString"), Quoted(folder / "Uninstall.exe"));
        const unsigned long long kb = (FolderBytes(folder) + 1023) / 1024;
        const DWORD estimated = EntryNumber(L"EstimatedSize");
        EXPECT_GE(estimated + 8, kb) << "EstimatedSize in KB";
        EXPECT_LE(estimated, kb + 8) << "EstimatedSize in KB";
        for (const char* file : {"Uninstall.exe", "lang/de/wxstd.mo", "lang/pl/Kalvano.mo", "lang/ro/wxstd.mo"})
            EXPECT_TRUE(fs::exists(folder / fs::u8path(file))) << file;
        EXPECT_TRUE(fs::exists(StartMenuEntry()));
    }

    fs::path m_setup;
    fs::path m_oldSetup;
    HANDLE m_program = nullptr;
};
} // namespace

// An older build in a folder of the administrator's choice, whose name is
// in no legacy code page; this build's installer, run without a folder,
// replaces it there and keeps the one entry; run again, it changes nothing else.
TEST_F(Installer, UpgradesInPlace)
{
    const fs::path folder = ProgramFiles() / fs::u8path("Prüfstand-Łódź Σ") / "Kalvano";
    Exit run = Install(m_oldSetup, folder);
    ASSERT_TRUE(run.ended && run.code == 0) << run.code;
    ASSERT_EQ(fs::path(EntryText(L"InstallLocation")), folder);
    const std::wstring oldVersion = EntryText(L"DisplayVersion");
    EXPECT_TRUE(ReadAll(folder / "Kalvano.exe") != ReadAll(OwnFolder() / "Kalvano.exe")) << "the older build differs";

    run = Install(m_setup);
    ASSERT_TRUE(run.ended && run.code == 0) << run.code;
    ExpectThisBuildIn(folder);
    EXPECT_NE(EntryText(L"DisplayVersion"), oldVersion);
    EXPECT_FALSE(fs::exists(ProgramFiles() / "Velunaria Regelsysteme")) << "nothing in the default folder";

    run = Install(m_setup);
    ASSERT_TRUE(run.ended && run.code == 0) << run.code;
    ExpectThisBuildIn(folder);
}

// Installed into another folder by hand: the earlier installation goes, so
// that no files are left without an entry.
TEST_F(Installer, AnotherFolderReplacesTheInstallation)
{
    Exit run = Install(m_setup);
    ASSERT_TRUE(run.ended && run.code == 0) << run.code;
    const fs::path first = ProgramFiles() / "Velunaria Regelsysteme" / "Kalvano";
    ExpectThisBuildIn(first);
    const fs::path second = ProgramFiles() / fs::u8path("Anlage Süd") / "Kalvano";
    run = Install(m_setup, second);
    ASSERT_TRUE(run.ended && run.code == 0) << run.code;
    ExpectThisBuildIn(second);
    EXPECT_FALSE(fs::exists(first.parent_path())) << "the first installation was left behind";
}

// While the installed Kalvano.exe runs, neither an upgrade nor an uninstall
// changes anything; each says why (and is cancelled by the user), or, run
// silently, ends with an error. Once it has ended, both work.
TEST_F(Installer, NothingChangesWhileKalvanoRuns)
{
    Exit run = Install(m_setup);
    ASSERT_TRUE(run.ended && run.code == 0) << run.code;
    const fs::path folder = ProgramFiles() / "Velunaria Regelsysteme" / "Kalvano";
    StartProgram(folder / "Kalvano.exe");
    const std::string installed = ReadAll(folder / "Kalvano.exe");
    const std::wstring version = EntryText(L"DisplayVersion");

    run = Install(m_oldSetup);
    EXPECT_TRUE(run.ended && run.code != 0) << "silent upgrade: " << run.code;
    run = RunToEnd(Quoted(folder / "Uninstall.exe") + L" /S _?=" + folder.wstring());
    EXPECT_TRUE(run.ended && run.code != 0) << "silent uninstall: " << run.code;

    // Shown, the refusal names the running program, and Cancel ends it all.
    for (const std::wstring& interactive :
         {Quoted(m_oldSetup), Quoted(folder / "Uninstall.exe") + L" _?=" + folder.wstring()})
    {
        SCOPED_TRACE(Narrow(interactive));
        std::thread answer(
            [&]
            {
                std::wstring text;
                HWND box = nullptr;
                WaitFor([&] { return (box = FindMessageBox(L"Kalvano.exe", text)) != nullptr; }, 60s);
                EXPECT_NE(box, nullptr) << "no message";
                EXPECT_NE(text.find((folder / "Kalvano.exe").wstring()), std::wstring::npos) << Narrow(text);
                if (box)
                    Press(box, IDCANCEL);
            });
        run = RunToEnd(interactive);
        answer.join();
        EXPECT_TRUE(run.ended && run.code != 0) << run.code;
    }

    EXPECT_TRUE(ReadAll(folder / "Kalvano.exe") == installed) << "the installed program was changed";
    EXPECT_EQ(EntryText(L"DisplayVersion"), version);
    ExpectThisBuildIn(folder);

    EndProgram();
    run = RunToEnd(Quoted(folder / "Uninstall.exe") + L" /S _?=" + folder.wstring());
    EXPECT_TRUE(run.ended && run.code == 0) << run.code;
    EXPECT_FALSE(EntryExists());
}

// A silent uninstall, run as Windows runs it from the entry (the uninstaller
// works from a copy of itself), leaves the user's settings and nothing else.
TEST_F(Installer, SilentUninstallLeavesOnlyTheUsersSettings)
{
    fs::remove(UserSettingsFile());
    Exit run = Install(m_setup);
    ASSERT_TRUE(run.ended && run.code == 0) << run.code;
    const fs::path folder = ProgramFiles() / "Velunaria Regelsysteme" / "Kalvano";
    StartProgram(folder / "Kalvano.exe");
    EndProgram();
    ASSERT_TRUE(fs::exists(UserSettingsFile())) << "the program wrote no settings";
    const std::string settings = ReadAll(UserSettingsFile());

    run = RunToEnd(EntryText(L"QuietUninstallString"));
    ASSERT_TRUE(run.ended) << "the uninstaller hangs";
    EXPECT_TRUE(WaitFor([&] { return !EntryExists() && !fs::exists(folder); }, 60s)) << "not uninstalled";
    EXPECT_FALSE(fs::exists(folder.parent_path())) << "the vendor folder was left behind";
    EXPECT_FALSE(fs::exists(StartMenuEntry().parent_path())) << "the Start-menu entry was left behind";
    EXPECT_EQ(KalvanoEntries(), 0);
    EXPECT_EQ(ReadAll(UserSettingsFile()), settings) << "the user's settings stay";
}
