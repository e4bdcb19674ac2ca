/*
 * Gives the test peers their POSIX form: a pipe server is a forked child that runs a scenario over
 * a Unix-domain stream socket, and Peer reaps or kills that child by its pid. SocketServerEnd
 * supplies the ServerEnd calls RunScenario makes, with ListenAndAccept first and then Read and
 * Write of exact byte counts, Close and Sleep. InstallEntries keeps the two install entries as
 * INI-style files in a temporary folder of its own. The Windows-only helpers reduce to fixed
 * answers or do nothing.
 */
#include "peers.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "scenarios.h"

namespace
{
// Serves one client only: the listening socket is closed once a connection is accepted, and m_fd
// stays -1 until then, so Close before ListenAndAccept does nothing.
class SocketServerEnd : public ServerEnd
{
public:
    explicit SocketServerEnd(const std::string& path) : m_path(path) {}

    bool ListenAndAccept() override
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // sun_path must hold the path plus its terminating NUL, so >= rejects a path that only
        // just fits, and the +1 in the copy brings the NUL along.
        if (m_path.size() >= sizeof(addr.sun_path))
            return false;
        std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::unlink(m_path.c_str());
        if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener, 1) != 0)
            return false;
        // Blocks until one client connects; the path is then removed so the socket file does not
        // outlive the connection.
        m_fd = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        ::unlink(m_path.c_str());
        return m_fd >= 0;
    }

    bool Read(void* buffer, std::size_t length) override
    {
        auto* p = static_cast<char*>(buffer);
        // Loops until exactly `length` bytes have arrived; an interruption by a signal retries,
        // while an error or end of stream (n == 0, the client closed) fails the whole read.
        for (std::size_t done = 0; done < length;)
        {
            const ssize_t n = ::recv(m_fd, p + done, length - done, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    }

    bool Write(const void* data, std::size_t length) override
    {
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < length;)
        {
            // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
            // that would end the server process.
            const ssize_t n = ::send(m_fd, p + done, length - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    }

    void Close() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void Sleep(int ms) override
    {
        // Splits milliseconds into seconds and nanoseconds, e.g. 1500 ms becomes {1, 500000000};
        // on EINTR nanosleep stores the remaining time back in ts, so the loop sleeps only what is
        // left.
        timespec ts{ms / 1000, (ms % 1000) * 1000000L};
        while (::nanosleep(&ts, &ts) != 0 && errno == EINTR)
        {
        }
    }

private:
    std::string m_path;
    int m_fd = -1;
};
} // namespace

long long NowMs()
{
    // steady_clock is monotonic, so deadlines built on this value do not jump when the wall clock
    // is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Peer::~Peer()
{
    // Only a started child that WaitEnd has not collected is killed, and waitpid then collects it
    // so no zombie is left.
    if (m_pid > 0 && !m_reaped)
    {
        ::kill(pid_t(m_pid), SIGKILL);
        ::waitpid(pid_t(m_pid), nullptr, 0);
    }
}

bool Peer::WaitEnd(int timeoutMs, int& exitCode)
{
    // Polls with WNOHANG every 5 ms instead of blocking, so the wait can stop at the deadline; rc
    // 0 means still running, and a negative rc ends the wait at once.
    const long long deadline = NowMs() + timeoutMs;
    for (;;)
    {
        int status = 0;
        const pid_t rc = ::waitpid(pid_t(m_pid), &status, WNOHANG);
        if (rc == pid_t(m_pid))
        {
            m_reaped = true;
            // A child ended by a signal, such as SIGKILL, gives -1 rather than an exit code.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (rc < 0 || NowMs() >= deadline)
            return false;
        ::usleep(5000);
    }
}

bool Peer::StartPipeServer(const std::string& pipePath, const std::string& scenario)
{
    // The child runs the scenario in a copy of the test program and leaves through _exit, which
    // skips atexit handlers and stdio flushes; its exit code is RunScenario's result.
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        SocketServerEnd end(pipePath);
        ::_exit(RunScenario(end, scenario));
    }
    m_pid = pid;
    return true;
}

InstallEntries::InstallEntries()
{
    // mkdtemp replaces the six X's in place and creates the folder; on failure m_folder stays
    // empty, which Set and the destructor treat as nothing to do.
    char folder[] = "/tmp/kv-install-XXXXXX";
    if (::mkdtemp(folder))
        m_folder = folder;
}

InstallEntries::~InstallEntries()
{
    if (m_folder.empty())
        return;
    // The files go before the folder, because rmdir only removes an empty folder.
    for (const std::string& file : Entries())
        ::unlink(file.c_str());
    ::rmdir(m_folder.c_str());
}

bool InstallEntries::Set(const InstallEntry& machine, const InstallEntry& user)
{
    if (m_folder.empty())
        return false;
    const InstallEntry* both[] = {&machine, &user};
    const std::vector<std::string> files = Entries();
    // Each file is removed first, so an entry marked not present leaves no file from an earlier
    // Set.
    for (int i = 0; i < 2; ++i)
    {
        ::unlink(files[i].c_str());
        if (!both[i]->present)
            continue;
        // A section after the top level: its keys must not count.
        const std::string text =
            "; written by the tests\nInstallLocation=" + both[i]->location + "\n[Other]\nInstallLocation=/wrong/\n";
        FILE* f = std::fopen(files[i].c_str(), "w");
        if (!f)
            return false;
        // Both the byte count and fclose are checked, because buffered data may only fail to be
        // written when the stream is closed.
        const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (std::fclose(f) != 0 || !ok)
            return false;
    }
    return true;
}

bool InstallEntries::SetMachineEntryIn64BitView(const std::string&)
{
    // There is no registry view here; false tells the test to skip that case.
    return false;
}

std::vector<std::string> InstallEntries::Entries() const
{
    // Index 0 is the machine entry and 1 the user entry, the order Set relies on.
    return {m_folder + "/machine.ini", m_folder + "/user.ini"};
}

void SetEnv(const std::string& name, const std::string& value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}

std::string VariableReference(const std::string& name)
{
    // Braced shell form, e.g. HOME gives ${HOME}.
    return "${" + name + "}";
}

char PathSeparator()
{
    return '/';
}

std::string OwnExecutable()
{
    char path[4096];
    // readlink appends no NUL, so the length n builds the string; on failure an empty string comes
    // back.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

bool SystemHasNoUserObjectCount()
{
    // Always true here: only the Windows side has a count of window objects.
    return true;
}

// Creates nothing, so Created() is 0.
OwnWindows::OwnWindows(int) {}

OwnWindows::~OwnWindows() = default;
