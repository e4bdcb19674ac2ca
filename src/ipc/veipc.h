#pragma once

#include <cstdint>
#include <memory>

#include <wx/buffer.h>
#include <wx/string.h>

class VePipeClientImpl;

// The client end of a device simulator's pipe: length-prefixed messages with
// bounded waits, so a simulator that stops answering cannot block us for long.
class VePipeClient
{
public:
    // A reply longer than this is refused without allocating: a garbage length
    // must not make us try to hold gigabytes.
    static constexpr uint32_t MaxMessageLength = 64u * 1024u * 1024u;
    // Every chunk of a read or write waits at most this long.
    static constexpr int ChunkTimeoutMs = 1000;

    VePipeClient();
    ~VePipeClient();
    VePipeClient(const VePipeClient&) = delete;
    VePipeClient& operator=(const VePipeClient&) = delete;

    // Opens the pipe `name`, retrying while it is not there yet, for about `timeoutMs`.
    bool Connect(const wxString& name, int timeoutMs);
    void Disconnect();
    bool IsConnected() const;

    // From any thread: makes a Connect that is retrying, or a read or write
    // that is waiting, give up at once. The connection stays unusable.
    void Abort();

    bool ReadMessage(wxMemoryBuffer& buffer);
    bool WriteMessage(const wxMemoryBuffer& buffer);
    bool WriteMessage(const void* data, uint32_t length);

    // The user id the server end must have; the current user unless a test says otherwise.
    void SetExpectedPeerUid(uint32_t uid);

    // The pause between attempts and their number for a timeout.
    static void ConnectSchedule(int timeoutMs, int& pauseMs, int& attempts);

private:
    std::unique_ptr<VePipeClientImpl> m_pImpl;
};
