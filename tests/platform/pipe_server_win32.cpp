// A named-pipe server for the behaviour tests: pipe_server PIPEPATH SCENARIO.
#include <string>

#include <windows.h>

#include "scenarios.h"

namespace
{
// Serves the ServerEnd calls over a Windows named pipe for a single client, which RunScenario
// drives after ListenAndAccept.
class NamedPipeServerEnd : public ServerEnd
{
public:
    explicit NamedPipeServerEnd(const std::wstring& path) : m_path(path) {}

    // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail when a pipe of this name already exists,
    // and the limit of one instance admits one client.
    bool ListenAndAccept() override
    {
        // Small buffers, so a long message really travels in pieces.
        m_pipe = CreateNamedPipeW(m_path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                  PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        if (m_pipe == INVALID_HANDLE_VALUE)
            return false;
        // ERROR_PIPE_CONNECTED means the client connected before ConnectNamedPipe was called,
        // which still counts as connected.
        return ConnectNamedPipe(m_pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    }

    bool Read(void* buffer, std::size_t length) override
    {
        auto* p = static_cast<char*>(buffer);
        // ReadFile may return fewer bytes than asked, so the loop repeats until `length` bytes are
        // in, and any failed call fails the whole read.
        for (std::size_t done = 0; done < length;)
        {
            DWORD n = 0;
            if (!ReadFile(m_pipe, p + done, DWORD(length - done), &n, nullptr))
                return false;
            done += n;
        }
        return true;
    }

    bool Write(const void* data, std::size_t length) override
    {
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < length;)
        {
            DWORD n = 0;
            if (!WriteFile(m_pipe, p + done, DWORD(length - done), &n, nullptr))
                return false;
            done += n;
        }
        return true;
    }

    void Close() override
    {
        if (m_pipe != INVALID_HANDLE_VALUE)
            CloseHandle(m_pipe);
        m_pipe = INVALID_HANDLE_VALUE;
    }

    void Sleep(int ms) override { ::Sleep(DWORD(ms)); }

private:
    std::wstring m_path;
    HANDLE m_pipe = INVALID_HANDLE_VALUE;
};

std::string Narrow(const wchar_t* wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // n includes the terminating NUL, so the string gets n - 1 bytes, and a failed conversion
    // gives an empty string.
    std::string utf8(size_t(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], n, nullptr, nullptr);
    return utf8;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Exactly two arguments, pipe path and scenario, are needed; otherwise the server ends with
    // code 5.
    if (argc != 3)
        return 5;
    NamedPipeServerEnd end(argv[1]);
    // The scenario name is converted to UTF-8 for RunScenario, whose result becomes the exit code
    // that Peer::WaitEnd reports.
    return RunScenario(end, Narrow(argv[2]));
}
