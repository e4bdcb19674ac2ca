#include "platform/pipesocket.h"
#include "platform/widestring_win32.h"

#include <cstring>
#include <vector>

#include <windows.h>

namespace platform
{
namespace
{
// One overlapped operation. The system completes it into the record, signals
// the event and reads or writes `data`, never the caller's memory: so when an
// operation cannot be withdrawn, all it may still touch can be kept alive.
struct Operation
{
    OVERLAPPED record{};
    HANDLE event = nullptr;
    std::vector<unsigned char> data;

    ~Operation()
    {
        if (event)
            CloseHandle(event);
    }
};

// Operations the system may still complete: kept, deliberately, until the
// process ends. This happens only when the machine itself is in trouble.
std::mutex g_parkedMutex;
std::vector<Operation*> g_parked;

void Park(Operation* op)
{
    std::lock_guard<std::mutex> lock(g_parkedMutex);
    g_parked.push_back(op);
}

// nullptr when the system has no event to spare.
Operation* NewOperation()
{
    Operation* op = new Operation;
    op->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!op->event)
    {
        delete op;
        return nullptr;
    }
    op->record.hEvent = op->event;
    return op;
}

HANDLE ToHandle(int fd)
{
    return LongToHandle(fd);
}

enum class Cancel
{
    Withdrawn, // the operation is over without (further) effect
    Completed, // it completed after all: its transfer counts
    Failed,    // it may still complete
};

Cancel CancelPendingIo(HANDLE handle, Operation& op, DWORD& transferred)
{
    transferred = 0;
    if (!CancelIo(handle))
        return Cancel::Failed;
    WaitForSingleObject(op.event, 2000);
    if (GetOverlappedResult(handle, &op.record, &transferred, FALSE))
        return Cancel::Completed;
    return GetLastError() == ERROR_IO_INCOMPLETE ? Cancel::Failed : Cancel::Withdrawn;
}

} // namespace

PipeSocket::~PipeSocket()
{
    Close();
}

PipeSocket::ConnectResult PipeSocket::Connect(const std::string& path, uint32_t)
{
    Close();
    m_aborted = false;
    // Identification only: a server end may learn who we are but cannot act as us.
    const HANDLE pipe = CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
    {
        const DWORD err = GetLastError();
        // Busy: its one instance serves another client, so not ours (yet).
        return (err == ERROR_FILE_NOT_FOUND || err == ERROR_PIPE_BUSY) ? ConnectResult::NotThere
                                                                       : ConnectResult::Failed;
    }
    std::lock_guard<std::mutex> lock(m_fdMutex);
    m_fd = HandleToLong(pipe);
    return ConnectResult::Connected;
}

PipeSocket::IoResult PipeSocket::ReadAll(void* buffer, std::size_t length, int timeoutMs)
{
    // Nothing to read must not become a read: an empty overlapped read of a
    // pipe may stay pending until the next data arrives.
    if (length == 0)
        return IoResult::Ok;
    const int fd = m_fd;
    if (fd == -1 || length > MAXDWORD)
        return IoResult::Failed;
    const HANDLE handle = ToHandle(fd);

    Operation* op = NewOperation();
    if (!op)
        return IoResult::Failed;
    op->data.resize(length);

    std::size_t done = 0;
    do
    {
        if (!ReadFile(handle, op->data.data() + done, DWORD(length - done), nullptr, &op->record) &&
            GetLastError() != ERROR_IO_PENDING)
            break;
        if (!m_aborted)
            WaitForSingleObject(op->event, DWORD(timeoutMs));
        DWORD transferred = 0;
        if (!GetOverlappedResult(handle, &op->record, &transferred, FALSE))
        {
            if (GetLastError() != ERROR_IO_INCOMPLETE)
                break;
            switch (CancelPendingIo(handle, *op, transferred))
            {
            case Cancel::Failed:
                Park(op);
                return IoResult::CancelFailed;
            case Cancel::Withdrawn:
                transferred = 0;
                break;
            case Cancel::Completed:
                break;
            }
            // Bytes that arrived while the cancel was under way belong to the
            // stream: keep them, so the next read does not start mid-message.
            done += transferred;
            if (transferred == 0 || m_aborted)
                break;
            continue;
        }
        done += transferred;
    } while (done != length);

    std::memcpy(buffer, op->data.data(), done);
    delete op;
    return done == length ? IoResult::Ok : IoResult::Failed;
}

PipeSocket::IoResult PipeSocket::WriteAll(const void* data, std::size_t length, int timeoutMs)
{
    if (length == 0)
        return IoResult::Ok;
    const int fd = m_fd;
    if (fd == -1 || length > MAXDWORD)
        return IoResult::Failed;
    const HANDLE handle = ToHandle(fd);

    Operation* op = NewOperation();
    if (!op)
        return IoResult::Failed;
    const auto* bytes = static_cast<const unsigned char*>(data);
    op->data.assign(bytes, bytes + length);

    bool ok = false;
    if (WriteFile(handle, op->data.data(), DWORD(length), nullptr, &op->record) || GetLastError() == ERROR_IO_PENDING)
    {
        if (!m_aborted)
            WaitForSingleObject(op->event, DWORD(timeoutMs));
        DWORD transferred = 0;
        ok = GetOverlappedResult(handle, &op->record, &transferred, FALSE) != FALSE;
        if (!ok && GetLastError() == ERROR_IO_INCOMPLETE)
        {
            const Cancel cancel = CancelPendingIo(handle, *op, transferred);
            if (cancel == Cancel::Failed)
            {
                Park(op);
                return IoResult::CancelFailed;
            }
            // A write that completed during the cancel has been sent: saying
            // otherwise would invite sending it twice.
            ok = cancel == Cancel::Completed;
        }
    }
    delete op;
    return ok ? IoResult::Ok : IoResult::Failed;
}

void PipeSocket::Close()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    const int fd = m_fd.exchange(-1);
    if (fd != -1)
        CloseHandle(ToHandle(fd));
}

void PipeSocket::Abort()
{
    m_aborted = true;
    std::lock_guard<std::mutex> lock(m_fdMutex);
    const int fd = m_fd;
    if (fd != -1)
        CancelIoEx(ToHandle(fd), nullptr);
}

bool PipeSocket::IsOpen() const
{
    return m_fd != -1;
}

void SleepMs(int ms)
{
    Sleep(DWORD(ms));
}
} // namespace platform
