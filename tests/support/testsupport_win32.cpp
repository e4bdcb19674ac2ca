/*
 * Windows forms of the test helpers: open handles are only counted, child processes come from a
 * process snapshot and are checked against their creation times, and the install entry is a
 * registry key in the 32-bit view. The platform flags all report the Windows answer, false.
 * FileSizeLimit does nothing here. A screen shot copies the screen DC into a bitmap.
 */
#include "testsupport.h"

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

#include "platform/installlocation.h"

bool FileSizeLimit::Supported()
{
    return false;
}

// Supported() reports false, and building one changes no limit.
FileSizeLimit::FileSizeLimit(std::size_t) {}

FileSizeLimit::~FileSizeLimit() = default;

std::multiset<std::string> OpenHandles()
{
    // Windows tells only how many there are.
    DWORD count = 0;
    // Only a count is returned: N handles give N equal "handle" entries, so comparing two results
    // compares counts. If the call fails, count stays 0 and the set is empty.
    GetProcessHandleCount(GetCurrentProcess(), &count);
    std::multiset<std::string> handles;
    for (DWORD i = 0; i < count; ++i)
        handles.insert("handle");
    return handles;
}

std::vector<long> ChildProcesses()
{
    std::vector<long> children;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return children;
    // Ids are reused: a process with our id as its parent's but older than
    // us was started by an earlier holder of the id.
    const auto created = [](HANDLE process)
    {
        FILETIME times[4]{};
        GetProcessTimes(process, &times[0], &times[1], &times[2], &times[3]);
        // The first of the four times is the creation time, joined from its two halves into one
        // 64-bit tick count that compares as a number.
        return (static_cast<unsigned long long>(times[0].dwHighDateTime) << 32) | times[0].dwLowDateTime;
    };
    const unsigned long long selfCreated = created(GetCurrentProcess());
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        if (entry.th32ParentProcessID != self)
            continue;
        const HANDLE child = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        // A child that can't be opened, because it has ended and vanished or access is denied, is
        // left out; >= keeps one created in the same tick.
        if (child && created(child) >= selfCreated)
            children.push_back(long(entry.th32ProcessID));
        if (child)
            CloseHandle(child);
    }
    CloseHandle(snapshot);
    return children;
}

// Windows names its locales by language and country with a code page, not as "de_DE.UTF-8".
const char* const kTestLocales[2] = {"C", "German_Germany.1252"};

bool PipesLiveInAFolder()
{
    return false;
}

bool PipePeersHaveUserIds()
{
    return false;
}

bool FileNamesMayHoldQuotes()
{
    return false;
}

bool HiddenTreeRootHasText()
{
    return false;
}

namespace
{
// The package's uninstall key below either root ("HKEY_...\\Software\\...").
std::wstring UninstallKey()
{
    const std::string user = platform::InstallEntryFiles().back();
    // The user's entry name looks like "HKEY_CURRENT_USER\\Software\\X"; the text after the first
    // backslash, "Software\\X", is the key path under either root.
    return wxString::FromUTF8(user.substr(user.find('\\') + 1)).ToStdWstring();
}

bool KeyExists(HKEY root)
{
    HKEY key = nullptr;
    // KEY_WOW64_32KEY looks in the 32-bit view of the registry; creating and deleting use the same
    // view, so all three calls see the same key.
    if (RegOpenKeyExW(root, UninstallKey().c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
} // namespace

// Taken before any test writes, so an entry the user already had is never treated as the test's.
InstallEntryScope::InstallEntryScope() : m_userEntryExisted(KeyExists(HKEY_CURRENT_USER)) {}

InstallEntryScope::~InstallEntryScope()
{
    // Only the key this scope wrote is deleted; SetUserEntry stops before writing when the user's
    // entry existed.
    if (m_userEntryWritten)
        RegDeleteKeyExW(HKEY_CURRENT_USER, UninstallKey().c_str(), KEY_WOW64_32KEY, 0);
}

bool InstallEntryScope::OtherEntryExists() const
{
    return m_userEntryExisted || KeyExists(HKEY_LOCAL_MACHINE);
}

void InstallEntryScope::SetUserEntry(const wxString& location)
{
    ASSERT_FALSE(m_userEntryExisted) << "the user's own entry would be overwritten";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, UninstallKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Set right after the key is created, so the destructor removes it even if writing the value
    // fails.
    m_userEntryWritten = true;
    const std::wstring value = location.ToStdWstring();
    // The size counts the terminating null: "C:\\a" has 4 characters, giving 5 × 2 = 10 bytes.
    RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

wxImage ScreenShot(const wxRect& rect)
{
    // The system composes every window into the screen, native dialogs
    // included: its screen DC sees what is shown.
    wxBitmap shot(rect.width, rect.height, 24);
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    // The bitmap is released from the memory DC before it is converted.
    memory.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}
