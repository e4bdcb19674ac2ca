/*
 * Implements the client end over a Unix-domain stream socket. Connect makes one attempt, checks
 * the server's user id via SO_PEERCRED, and then publishes the descriptor in m_fd under m_fdMutex.
 * ReadAll and WriteAll bound each recv or send by the socket's own timeout, set through
 * SetTimeout. Abort shuts the socket down without closing it, so a blocked call returns while m_fd
 * stays valid until Close.
 */
#include "platform/pipesocket.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace platform
{
namespace
{
// The socket's own timeout bounds each blocking call, so a read or write is
// one system call instead of a wait and a call. Set only when it changes.
bool SetTimeout(int fd, int option, int timeoutMs, int& current)
{
    if (timeoutMs == current)
        return true;
    // For example, 2500 becomes 2 s and 500000 µs. `current` keeps the requested value, so
    // repeated calls with 0 skip setsockopt.
    const int ms = timeoutMs > 0 ? timeoutMs : 1; // 0 would mean no timeout at all
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    if (::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0)
        return false;
    current = timeoutMs;
    return true;
}
} // namespace

PipeSocket::~PipeSocket()
{
    Close();
}

PipeSocket::ConnectResult PipeSocket::Connect(const std::string& path, uint32_t expectedUid)
{
    Close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
        return ConnectResult::Failed;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ConnectResult::Failed;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        const int err = errno;
        ::close(fd);
        // ENOENT means no socket file and ECONNREFUSED means a file with no listener; both read as
        // NotThere.
        return (err == ENOENT || err == ECONNREFUSED) ? ConnectResult::NotThere : ConnectResult::Failed;
    }

    ucred cred{};
    socklen_t len = sizeof(cred);
    // A failed credential query also counts as ForeignPeer, so an unconfirmed peer is never kept.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != expectedUid)
    {
        ::close(fd);
        return ConnectResult::ForeignPeer;
    }

    std::lock_guard<std::mutex> lock(m_fdMutex);
    // Resetting the cached timeouts makes the first read and write on the new socket set their
    // own.
    m_readTimeoutMs = -1;
    m_writeTimeoutMs = -1;
    m_fd = fd;
    return ConnectResult::Connected;
}

PipeSocket::IoResult PipeSocket::ReadAll(void* buffer, std::size_t length, int timeoutMs)
{
    const int fd = m_fd;
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    if (fd < 0 || !SetTimeout(fd, SO_RCVTIMEO, timeoutMs, m_readTimeoutMs))
        return IoResult::Failed;
    while (done < length)
    {
        const ssize_t n = ::recv(fd, p + done, length - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // 0: the server end closed (or Abort shut the socket down); EAGAIN: timed out
            return IoResult::Failed;
        done += static_cast<std::size_t>(n);
    }
    return IoResult::Ok;
}

PipeSocket::IoResult PipeSocket::WriteAll(const void* data, std::size_t length, int timeoutMs)
{
    const int fd = m_fd;
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    if (fd < 0 || !SetTimeout(fd, SO_SNDTIMEO, timeoutMs, m_writeTimeoutMs))
        return IoResult::Failed;
    while (done < length)
    {
        // MSG_NOSIGNAL: a simulator that went away must not kill us with SIGPIPE.
        const ssize_t n = ::send(fd, p + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // EAGAIN: timed out
            return IoResult::Failed;
        done += static_cast<std::size_t>(n);
    }
    return IoResult::Ok;
}

void PipeSocket::Close()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    const int fd = m_fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void PipeSocket::Abort()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    const int fd = m_fd;
    // shutdown, not close: a recv blocked on another thread returns 0 and a send fails at once,
    // while the descriptor stays open for Close.
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

bool PipeSocket::IsOpen() const
{
    return m_fd >= 0;
}

void SleepMs(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep writes the remaining time into ts, so an interrupted sleep resumes only for what
    // is left.
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}
} // namespace platform
