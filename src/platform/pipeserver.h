#pragma once

#include <cstddef>
#include <string>

namespace platform
{
// The server end of a simulator's pipe, as a simulator holds it: it makes the
// pipe, lets exactly one client in and then takes the name off, so nobody else
// can connect. Reads and writes block until done or the pipe breaks.
class PipeServer
{
public:
    PipeServer() = default;
    ~PipeServer();
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

    // Makes the pipe at `path` (PipePath of PipeFolderPath) ready for a
    // client. `listenAsUid` >= 0 switches the process to that user (and
    // group) before it listens, so the client sees another user's server
    // end; POSIX only (needs root), elsewhere the call fails.
    bool Listen(const std::string& path, int listenAsUid = -1);

    // Waits for the one client.
    bool Accept();

    bool ReadAll(void* buffer, std::size_t length);
    bool WriteAll(const void* data, std::size_t length);

    void Close();

private:
    std::string m_path;
#ifdef _WIN32
    void* m_pipe = nullptr; // the pipe's handle
#else
    int m_listener = -1;
    int m_client = -1;
#endif
};
} // namespace platform
