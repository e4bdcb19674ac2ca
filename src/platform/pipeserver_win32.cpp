#include "platform/pipeserver.h"
#include "platform/widestring_win32.h"

#include <algorithm>

namespace platform
{
namespace
{
HANDLE Handle(void* pipe)
{
    return pipe ? static_cast<HANDLE>(pipe) : INVALID_HANDLE_VALUE;
}
} // namespace

PipeServer::~PipeServer()
{
    Close();
}

bool PipeServer::Listen(const std::string& path, int listenAsUid)
{
    Close();
    if (listenAsUid >= 0)
        return false;
    // One instance, and the first: a server already holding the name makes
    // this fail instead of sharing clients meant for one of the two.
    const HANDLE pipe = CreateNamedPipeW(Widen(path).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                         1, 64 * 1024, 64 * 1024, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    m_pipe = pipe;
    m_path = path;
    return true;
}

bool PipeServer::Accept()
{
    if (!m_pipe)
        return false;
    // A client may have come before the wait: that counts as connected. With
    // one instance the name is gone for anyone else once the client is in.
    return ConnectNamedPipe(Handle(m_pipe), nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
}

bool PipeServer::ReadAll(void* buffer, std::size_t length)
{
    auto* p = static_cast<char*>(buffer);
    for (std::size_t done = 0; done < length;)
    {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(length - done, 1u << 20));
        if (!ReadFile(Handle(m_pipe), p + done, chunk, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

bool PipeServer::WriteAll(const void* data, std::size_t length)
{
    const auto* p = static_cast<const char*>(data);
    for (std::size_t done = 0; done < length;)
    {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(length - done, 1u << 20));
        if (!WriteFile(Handle(m_pipe), p + done, chunk, &n, nullptr))
            return false;
        done += n;
    }
    return true;
}

void PipeServer::Close()
{
    if (m_pipe)
        CloseHandle(Handle(m_pipe));
    m_pipe = nullptr;
}
} // namespace platform
