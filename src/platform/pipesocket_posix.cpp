#include "platform/pipesocket.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace platform
{
namespace
{
// poll() that survives signals; returns whether `events` became ready.
bool WaitReady(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;)
    {
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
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
        return (err == ENOENT || err == ECONNREFUSED) ? ConnectResult::NotThere : ConnectResult::Failed;
    }

    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != expectedUid)
    {
        ::close(fd);
        return ConnectResult::ForeignPeer;
    }

    std::lock_guard<std::mutex> lock(m_fdMutex);
    m_fd = fd;
    return ConnectResult::Connected;
}

PipeSocket::IoResult PipeSocket::ReadAll(void* buffer, std::size_t length, int timeoutMs)
{
    const int fd = m_fd;
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length)
    {
        if (fd < 0 || !WaitReady(fd, POLLIN, timeoutMs))
            return IoResult::Failed;
        const ssize_t n = ::recv(fd, p + done, length - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // 0: the server end closed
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
    while (done < length)
    {
        if (fd < 0 || !WaitReady(fd, POLLOUT, timeoutMs))
            return IoResult::Failed;
        // MSG_NOSIGNAL: a simulator that went away must not kill us with SIGPIPE.
        const ssize_t n = ::send(fd, p + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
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
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}
} // namespace platform
