// with_dpi DPI PROGRAM [ARGUMENT...]: runs PROGRAM as on a display scaled to
// DPI (the user's LogPixels, which a process reads as it starts) and puts the
// setting back afterwards. Returns the program's exit code.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: with_dpi DPI PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const wchar_t* const key = L"Control Panel\\Desktop";
    DWORD old = 0;
    DWORD bytes = sizeof old;
    const bool hadValue =
        RegGetValueW(HKEY_CURRENT_USER, key, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &old, &bytes) == ERROR_SUCCESS;
    const DWORD dpi = DWORD(std::wcstoul(argv[1], nullptr, 10));
    if (RegSetKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels", REG_DWORD, &dpi, sizeof dpi) != ERROR_SUCCESS)
        return 2;

    std::wstring line;
    for (int i = 2; i < argc; ++i)
        line += (i > 2 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    DWORD code = 2;
    if (CreateProcessW(argv[2], &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    {
        WaitForSingleObject(info.hProcess, INFINITE);
        GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    if (hadValue)
        RegSetKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels", REG_DWORD, &old, sizeof old);
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels");
    return int(code);
}
