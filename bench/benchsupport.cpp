/*
 * Shared helpers for the benchmarks: a smoke flag that shrinks iteration counts and sizes, one
 * temporary folder per run, scenario dat files with the reference simulator's log beside them,
 * event pumping with a deadline, resident memory and median counters. RawSimulator spawns the
 * simulator with a dat file and connects to its Unix socket in the pipe folder. It then exchanges
 * frames whose replies begin with a four-byte little-endian length. On destruction it closes the
 * socket and reaps the process.
 */
#include "benchsupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "datfile.h"
#include "platform/pipefolder.h"

extern char** environ;

namespace bench
{
bool g_smoke = false;

int Iterations(int full)
{
    return g_smoke ? 1 : full;
}

std::vector<int> Sizes()
{
    return g_smoke ? std::vector<int>{16} : std::vector<int>{16, 64, 255};
}

const wxString& WorkDir()
{
    // Made once, on the first call; mkdtemp replaces the XXXXXX, and if it fails the folder falls
    // back to /tmp.
    static const wxString dir = []
    {
        char pattern[] = "/tmp/kalvano-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return wxString::FromUTF8(made ? made : "/tmp");
    }();
    return dir;
}

wxString WriteDat(const wxString& name, const std::string& scenario)
{
    DatFileSpec contents;
    contents.canNode = "5";
    contents.info1 = "Bench";
    contents.info2 = "B1.00";
    contents.skipped = "Frei:";
    contents.data = scenario + "\n";
    contents.padChar = '\n'; // the reference simulator reads the data part as its scenario
    const std::string bytes = BuildDatFile(contents);
    const wxString path = WorkDir() + "/" + name;
    std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << bytes;
    // A log left by an earlier run with the same name is removed, so LogStamp reads only stamps
    // this scenario writes.
    if (wxFileExists(path + ".refsim.log"))
        wxRemoveFile(path + ".refsim.log");
    return path;
}

// Takes the first line that starts with the key and a space: for key "recv", the line "recv 12345"
// gives 12345. It gives -1 if no line matches or the log is missing.
long long LogStamp(const wxString& datPath, const std::string& key)
{
    std::ifstream in((datPath + ".refsim.log").utf8_string());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + " ", 0) == 0)
            return std::atoll(line.c_str() + key.size() + 1);
    return -1;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is checked before each wait, so one already true returns at once; Yield(true)
    // lets pending toolkit events run meanwhile.
    while (!done())
    {
        if (Clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

long long RssBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        // The second field of statm is resident pages; an unreadable file gives 0 bytes.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<long long>(resident) * ::sysconf(_SC_PAGESIZE);
}

void ReportRatio(benchmark::State& state, const std::vector<double>& kalvano, const std::vector<double>& limit)
{
    const double k = Median(kalvano);
    const double l = Median(limit);
    state.counters["kalvano_us"] = k;
    state.counters["limit_us"] = l;
    // An empty limit list has median 0, and then the ratio is reported as 0 instead of dividing.
    state.counters["ratio"] = l > 0 ? k / l : 0;
}

RawSimulator::RawSimulator(const wxString& datPath)
{
    const std::string dir = platform::PipeFolderPath();
    // Each failure below returns early and leaves the object without a connection.
    if (platform::PreparePipeFolder(dir, platform::CurrentUserId()) != platform::PipeFolderStatus::Ok)
        return;
    static int counter = 0;
    // The process id and a counter give each simulator of this run its own server name.
    const std::string name = "raw-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const std::string exe =
        (wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/sim/Kestrel-Simulator").utf8_string();
    const std::string dat = datPath.utf8_string();
    const std::string self = std::to_string(::getpid());
    std::vector<std::string> args = {exe, "ServerNr", name, "IPC-V",    "3", "NoGUI", "*NoInp", "Model",
                                     "0", "ProcID",   self, "*ParWndH", "0", "*DE",   dat,      ""};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return;
    m_pid = pid;

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = platform::PipePath(dir, name);
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The socket appears only once the simulator listens, so connecting is retried every
    // millisecond for up to ten seconds.
    while (Clock::now() < deadline)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        {
            m_fd = fd;
            return;
        }
        ::close(fd);
        ::usleep(1000);
    }
}

RawSimulator::~RawSimulator()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_pid > 0)
    {
        // Its pipe closed, it ends by itself; a stuck one is not left behind.
        for (int i = 0; i < 2000; ++i)
        {
            // This polls for about two seconds (2000 × 1 ms); any nonzero result, a reaped child
            // or an error, ends the wait.
            if (::waitpid(pid_t(m_pid), nullptr, WNOHANG) != 0)
                return;
            ::usleep(1000);
        }
        ::kill(pid_t(m_pid), SIGKILL);
        ::waitpid(pid_t(m_pid), nullptr, 0);
    }
}

bool RawSimulator::RoundTrip(const std::vector<unsigned char>& frame, std::vector<unsigned char>& reply)
{
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and a short send counts as failure.
    if (::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size()))
        return false;
    auto readAll = [this](unsigned char* p, std::size_t n)
    {
        while (n > 0)
        {
            // recv may return fewer bytes than asked, so this loops; a closed peer (0) or an error
            // fails the whole read.
            const ssize_t got = ::recv(m_fd, p, n, 0);
            if (got <= 0)
                return false;
            p += got;
            n -= std::size_t(got);
        }
        return true;
    };
    unsigned char prefix[4];
    if (!readAll(prefix, 4))
        return false;
    // Little-endian: the prefix bytes 10 00 00 00 give a length of 16.
    const uint32_t length =
        uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24;
    reply.resize(length);
    return readAll(reply.data(), length);
}
} // namespace bench
