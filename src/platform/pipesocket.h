#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform
{
// The client end of a simulator's pipe: a stream socket with bounded waits.
// One thread uses it at a time; Abort() may come from any thread and makes a
// read or write that is waiting fail at once.
class PipeSocket
{
public:
    enum class ConnectResult
    {
        Connected,
        NotThere,    // nothing listens yet (or no longer)
        ForeignPeer, // the server end belongs to another user
        Failed,      // any other error (for instance a path too long)
    };

    PipeSocket() = default;
    ~PipeSocket();
    PipeSocket(const PipeSocket&) = delete;
    PipeSocket& operator=(const PipeSocket&) = delete;

    // One attempt. A peer whose user id is not `expectedUid` is dropped (not
    // on Windows, where users have no numeric id: there the server end may
    // only identify us, never act as us).
    ConnectResult Connect(const std::string& path, uint32_t expectedUid);

    enum class IoResult
    {
        Ok,
        Failed,       // timed out, closed by the other end, or any other error
        CancelFailed, // a timed-out operation could not be withdrawn (where I/O is queued to the system)
    };

    // Each chunk may take `timeoutMs`; a chunk that does not come fails the call
    // and leaves the connection open.
    IoResult ReadAll(void* buffer, std::size_t length, int timeoutMs);
    IoResult WriteAll(const void* data, std::size_t length, int timeoutMs);

    void Close();
    void Abort();
    bool IsOpen() const;

private:
    mutable std::mutex m_fdMutex;       // Close and Abort against each other
    std::atomic<int> m_fd{-1};          // on Windows the pipe's handle (handles fit in 32 bits)
#ifdef _WIN32
    std::atomic<bool> m_aborted{false}; // Abort() reaches operations not yet issued
#endif
    int m_readTimeoutMs = -1;           // POSIX: what the socket has set, -1: not yet
    int m_writeTimeoutMs = -1;
};

// Sleeps the calling thread.
void SleepMs(int ms);
} // namespace platform
