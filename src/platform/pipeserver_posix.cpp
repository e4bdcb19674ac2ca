/*
 * Implements PipeServer on a Unix-domain stream socket. Listen binds and listens at the path.
 * Accept takes one client, then closes the listener and unlinks the path. ReadAll and WriteAll
 * loop over recv and send until the whole length has moved. Close releases what is open and runs
 * at the start of Listen and in the destructor.
 */
#include "platform/pipeserver.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{
PipeServer::~PipeServer()
{
    Close();
}

bool PipeServer::Listen(const std::string& path, int listenAsUid)
{
    Close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, which memcpy copies with size()+1, so a path
    // of exactly its size is refused.
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // A stale socket file at the path is unlinked before bind, which would otherwise fail with the
    // address in use.
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    ::unlink(path.c_str());
    m_path = path;
    bool ok = ::bind(m_listener, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    // The credentials a client sees are those of the listening process.
    if (ok && listenAsUid >= 0)
        ok = ::setgid(static_cast<gid_t>(listenAsUid)) == 0 && ::setuid(static_cast<uid_t>(listenAsUid)) == 0;
    // Backlog 1, since only one client is expected.
    if (!ok || ::listen(m_listener, 1) != 0)
    {
        Close();
        return false;
    }
    return true;
}

bool PipeServer::Accept()
{
    if (m_listener < 0)
        return false;
    while (m_client < 0)
    {
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // An EINTR is retried. Any other error leaves m_client at -1, but the listener is still
        // closed, so another Accept needs a new Listen.
        if (m_client < 0 && errno != EINTR)
            break;
    }
    // One client only: nobody else may take the name afterwards.
    ::close(m_listener);
    m_listener = -1;
    ::unlink(m_path.c_str());
    return m_client >= 0;
}

bool PipeServer::ReadAll(void* buffer, std::size_t length)
{
    auto* p = static_cast<unsigned char*>(buffer);
    for (std::size_t done = 0; done < length;)
    {
        const ssize_t n = ::recv(m_client, p + done, length - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0: the client closed before `length` bytes arrived.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PipeServer::WriteAll(const void* data, std::size_t length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t done = 0; done < length;)
    {
        const ssize_t n = ::send(m_client, p + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void PipeServer::Close()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    // The path is unlinked only while the listener is open; after Accept it is already gone.
    if (m_listener >= 0)
    {
        ::close(m_listener);
        ::unlink(m_path.c_str());
    }
    m_listener = -1;
}
} // namespace platform
