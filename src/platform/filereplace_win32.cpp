#include "platform/filereplace.h"
#include "platform/widestring_win32.h"

#include <algorithm>
#include <atomic>

#include <windows.h>

namespace
{
std::atomic<unsigned> g_counter{0};
} // namespace

int platform::ReplaceFileContents(const std::string& pathUtf8, const std::string& bytes)
{
    const std::wstring path = Widen(pathUtf8);
    // Not every system refuses to move a file onto a read-only one.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return ERROR_ACCESS_DENIED;
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt)
    {
        temp = path + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(g_counter++);
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return int(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return ERROR_FILE_EXISTS;

    DWORD err = 0;
    size_t done = 0;
    while (err == 0 && done < bytes.size())
    {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            err = GetLastError();
        done += written;
    }
    if (err == 0 && !FlushFileBuffers(file))
        err = GetLastError();
    if (!CloseHandle(file) && err == 0)
        err = GetLastError();
    // The old file cannot be replaced while someone reads it without
    // sharing its deletion (a virus scanner, another instance starting):
    // such readers are quick, so the move is tried again for up to 2 s, often:
    // one who reads again and again leaves only short gaps between reads.
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (err == 0 && !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        const DWORD moveError = GetLastError();
        if ((moveError != ERROR_ACCESS_DENIED && moveError != ERROR_SHARING_VIOLATION) || GetTickCount64() >= deadline)
            err = moveError;
        else
            Sleep(1);
    }
    if (err != 0)
    {
        DeleteFileW(temp.c_str());
        return int(err);
    }
    return 0;
}
