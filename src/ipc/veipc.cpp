#include "ipc/veipc.h"

#include <atomic>
#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "platform/pipefolder.h"
#include "platform/pipesocket.h"

namespace
{
// Requests and changed values are far below this.
constexpr uint32_t SmallMessage = 1024;
} // namespace

class VePipeClientImpl
{
public:
    bool ReadBytes(void* buffer, std::size_t length)
    {
        return Checked(m_socket.ReadAll(buffer, length, VePipeClient::ChunkTimeoutMs));
    }
    bool WriteBytes(const void* data, std::size_t length)
    {
        return Checked(m_socket.WriteAll(data, length, VePipeClient::ChunkTimeoutMs));
    }

    // An operation the system could not withdraw is a fault of the machine,
    // not of the simulator: the user must hear of it.
    static bool Checked(platform::PipeSocket::IoResult result)
    {
        if (result == platform::PipeSocket::IoResult::CancelFailed)
        {
            wxFAIL_MSG(static_cast<const char*>(nullptr));
            auto show = []
            {
                wxMessageBox("System error: Pending I/O operation could not be aborted.", "Kalvano / Torvik-Simulator",
                             wxOK | wxICON_ERROR);
            };
            // Only the GUI thread may show a box; a worker thread hands it over.
            if (wxThread::IsMain() || !wxTheApp)
                show();
            else
                wxTheApp->CallAfter(show);
        }
        return result == platform::PipeSocket::IoResult::Ok;
    }

    platform::PipeSocket m_socket;
    std::atomic<bool> m_abort{false};
    uint32_t m_expectedUid = platform::CurrentUserId();
};

VePipeClient::VePipeClient() : m_pImpl(new VePipeClientImpl) {}

VePipeClient::~VePipeClient() = default;

void VePipeClient::ConnectSchedule(int timeoutMs, int& pauseMs, int& attempts)
{
    pauseMs = timeoutMs < 20 ? timeoutMs : 20;
    attempts = timeoutMs / (pauseMs + 1) + 2;
}

bool VePipeClient::Connect(const wxString& name, int timeoutMs)
{
    const std::string dir = platform::PipeFolderPath();
    // Connect only into a folder that nobody else can put a pipe into.
    if (platform::PreparePipeFolder(dir, platform::CurrentUserId()) != platform::PipeFolderStatus::Ok)
        return false;
    const std::string path = platform::PipePath(dir, std::string(name.utf8_str()));

    int pauseMs = 0;
    int attempts = 0;
    ConnectSchedule(timeoutMs, pauseMs, attempts);
    for (int i = 0; i < attempts && !m_pImpl->m_abort; ++i)
    {
        const auto rc = m_pImpl->m_socket.Connect(path, m_pImpl->m_expectedUid);
        if (rc == platform::PipeSocket::ConnectResult::Connected)
        {
            if (!m_pImpl->m_abort)
                return true;
            m_pImpl->m_socket.Close();
            return false;
        }
        // A foreign server end counts as no pipe at all: keep waiting for ours.
        platform::SleepMs(pauseMs);
    }
    return false;
}

void VePipeClient::Disconnect()
{
    m_pImpl->m_socket.Close();
}

bool VePipeClient::IsConnected() const
{
    return m_pImpl->m_socket.IsOpen();
}

void VePipeClient::Abort()
{
    m_pImpl->m_abort = true;
    m_pImpl->m_socket.Abort();
}

void VePipeClient::SetExpectedPeerUid(uint32_t uid)
{
    m_pImpl->m_expectedUid = uid;
}

bool VePipeClient::ReadMessage(wxMemoryBuffer& buffer)
{
    unsigned char prefix[4];
    if (!m_pImpl->ReadBytes(prefix, sizeof prefix))
        return false;
    const uint32_t length =
        uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24;
    if (length > MaxMessageLength)
        return false;
    if (buffer.GetBufSize() < length)
    {
        buffer.GetWriteBuf(length); // grows to the length plus its reserve, or leaves it
        if (buffer.GetBufSize() < length)
            return false;
    }
    if (!m_pImpl->ReadBytes(buffer.GetData(), length))
        return false;
    buffer.SetDataLen(length);
    return true;
}

bool VePipeClient::WriteMessage(const wxMemoryBuffer& buffer)
{
    return WriteMessage(buffer.GetData(), static_cast<uint32_t>(buffer.GetDataLen()));
}

bool VePipeClient::WriteMessage(const void* data, uint32_t length)
{
    const unsigned char prefix[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                     static_cast<unsigned char>(length >> 16),
                                     static_cast<unsigned char>(length >> 24)};
    // A short message goes out in one piece: the simulator wakes once for it.
    unsigned char whole[sizeof prefix + SmallMessage];
    if (length <= SmallMessage)
    {
        std::memcpy(whole, prefix, sizeof prefix);
        if (length)
            std::memcpy(whole + sizeof prefix, data, length);
        return m_pImpl->WriteBytes(whole, sizeof prefix + length);
    }
    if (!m_pImpl->WriteBytes(prefix, sizeof prefix))
        return false;
    return m_pImpl->WriteBytes(data, length);
}
