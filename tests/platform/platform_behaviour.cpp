// Behaviour of the platform layer, the same cases on every platform: run
// against the POSIX side natively and against the Windows side under Wine.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "peers.h"
#include "scenarios.h"
#include "platform/childprocess.h"
#include "platform/filereplace.h"
#include "platform/installlocation.h"
#include "platform/pipefolder.h"
#include "platform/pipesocket.h"
#include "platform/processstate.h"
#include "platform/userobjects.h"
#include "platform/windowclose.h"

namespace
{
int g_passed = 0;
int g_failed = 0;
std::string g_case;

void Check(bool ok, const char* what, int line)
{
    if (ok)
    {
        ++g_passed;
        return;
    }
    ++g_failed;
    std::printf("FAILED [%s] line %d: %s\n", g_case.c_str(), line, what);
    std::fflush(stdout);
}

#define CHECK(cond) Check((cond), #cond, __LINE__)

using IoResult = platform::PipeSocket::IoResult;
using ConnectResult = platform::PipeSocket::ConnectResult;

// Generous for a loaded machine, far below the waits the faults would cause.
constexpr int ChunkMs = 1000;
constexpr int PeerStartMs = 10000;

std::string NewPipePath()
{
    static int counter = 0;
    const std::string dir = platform::PipeFolderPath();
    platform::PreparePipeFolder(dir, platform::CurrentUserId());
    return platform::PipePath(dir, "kv-behaviour-" + std::to_string(platform::CurrentProcessId()) + "-" +
                                       std::to_string(++counter));
}

// Connects as the program does, retrying while the pipe is not there yet.
// `firstResult` receives the result of the first attempt.
bool ConnectWithin(platform::PipeSocket& socket, const std::string& path, int timeoutMs,
                   ConnectResult* firstResult = nullptr)
{
    const long long deadline = NowMs() + timeoutMs;
    bool first = true;
    for (;;)
    {
        const ConnectResult rc = socket.Connect(path, platform::CurrentUserId());
        if (first && firstResult)
            *firstResult = rc;
        first = false;
        if (rc == ConnectResult::Connected)
            return true;
        if (NowMs() >= deadline)
            return false;
        platform::SleepMs(20);
    }
}

bool WriteMessage(platform::PipeSocket& socket, const std::string& payload)
{
    const uint32_t n = uint32_t(payload.size());
    const unsigned char prefix[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                     static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    return socket.WriteAll(prefix, 4, ChunkMs) == IoResult::Ok &&
           socket.WriteAll(payload.data(), payload.size(), ChunkMs) == IoResult::Ok;
}

bool ReadLength(platform::PipeSocket& socket, uint32_t& length)
{
    unsigned char prefix[4];
    if (socket.ReadAll(prefix, 4, ChunkMs) != IoResult::Ok)
        return false;
    length = uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24;
    return true;
}

bool ReadMessage(platform::PipeSocket& socket, std::string& payload)
{
    uint32_t length = 0;
    if (!ReadLength(socket, length) || length > (1u << 24))
        return false;
    payload.assign(length, '\0');
    return socket.ReadAll(&payload[0], length, ChunkMs) == IoResult::Ok;
}

// Closes our end and expects the server to end cleanly.
void ExpectServerEnds(platform::PipeSocket& socket, Peer& server)
{
    socket.Close();
    CHECK(!socket.IsOpen());
    int code = -1;
    CHECK(server.WaitEnd(PeerStartMs, code));
    CHECK(code == 0);
}

void PipeCreatedLate()
{
    g_case = "pipe created late";
    const std::string path = NewPipePath();
    Peer server;
    CHECK(server.StartPipeServer(path, "late:300"));
    platform::PipeSocket socket;
    ConnectResult first = ConnectResult::Connected;
    CHECK(ConnectWithin(socket, path, PeerStartMs, &first));
    CHECK(first == ConnectResult::NotThere);
    CHECK(socket.IsOpen());
    std::string echo;
    CHECK(WriteMessage(socket, "hello"));
    CHECK(ReadMessage(socket, echo));
    CHECK(echo == "hello");
    ExpectServerEnds(socket, server);
}

void NoPipeAtAll()
{
    g_case = "no pipe";
    platform::PipeSocket socket;
    CHECK(socket.Connect(NewPipePath(), platform::CurrentUserId()) == ConnectResult::NotThere);
    CHECK(!socket.IsOpen());
    char byte;
    CHECK(socket.ReadAll(&byte, 1, ChunkMs) == IoResult::Failed);
    CHECK(socket.WriteAll("x", 1, ChunkMs) == IoResult::Failed);
}

// A read that gets nothing gives up after its wait; the withdrawn read takes
// nothing from the stream, so the connection goes on working.
void SilentServer()
{
    g_case = "silent server";
    const std::string path = NewPipePath();
    Peer server;
    CHECK(server.StartPipeServer(path, "silent"));
    platform::PipeSocket socket;
    CHECK(ConnectWithin(socket, path, PeerStartMs));

    unsigned char prefix[4];
    const long long start = NowMs();
    CHECK(socket.ReadAll(prefix, 4, ChunkMs) == IoResult::Failed);
    const long long took = NowMs() - start;
    std::printf("  silent read gave up after %lld ms\n", took);
    CHECK(took >= ChunkMs - 50);
    CHECK(took < ChunkMs + 1500);
    CHECK(socket.IsOpen());

    std::string echo;
    CHECK(WriteMessage(socket, "wake up"));
    CHECK(ReadMessage(socket, echo));
    CHECK(echo == "wake up");
    ExpectServerEnds(socket, server);
}

void EmptyReply()
{
    g_case = "reply of length 0";
    const std::string path = NewPipePath();
    Peer server;
    CHECK(server.StartPipeServer(path, "empty"));
    platform::PipeSocket socket;
    CHECK(ConnectWithin(socket, path, PeerStartMs));

    uint32_t length = 99;
    CHECK(ReadLength(socket, length));
    CHECK(length == 0);
    // The server sends nothing more until it hears from us: reading the empty
    // payload must not wait for data.
    char unused = 0;
    const long long start = NowMs();
    CHECK(socket.ReadAll(&unused, 0, ChunkMs) == IoResult::Ok);
    CHECK(NowMs() - start < ChunkMs / 2);

    std::string echo;
    CHECK(WriteMessage(socket, "after the empty one"));
    CHECK(ReadMessage(socket, echo));
    CHECK(echo == "after the empty one");
    ExpectServerEnds(socket, server);
}

void ServerClosesItsEnd()
{
    g_case = "server closes its end";
    const std::string path = NewPipePath();
    Peer server;
    CHECK(server.StartPipeServer(path, "close"));
    platform::PipeSocket socket;
    CHECK(ConnectWithin(socket, path, PeerStartMs));
    int code = -1;
    CHECK(server.WaitEnd(PeerStartMs, code));

    unsigned char prefix[4];
    const long long start = NowMs();
    CHECK(socket.ReadAll(prefix, 4, ChunkMs) == IoResult::Failed);
    CHECK(NowMs() - start < ChunkMs / 2);
    CHECK(socket.WriteAll("abcd", 4, ChunkMs) == IoResult::Failed);
    socket.Close();
}

void LongReplyInPieces()
{
    g_case = "long reply in pieces";
    const std::size_t length = 300000;
    const std::string path = NewPipePath();
    Peer server;
    CHECK(server.StartPipeServer(path, "long:" + std::to_string(length)));
    platform::PipeSocket socket;
    CHECK(ConnectWithin(socket, path, PeerStartMs));

    uint32_t announced = 0;
    CHECK(ReadLength(socket, announced));
    CHECK(announced == length);
    std::vector<unsigned char> payload(length, 0);
    CHECK(socket.ReadAll(payload.data(), length, ChunkMs) == IoResult::Ok);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < length; ++i)
        wrong += payload[i] != LongMessageByte(i);
    CHECK(wrong == 0);
    ExpectServerEnds(socket, server);
}

// Abort from another thread ends a waiting read at once, whether it comes
// before the read has started or while it waits.
void AbortFromAnotherThread()
{
    g_case = "abort";
    const std::string path = NewPipePath();
    Peer server;
    CHECK(server.StartPipeServer(path, "silent"));
    platform::PipeSocket socket;
    CHECK(ConnectWithin(socket, path, PeerStartMs));

    std::thread aborter([&socket] { socket.Abort(); });
    unsigned char prefix[4];
    const long long start = NowMs();
    CHECK(socket.ReadAll(prefix, 4, ChunkMs) == IoResult::Failed);
    aborter.join();
    CHECK(socket.ReadAll(prefix, 4, ChunkMs) == IoResult::Failed);
    CHECK(NowMs() - start < ChunkMs / 2);
    socket.Close();
    int code = -1;
    CHECK(server.WaitEnd(PeerStartMs, code));
}

// The child side of "child process": ends with the code given by the second
// argument once the file named by the first exists (after 60 s at the latest).
int WaitForFile(char** argv)
{
    const std::filesystem::path file = std::filesystem::u8path(argv[2]);
    for (int i = 0; i < 6000 && !std::filesystem::exists(file); ++i)
        platform::SleepMs(10);
    return std::atoi(argv[3]);
}

// Waits, with a bound, until the child has ended.
bool EndsWithin(platform::ChildProcess& child, int timeoutMs, int& code)
{
    const long long deadline = NowMs() + timeoutMs;
    while (!child.HasEnded(code) && NowMs() < deadline)
        platform::SleepMs(10);
    return child.HasEnded(code);
}

void ChildProcess()
{
    g_case = "child process";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kv-child-" + std::to_string(platform::CurrentProcessId()));
    fs::remove_all(dir);
    CHECK(fs::create_directory(dir));
    const std::string go = (dir / "go").u8string();

    int error = 0;
    const auto child = platform::StartProcess({{OwnExecutable(), true}, {"--wait-for-file"}, {go, true}, {"5"}}, error);
    CHECK(child != nullptr);
    if (!child)
        return;
    CHECK(child->Id() > 0 && child->Id() != platform::CurrentProcessId());
    int code = -1;
    CHECK(!child->HasEnded(code));
    std::ofstream(fs::u8path(go)).close();
    CHECK(EndsWithin(*child, PeerStartMs, code));
    CHECK(code == 5);
    // Collected once, it keeps its answer: nothing is looked up by its id again.
    code = -1;
    CHECK(child->HasEnded(code) && code == 5);
    child->Kill(); // a process that has ended is left alone
    CHECK(child->HasEnded(code) && code == 5);

    g_case = "child process: killed";
    fs::remove(fs::u8path(go));
    const auto stuck = platform::StartProcess({{OwnExecutable(), true}, {"--wait-for-file"}, {go, true}, {"0"}}, error);
    CHECK(stuck != nullptr);
    if (!stuck)
        return;
    CHECK(!stuck->HasEnded());
    stuck->Kill();
    CHECK(EndsWithin(*stuck, PeerStartMs, code));
    CHECK(code != 0);
    fs::remove_all(dir);
}

// The child side of "process start": writes the command line as the system
// handed it over and then its arguments, one per line, to the file named by
// the first one and ends with the code given by the second.
int EchoArguments(int argc, char** argv)
{
    const std::vector<std::string> args = platform::CurrentProcessArguments(argc, argv);
    std::ofstream out(std::filesystem::u8path(args[2]), std::ios::binary);
    out << platform::RawCommandLine() << "\n";
    for (size_t i = 4; i < args.size(); ++i)
        out << args[i] << "\n";
    return std::atoi(args[3].c_str());
}

// A wait for a started process's end: bounded while it runs, true once it
// has ended, from any thread.
void ProcessEnd()
{
    g_case = "process end";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kv-end-" + std::to_string(platform::CurrentProcessId()));
    fs::remove_all(dir);
    CHECK(fs::create_directory(dir));
    const std::string go = (dir / "go").u8string();

    int error = 0;
    const auto child = platform::StartProcess({{OwnExecutable(), true}, {"--wait-for-file"}, {go, true}, {"7"}}, error);
    CHECK(child != nullptr);
    if (!child)
        return;
    CHECK(!child->AwaitEnd(0));
    const long long before = NowMs();
    CHECK(!child->AwaitEnd(50));
    CHECK(NowMs() - before >= 45); // the bound is waited out while the process runs

    // From another thread too, as a session's worker waits.
    bool seenThere = false;
    std::thread other([&] { seenThere = child->AwaitEnd(PeerStartMs); });
    std::ofstream(fs::u8path(go)).close();
    CHECK(child->AwaitEnd(PeerStartMs));
    other.join();
    CHECK(seenThere);
    int code = -1;
    CHECK(child->HasEnded(code) && code == 7);
    CHECK(child->AwaitEnd(0)); // and stays ended
    fs::remove_all(dir);
}

void ProcessStart()
{
    g_case = "process start";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kv-start-" + std::to_string(platform::CurrentProcessId()));
    fs::remove_all(dir);
    CHECK(fs::create_directory(dir));

    // What cannot be run is reported by the start itself.
    int error = 0;
    const std::string missing = (dir / "Kestrel-Simulator").u8string();
    CHECK(platform::StartProcess({{missing, true}, {"ServerNr"}, {"1"}}, error) == nullptr);
    CHECK(error != 0);
    {
        std::ofstream notAProgram(fs::u8path(missing));
        notAProgram << "data";
    }
    fs::permissions(fs::u8path(missing), fs::perms::owner_read | fs::perms::owner_write);
    error = 0;
    CHECK(platform::StartProcess({{missing, true}}, error) == nullptr);
    CHECK(error != 0);

    // Every item arrives unchanged: blanks, quotes, backslashes, an empty one,
    // letters of no legacy code page. Where the program gets one line of text
    // (Windows) paths stand in quotes whatever they hold.
    const std::string echo = (dir / "echo.txt").u8string();
    const platform::CommandLine items = {
        {"C:\\Program Files\\x y\\", true},
        {"a \"quoted\" word"},
        {"", true},
        {"*DE"},
        {"back\\\\"},
        {"Z:\\Prüfstand-Łódź\\kessel.dat", true},
        {"*NoInp", false, 2},
        {"Σταθμός Стенд"},
        {"Anlage", true},
    };
    const std::string expectedTail = " \"C:\\Program Files\\x y\\\\\" \"a \\\"quoted\\\" word\" \"\" *DE back\\\\ "
                                     "\"Z:\\Prüfstand-Łódź\\kessel.dat\"  *NoInp \"Σταθμός Стенд\" \"Anlage\"";
    platform::CommandLine line = {{OwnExecutable(), true}, {"--echo-arguments"}, {echo, true}, {"7"}};
    line.insert(line.end(), items.begin(), items.end());
    const auto child = platform::StartProcess(line, error);
    CHECK(child != nullptr);
    if (!child)
        return;
    int code = -1;
    CHECK(EndsWithin(*child, PeerStartMs, code));
    CHECK(code == 7);
    std::ifstream in(fs::u8path(echo), std::ios::binary);
    std::string raw;
    std::getline(in, raw);
    std::vector<std::string> got;
    for (std::string arg; std::getline(in, arg);)
        got.push_back(arg);
    std::vector<std::string> expected;
    for (const platform::CommandItem& item : items)
        expected.push_back(item.text);
    CHECK(got == expected);
    if (!raw.empty())
    {
        const std::string head = "\"" + OwnExecutable() + "\" --echo-arguments \"" + echo + "\" 7";
        if (raw != head + expectedTail)
            std::printf("  command line: %s\n  expected:     %s\n", raw.c_str(), (head + expectedTail).c_str());
        CHECK(raw == head + expectedTail);
    }
    in.close();
    fs::remove_all(dir);
}

void InstallLocation()
{
    g_case = "install location";
    InstallEntries entries;
    SetEnv("KV_BEHAVIOUR_ROOT", "ROOT");
    const char sep = PathSeparator();
    const std::string machine = std::string("machine") + sep;
    const std::string user = std::string("user") + sep;
    struct Case
    {
        const char* what;
        InstallEntry machine;
        InstallEntry user;
        std::string expected;
    };
    const Case cases[] = {
        {"neither entry", {false, ""}, {false, ""}, ""},
        {"machine entry only", {true, machine}, {false, ""}, machine},
        {"user entry only", {false, ""}, {true, user}, user},
        {"machine entry wins", {true, machine}, {true, user}, machine},
        {"empty machine value", {true, ""}, {true, user}, user},
        {"both empty", {true, ""}, {true, ""}, ""},
        {"expanded",
         {true, VariableReference("KV_BEHAVIOUR_ROOT") + sep + "sim" + sep, true},
         {false, ""},
         std::string("ROOT") + sep + "sim" + sep},
        {"unknown variable kept",
         {true, VariableReference("KV_BEHAVIOUR_UNSET") + sep, true},
         {false, ""},
         VariableReference("KV_BEHAVIOUR_UNSET") + sep},
    };
    for (const Case& c : cases)
    {
        g_case = std::string("install location: ") + c.what;
        CHECK(entries.Set(c.machine, c.user));
        CHECK(platform::ReadInstallLocation(entries.Entries()) == c.expected);
    }

    g_case = "install location: 32-bit view";
    if (entries.SetMachineEntryIn64BitView(machine))
        CHECK(platform::ReadInstallLocation(entries.Entries()).empty());
}

#ifdef _WIN32
// On X11 the toolkit's own tests open the windows to close.
bool WaitForWindows(const Peer& peer, int count)
{
    const long long deadline = NowMs() + PeerStartMs;
    while (peer.WindowCount() < count && NowMs() < deadline)
        platform::SleepMs(20);
    return peer.WindowCount() >= count;
}

// The peer counts its windows before the system lists them with their titles.
bool WaitUntilListed(const Peer& peer, const std::string& titlePart)
{
    const long long deadline = NowMs() + PeerStartMs;
    while (!platform::HasProcessWindow(peer.Pid(), titlePart) && NowMs() < deadline)
        platform::SleepMs(20);
    return platform::HasProcessWindow(peer.Pid(), titlePart);
}

void WindowClose()
{
    g_case = "window close";
    int code = -1;
    {
        // Only the title's first 80 characters count.
        Peer peer;
        CHECK(peer.StartWindows({std::string(75, 'x') + " Kestrel-Simulator"}));
        CHECK(WaitForWindows(peer, 1));
        CHECK(WaitUntilListed(peer, "xxx Kes"));
        CHECK(!platform::CloseProcessWindow(peer.Pid(), "Simulator"));
        CHECK(!peer.WaitEnd(0, code));
        CHECK(platform::CloseProcessWindow(peer.Pid(), "xxx Kes"));
        CHECK(peer.WaitEnd(PeerStartMs, code));
        CHECK(code == 1);
    }
    {
        Peer peer;
        CHECK(peer.StartWindows({"Kestrel Tools", "Kestrel-Simulator Visualisation", "Other"}));
        CHECK(WaitForWindows(peer, 3));
        CHECK(WaitUntilListed(peer, "Other") && WaitUntilListed(peer, "Simulator Visualisation"));
        CHECK(!platform::CloseProcessWindow(peer.Pid(), "No such title"));
        CHECK(!platform::CloseProcessWindow(platform::CurrentProcessId(), "Simulator"));
        CHECK(!peer.WaitEnd(0, code));
        CHECK(platform::CloseProcessWindow(peer.Pid(), "Simulator"));
        const long long start = NowMs();
        CHECK(peer.WaitEnd(PeerStartMs, code));
        std::printf("  window closed, process ended after %lld ms\n", NowMs() - start);
        CHECK(code == 2); // the window whose title matched
    }
}
#endif

// The settings file is replaced as a whole or not at all.
void FileReplace()
{
    g_case = "file replace";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kv-replace-" + std::to_string(platform::CurrentProcessId()));
    fs::remove_all(dir);
    CHECK(fs::create_directory(dir));
    const std::string file = (dir / "Kalvano.ini").u8string();
    auto content = [](const std::string& path)
    {
        std::ifstream in(fs::u8path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    const std::string binary("first\r\nline\0with nul\n", 21);
    CHECK(platform::ReplaceFileContents(file, binary) == 0); // a new file
    CHECK(content(file) == binary);
    CHECK(platform::ReplaceFileContents(file, "second") == 0); // an existing one
    CHECK(content(file) == "second");
    CHECK(platform::ReplaceFileContents(file, "") == 0);
    CHECK(content(file).empty());
    CHECK(platform::ReplaceFileContents((dir / "missing" / "Kalvano.ini").u8string(), "x") != 0);

    // A write-protected file stays as it is, whoever runs the program.
    CHECK(platform::ReplaceFileContents(file, "kept") == 0);
    fs::permissions(fs::u8path(file), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    CHECK(platform::ReplaceFileContents(file, "lost") != 0);
    CHECK(content(file) == "kept");
    fs::permissions(fs::u8path(file), fs::perms::owner_write, fs::perm_options::add);

    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        entries += entry.path().filename() == "Kalvano.ini" ? 0 : 1;
    CHECK(entries == 0); // no temporary file is left behind
    fs::remove_all(dir);
}

void UserObjects()
{
    g_case = "user objects";
    const int count = platform::UserObjectCount();
    std::printf("  USER objects: %d\n", count);
    if (count == -1)
    {
        // Unknown only where the system really keeps no count.
        CHECK(SystemHasNoUserObjectCount());
        return;
    }
    CHECK(!SystemHasNoUserObjectCount());
    OwnWindows windows(5);
    CHECK(windows.Created() == 5);
    CHECK(platform::UserObjectCount() >= count + 5);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--echo-arguments") == 0)
        return EchoArguments(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--wait-for-file") == 0)
        return WaitForFile(argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const struct
    {
        const char* name;
        void (*run)();
    } tests[] = {
        {"pipe created late", PipeCreatedLate},
        {"no pipe", NoPipeAtAll},
        {"silent server", SilentServer},
        {"reply of length 0", EmptyReply},
        {"server closes its end", ServerClosesItsEnd},
        {"long reply in pieces", LongReplyInPieces},
        {"abort", AbortFromAnotherThread},
        {"child process", ChildProcess},
        {"process start", ProcessStart},
        {"process end", ProcessEnd},
        {"install location", InstallLocation},
#ifdef _WIN32
        {"window close", WindowClose},
#endif
        {"file replace", FileReplace},
        {"user objects", UserObjects},
    };
    for (const auto& t : tests)
    {
        std::printf("%s\n", t.name);
        t.run();
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
