#include "platform/installlocation.h"
#include "platform/widestring_win32.h"

#include <windows.h>

namespace platform
{
namespace
{
struct RootKey
{
    const wchar_t* name;
    HKEY key;
};

const RootKey g_roots[] = {
    {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
};

std::wstring ExpandWide(const std::wstring& text)
{
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed == 0)
        return text;
    std::wstring out(needed, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), &out[0], needed);
    if (written == 0 || written > needed)
        return text;
    out.resize(wcsnlen(out.c_str(), out.size()));
    return out;
}

// The text value `valueName` of the key `fullName` ("HKEY_...\sub\key") in the
// 32-bit view, where the simulator package's 32-bit installer writes. Anything
// missing, or a value that is not text, reads as empty.
std::wstring ReadTextValue(const std::wstring& fullName, const wchar_t* valueName)
{
    const std::wstring::size_type sep = fullName.find(L'\\');
    if (sep == std::wstring::npos)
        return std::wstring();
    const std::wstring rootName = fullName.substr(0, sep);
    HKEY root = nullptr;
    for (const RootKey& r : g_roots)
        if (rootName == r.name)
            root = r.key;
    if (!root)
        return std::wstring();

    HKEY key = nullptr;
    if (RegOpenKeyExW(root, fullName.substr(sep + 1).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) !=
        ERROR_SUCCESS)
        return std::wstring();

    std::wstring value;
    DWORD type = 0;
    DWORD bytes = 0;
    LONG rc = RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &bytes);
    // The value may change between the two calls; retry with the new size.
    for (int attempt = 0; attempt < 3 && rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ); ++attempt)
    {
        std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD got = DWORD(data.size() * sizeof(wchar_t));
        rc = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &got);
        if (rc == ERROR_MORE_DATA)
        {
            bytes = got;
            rc = ERROR_SUCCESS;
            continue;
        }
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            break;
        // Stored strings need not be terminated; stop at the first terminator or the data's end.
        data.resize(got / sizeof(wchar_t));
        value.assign(data.c_str(), wcsnlen(data.c_str(), data.size()));
        if (type == REG_EXPAND_SZ)
            value = ExpandWide(value);
        break;
    }
    RegCloseKey(key);
    return value;
}
} // namespace

std::vector<std::string> InstallEntryFiles()
{
    return {
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Torvik-Simulator_is1",
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Torvik-Simulator_is1",
    };
}

std::string ReadInstallLocation(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries)
    {
        const std::wstring value = ReadTextValue(Widen(entry), L"InstallLocation");
        if (!value.empty())
            return Narrow(value);
    }
    return std::string();
}

std::string ExpandEnvironmentText(const std::string& text)
{
    return Narrow(ExpandWide(Widen(text)));
}

const char* ExecutableSuffix()
{
    return ".exe";
}
} // namespace platform
