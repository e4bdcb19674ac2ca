// Checks the program's Windows resources linked into this executable: the
// icon "AppIcon" in every size, the version information and the manifest.
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

namespace
{
// Bumped by Check; main prints both counts and turns g_failed into the exit code.
int g_passed = 0;
int g_failed = 0;

// A failure prints the condition's source text and line, and the run goes on so every failed check
// gets reported.
void Check(bool ok, const char* what, int line)
{
    ok ? ++g_passed : ++g_failed;
    if (!ok)
        std::printf("FAILED line %d: %s\n", line, what);
}
#define CHECK(cond) Check((cond), #cond, __LINE__)

#pragma pack(push, 2)
// One entry of a group-icon directory. pack(2) keeps it at 14 bytes with no trailing padding, so
// entries can be stepped through by sizeof.
struct GroupIconEntry
{
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Reads the group directory itself to check the listed sizes and their 32-bit depth. It then loads
// four of the sizes through the system and checks the width of each colour bitmap.
void Icon()
{
    HRSRC found = FindResourceW(nullptr, L"AppIcon", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    CHECK(found != nullptr);
    if (!found)
        return;
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    // The directory begins with three WORDs (reserved, type, count); the count is the third one,
    // at offset 4, and the entries start at offset 6.
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i)
    {
        const auto* e = reinterpret_cast<const GroupIconEntry*>(group + 6 + i * sizeof(GroupIconEntry));
        // A width byte of 0 stands for 256, which does not fit in a BYTE.
        sizes.push_back(e->width == 0 ? 256 : e->width);
        CHECK(e->bitCount == 32);
    }
    // The comparison also checks order: the entries must be exactly these sizes, ascending, none
    // missing or extra.
    CHECK((sizes == std::vector<int>{16, 24, 32, 48, 64, 96, 128, 192, 256}));
    for (int size : {16, 32, 48, 256})
    {
        HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"AppIcon", IMAGE_ICON, size, size, 0));
        CHECK(icon != nullptr);
        ICONINFO info{};
        // Stays zeroed when loading or GetIconInfo fails, so the width check below then fails too.
        BITMAP bitmap{};
        if (icon && GetIconInfo(icon, &info))
        {
            // GetIconInfo hands back bitmaps the caller must delete; the width is read before they
            // go.
            GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        CHECK(bitmap.bmWidth == size);
        if (icon)
            DestroyIcon(icon);
    }
}

// Returns "(missing)" when the string is absent, so the mismatch print shows readable text instead
// of nothing.
std::wstring VersionText(const std::vector<BYTE>& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704b0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return L"(missing)";
    // The value points into block, so it is copied into a string the caller owns.
    return std::wstring(static_cast<const wchar_t*>(value));
}

void Version()
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // A size of 0 leaves the block empty; the queries that follow then fail and are counted.
    const DWORD size = GetFileVersionInfoSizeW(exe, nullptr);
    CHECK(size > 0);
    std::vector<BYTE> block(size);
    CHECK(GetFileVersionInfoW(exe, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed);
    if (fixed)
    {
        // MAKELONG puts its second argument in the high word: 1 high, 7 low gives 0x00010007,
        // version 1.7 with build and revision 0.
        CHECK(fixed->dwFileVersionMS == MAKELONG(7, 1) && fixed->dwFileVersionLS == 0);
        CHECK(fixed->dwProductVersionMS == MAKELONG(7, 1) && fixed->dwProductVersionLS == 0);
    }
    const struct
    {
        const wchar_t* name;
        const wchar_t* value;
    } texts[] = {
        {L"FileVersion", L"1.7"},
        {L"ProductVersion", L"1.7"},
        {L"ProductName", L"Kalvano"},
        {L"InternalName", L"Kalvano"},
        {L"FileDescription", L"Kalvano"},
        {L"OriginalFilename", L"Kalvano.exe"},
        {L"CompanyName", L"Velunaria Regelsysteme"},
        {L"LegalCopyright", L"Velunaria Regelsysteme"},
    };
    for (const auto& t : texts)
    {
        const std::wstring got = VersionText(block, t.name);
        // Prints the actual value only on a mismatch, giving context to the failure line CHECK
        // prints.
        if (got != t.value)
            std::printf("  %ls: %ls\n", t.name, got.c_str());
        CHECK(got == t.value);
    }
}

// Checks that the manifest text declares per-monitor DPI awareness in both the newer and the older
// element, then asks the system whether the thread really runs that way.
void Manifest()
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    CHECK(found != nullptr);
    if (!found)
        return;
    const char* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // Resource data carries no terminating zero, so SizeofResource bounds the string.
    const std::string manifest(text, SizeofResource(nullptr, found));
    // Plain substring search: any change of spacing or attributes in the manifest makes this fail.
    CHECK(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                        "PerMonitorV2, PerMonitor</dpiAwareness>") != std::string::npos);
    CHECK(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">"
                        "true/pm</dpiAware>") != std::string::npos);

    // The system took the manifest in: the process runs aware of each monitor's DPI.
    using GetContext = HANDLE(WINAPI*)();
    using GetAwareness = int(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // Looked up at run time so the test still starts where user32 lacks these functions; their
    // absence counts as a failure.
    auto getContext =
        reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto getAwareness = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    CHECK(getContext && getAwareness);
    if (getContext && getAwareness)
    {
        const int awareness = getAwareness(getContext());
        std::printf("  DPI awareness of the process: %d\n", awareness);
        CHECK(awareness == 2); // DPI_AWARENESS_PER_MONITOR_AWARE
    }
}
} // namespace

int main()
{
    Icon();
    Version();
    Manifest();
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    // Exit code 0 only when no check failed.
    return g_failed == 0 ? 0 : 1;
}
