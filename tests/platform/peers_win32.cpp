/*
 * Gives the test peers their Windows form: peers are separate programs built beside the test
 * executable and started with CreateProcessW, and Peer holds the process handle that WaitEnd,
 * WindowCount and the destructor use. InstallEntries runs the system's reg.exe quietly through the
 * same Launch helper to write and delete test uninstall keys. Entries derives those key names from
 * platform::InstallEntryFiles, so the reading code is pointed at the test keys in the same form as
 * the usual ones. The rest are small wrappers over Win32 calls for environment, paths, GUI
 * resource counts and throwaway windows.
 */
#include "peers.h"

#include <windows.h>

#include "platform/installlocation.h"
#include "platform/widestring_win32.h"

using platform::QuoteArgument;
using platform::Widen;

namespace
{
// The peers are built beside the test program.
std::wstring BesideMe(const wchar_t* exeName)
{
    // The directory part runs up to and including the last slash or backslash, and the peer's file
    // name is appended to it.
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + exeName;
}

// `exe` empty: the program named by the first argument, found on the search path.
bool Launch(const std::wstring& exe, const std::vector<std::string>& args, long& pid, void*& handle, bool quiet = false)
{
    // Each argument is quoted and joined by single blanks; with no exe the first argument names
    // the program, which CreateProcessW then looks for on the search path.
    std::wstring commandLine = exe.empty() ? std::wstring() : QuoteArgument(exe);
    for (const std::string& arg : args)
        commandLine += (commandLine.empty() ? L"" : L" ") + QuoteArgument(Widen(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE nul = INVALID_HANDLE_VALUE;
    if (quiet)
    {
        // With quiet, the child's standard handles all go to NUL; the handle must be inheritable
        // and bInheritHandles TRUE for the child to receive it.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    }
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(exe.empty() ? nullptr : exe.c_str(), &commandLine[0], nullptr, nullptr,
                                        quiet ? TRUE : FALSE, 0, nullptr, nullptr, &startup, &info);
    // The parent's copy of NUL is closed right after the start, since the child holds its own
    // inherited one.
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!started)
        return false;
    // Only the process handle is kept; the thread handle is closed at once.
    CloseHandle(info.hThread);
    pid = long(info.dwProcessId);
    handle = info.hProcess;
    return true;
}
} // namespace

long long NowMs()
{
    // GetTickCount64 counts milliseconds since boot and does not wrap, so it serves as the
    // monotonic clock.
    return static_cast<long long>(GetTickCount64());
}

Peer::~Peer()
{
    if (!m_handle)
        return;
    // A process still running is terminated with exit code 99, and the wait lets it finish ending
    // before the handle is closed.
    if (WaitForSingleObject(m_handle, 0) != WAIT_OBJECT_0)
    {
        TerminateProcess(m_handle, 99);
        WaitForSingleObject(m_handle, 5000);
    }
    CloseHandle(m_handle);
}

bool Peer::WaitEnd(int timeoutMs, int& exitCode)
{
    // A timeout, a failed wait or a peer never started all return false and leave exitCode
    // untouched.
    if (!m_handle || WaitForSingleObject(m_handle, DWORD(timeoutMs)) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(m_handle, &code);
    exitCode = int(code);
    m_reaped = true;
    return true;
}

bool Peer::StartPipeServer(const std::string& pipePath, const std::string& scenario)
{
    return Launch(BesideMe(L"pipe_server.exe"), {pipePath, scenario}, m_pid, m_handle);
}

int Peer::WindowCount() const
{
    struct Search
    {
        DWORD pid;
        int count;
    } search{DWORD(m_pid), 0};
    // EnumWindows hands the Search struct to the callback through LPARAM; each top-level window
    // whose owning process id matches adds one, and returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL
        {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            s->count += owner == s->pid ? 1 : 0;
            return TRUE;
        },
        LPARAM(&search));
    return search.count;
}

bool Peer::StartWindows(const std::vector<std::string>& titles)
{
    // Titles go to window_peer.exe as its arguments, one window per argument.
    return Launch(BesideMe(L"window_peer.exe"), titles, m_pid, m_handle);
}

namespace
{
// Keys of their own, so a run on a real machine leaves an installed package's
// entries alone; the program's own keys differ only in the last name.
const char* const g_keys[] = {
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KalvanoPlatformTest_is1",
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KalvanoPlatformTest_is1",
};

// Runs the system's registry tool; true when it reports success.
bool Reg(const std::vector<std::string>& args)
{
    long pid = 0;
    void* handle = nullptr;
    // reg.exe comes first because Launch gets no exe and so finds the tool on the search path.
    std::vector<std::string> all{"reg.exe"};
    all.insert(all.end(), args.begin(), args.end());
    if (!Launch(std::wstring(), all, pid, handle, true))
        return false;
    // code starts at 1, so a tool that does not end within 30 s counts as a failure.
    DWORD code = 1;
    if (WaitForSingleObject(handle, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(handle, &code);
    CloseHandle(handle);
    return code == 0;
}

void RemoveEntries()
{
    // Deletes each key in both the 32-bit and 64-bit views, so no entry from an earlier case or
    // from SetMachineEntryIn64BitView survives.
    for (const char* key : g_keys)
        for (const char* view : {"/reg:32", "/reg:64"})
            Reg({"delete", key, "/f", view}); // fails when there is nothing to delete
}

bool WriteEntry(const char* key, const InstallEntry& entry, const char* view)
{
    // expandable picks REG_EXPAND_SZ over REG_SZ, /f overwrites without a prompt, and view selects
    // /reg:32 or /reg:64.
    return Reg({"add", key, "/v", "InstallLocation", "/t", entry.expandable ? "REG_EXPAND_SZ" : "REG_SZ", "/d",
                entry.location, "/f", view});
}
} // namespace

InstallEntries::InstallEntries()
{
    // Starts with neither key present in either view.
    RemoveEntries();
}

InstallEntries::~InstallEntries()
{
    RemoveEntries();
}

bool InstallEntries::Set(const InstallEntry& machine, const InstallEntry& user)
{
    // Both keys are cleared first so an entry not present leaves nothing behind; g_keys[0] is the
    // machine key, matching both[0].
    RemoveEntries();
    const InstallEntry* both[] = {&machine, &user};
    for (int i = 0; i < 2; ++i)
        if (both[i]->present && !WriteEntry(g_keys[i], *both[i], "/reg:32"))
            return false;
    return true;
}

bool InstallEntries::SetMachineEntryIn64BitView(const std::string& location)
{
    RemoveEntries();
    // After both views are cleared, only the 64-bit view holds the machine key.
    return WriteEntry(g_keys[0], InstallEntry{true, location}, "/reg:64");
}

std::vector<std::string> InstallEntries::Entries() const
{
    // Each path keeps everything up to and including its last backslash, and its final name is
    // replaced by the test key's last name, so both paths name the keys in g_keys.
    std::vector<std::string> entries = platform::InstallEntryFiles();
    for (std::string& entry : entries)
        entry = entry.substr(0, entry.rfind('\\') + 1) + "KalvanoPlatformTest_is1";
    return entries;
}

void SetEnv(const std::string& name, const std::string& value)
{
    SetEnvironmentVariableW(Widen(name).c_str(), Widen(value).c_str());
}

std::string VariableReference(const std::string& name)
{
    // Percent signs, e.g. HOME gives %HOME%.
    return "%" + name + "%";
}

char PathSeparator()
{
    return '\\';
}

std::string OwnExecutable()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The first call only measures the UTF-8 size; passing the length n rather than -1 keeps a
    // terminating NUL out of the result.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path, int(n), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, int(n), &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

bool SystemHasNoUserObjectCount()
{
    // GetGuiResources returns 0 both for a real count of zero and on failure, so the last error is
    // cleared first and only ERROR_CALL_NOT_IMPLEMENTED marks a system without the count.
    SetLastError(ERROR_SUCCESS);
    return GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS) == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED;
}

OwnWindows::OwnWindows(int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The built-in STATIC class needs no registration; a window that fails to be created is
        // skipped, so Created() can be below count.
        HWND window = CreateWindowExW(0, L"STATIC", L"count", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (window)
            m_windows.push_back(window);
    }
}

OwnWindows::~OwnWindows()
{
    // Destroys only the windows that were actually created.
    for (void* window : m_windows)
        DestroyWindow(static_cast<HWND>(window));
}
