// The pipe client against the reference simulator started by hand.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/stdpaths.h>

#include "alvordatdatei/devid.h"
#include "ipc/veipc.h"
#include "platform/pipefolder.h"
#include "simfixture.h"
#include "simulation/simprotocol.h"
#include "simulation/torviksimulation.h"

using namespace std::chrono;
using namespace std::chrono_literals;
using simproto::Bytes;

namespace
{
// Fixture that starts simulators without the application's file manager; TearDown kills any still
// running and checks each is gone within 3 s.
class PipeClientTest : public SimTestBase
{
protected:
    void TearDown() override
    {
        for (long pid : m_pids)
        {
            if (wxProcess::Exists(static_cast<int>(pid)))
                wxProcess::Kill(static_cast<int>(pid), wxSIGKILL);
            EXPECT_TRUE(WaitProcessGone(pid, 3s)) << pid;
        }
        SimTestBase::TearDown();
    }

    // Starts the simulator on pipe `name` with `scenario`; the toolkit reaps it.
    long StartSim(const wxString& name, const std::string& scenario)
    {
        // The pipe folder is prepared for the current user before the simulator needs it.
        EXPECT_EQ(platform::PreparePipeFolder(PipeFolder().utf8_string(), platform::CurrentUserId()),
                  platform::PipeFolderStatus::Ok);
        const wxString exe = SimulatorExecutable("Kestrel-Simulator");
        // The command line comes from the same builder the application uses, with a .dat file made
        // for the scenario.
        const platform::CommandLine line = TorvikSimulation::BuildCommandLine(
            exe, name, false, 0, wxGetProcessId(), 0, "DE", MakeDat(name + ".dat", DevKestrel, scenario), "");
        std::vector<wxString> argv;
        for (const platform::CommandItem& item : line)
            argv.push_back(wxString::FromUTF8(item.text));
        // The argument list is null-terminated, as the wchar_t array form of wxExecute requires.
        std::vector<const wchar_t*> args;
        for (const wxString& a : argv)
            args.push_back(a.wc_str());
        args.push_back(nullptr);
        // Started asynchronously with its own wxProcess; the pid is recorded so TearDown can kill
        // it if it is still running.
        const long pid = wxExecute(args.data(), wxEXEC_ASYNC, new wxProcess);
        EXPECT_GT(pid, 0);
        m_pids.push_back(pid);
        return pid;
    }

    // Sends a one-byte command as a message and reads one reply into `reply`; returns false if the
    // write or the read fails, leaving `reply` unchanged.
    static bool Ask(VePipeClient& client, uint8_t cmd, Bytes& reply)
    {
        wxMemoryBuffer buffer(4);
        if (!client.WriteMessage(&cmd, 1) || !client.ReadMessage(buffer))
            return false;
        const auto* p = static_cast<const uint8_t*>(buffer.GetData());
        reply.assign(p, p + buffer.GetDataLen());
        return true;
    }

    std::vector<long> m_pids;
};

// Seconds elapsed since t, as a fraction.
double Since(steady_clock::time_point t)
{
    return duration<double>(steady_clock::now() - t).count();
}
} // namespace

TEST_F(PipeClientTest, WholeProtocolRoundTrip)
{
    const long pid = StartSim("roundtrip", "startup=");
    VePipeClient client;
    ASSERT_TRUE(client.Connect("roundtrip", 10000));

    // Prefilled with one byte, so an empty reply proves it was really assigned.
    Bytes reply{1};
    ASSERT_TRUE(Ask(client, simproto::CmdStartupCheck, reply));
    EXPECT_TRUE(reply.empty()) << "a zero-length reply is a valid message";

    // The buffer starts at 4 bytes and must grow for the whole reply.
    ASSERT_TRUE(Ask(client, simproto::CmdStructure, reply));
    std::vector<simproto::GroupDesc> groups;
    ASSERT_TRUE(simproto::DecodeStructure(reply, groups));
    ASSERT_GE(groups.size(), 4u);

    ASSERT_TRUE(Ask(client, simproto::CmdDescriptions, reply));
    std::vector<simproto::ItemDesc> items;
    // The item count from the structure tells the decoder how many descriptions to expect.
    ASSERT_TRUE(simproto::DecodeDescriptions(reply, simproto::ItemCount(groups), items));
    EXPECT_TRUE(simproto::SimByteReader(reply).Skip(reply.size())) << "no bytes left over";

    std::vector<simproto::GroupLayout> layout;
    size_t at = 0;
    // Builds each group's layout with one vector of room-sensor flags per list; `at` walks the
    // descriptions across all groups and lists, so their order must match the structure's.
    for (const simproto::GroupDesc& g : groups)
    {
        simproto::GroupLayout l{g.id, g.namedLists, g.hasAvailability, g.hasUnitBytes, {}};
        for (const simproto::ListDesc& list : g.lists)
        {
            std::vector<bool> ras;
            for (int i = 0; i < list.itemCount; ++i)
                ras.push_back(items[at++].roomSensor);
            l.itemHasRasMode.push_back(ras);
        }
        layout.push_back(l);
    }

    ASSERT_TRUE(Ask(client, simproto::CmdStatus, reply));
    std::vector<simproto::GroupStatus> status;
    EXPECT_TRUE(simproto::DecodeStatus(reply, groups.size(), status));

    // A change of the first item of the first group comes back in the values.
    simproto::ChangedValue change;
    // Only the group and value are set; the remaining fields keep their defaults, naming the first
    // item.
    change.groupId = groups[0].id;
    change.value = -123;
    const Bytes message = simproto::EncodeChangedValues(layout, {change});
    // The change is sent as a message of its own, with no reply; the values are requested next.
    ASSERT_TRUE(client.WriteMessage(message.data(), static_cast<uint32_t>(message.size())));
    ASSERT_TRUE(Ask(client, simproto::CmdValues, reply));
    std::vector<simproto::ValueRecord> values;
    ASSERT_TRUE(simproto::DecodeValues(reply, layout, values));
    ASSERT_EQ(values.size(), items.size());
    EXPECT_EQ(values[0].value, -123);

    // A second Disconnect must be harmless.
    client.Disconnect();
    client.Disconnect();
    EXPECT_TRUE(WaitProcessGone(pid, 3s)) << "the simulator ends when the pipe closes";
}

TEST_F(PipeClientTest, FaultyReplies)
{
    // A simulator fault per case, with the expected result and the time window the failing read
    // must take.
    struct Case
    {
        const char* scenario;
        uint8_t cmd;
        bool readOk;
        double minSeconds;
        double maxSeconds;
        const char* why;
    } cases[] = {
        {"partial_from=0x12", simproto::CmdStartupCheck, false, 0.9, 3.0, "half a message fails the read"},
        {"huge_from=0x12", simproto::CmdStartupCheck, false, 0.0, 0.5, "a garbage length fails at once"},
        {"mute_from=0x12", simproto::CmdStartupCheck, false, 0.9, 3.0, "no answer: fails after its second"},
        {"exit_after_ms=300", simproto::CmdStartupCheck, false, 0.0, 2.0, "the simulator went away"},
    };
    // A fresh pipe name for each case, as earlier simulators may still run.
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const wxString name = wxString::Format("faulty%d", n++);
        StartSim(name, c.scenario);
        VePipeClient client;
        ASSERT_TRUE(client.Connect(name, 10000));
        // For the exit scenario, waits until the process is gone before asking.
        if (std::string(c.scenario).rfind("exit_after", 0) == 0)
            PumpUntil([&] { return !wxProcess::Exists(static_cast<int>(m_pids.back())); }, 3s);
        Bytes reply;
        const auto t0 = steady_clock::now();
        EXPECT_EQ(Ask(client, c.cmd, reply), c.readOk);
        EXPECT_GE(Since(t0), c.minSeconds);
        EXPECT_LE(Since(t0), c.maxSeconds);
        // The connection stays open after a failed read; closing it is up to the caller.
        EXPECT_TRUE(client.IsConnected()) << "a failed read leaves the connection to the caller";
    }
}

TEST_F(PipeClientTest, ShortAndWrongLengthRepliesFailToDecode)
{
    // Two scenario settings, one per line.
    StartSim("short", "short_replies=1\nstatus_length=3");
    VePipeClient client;
    ASSERT_TRUE(client.Connect("short", 10000));
    Bytes reply;
    ASSERT_TRUE(Ask(client, simproto::CmdStructure, reply));
    std::vector<simproto::GroupDesc> groups;
    EXPECT_FALSE(simproto::DecodeStructure(reply, groups)) << "the closing zero is missing";
    ASSERT_TRUE(Ask(client, simproto::CmdStatus, reply));
    std::vector<simproto::GroupStatus> status;
    // The status reply is exactly the 3 bytes the scenario asked for.
    EXPECT_EQ(reply.size(), 3u);
    EXPECT_FALSE(simproto::DecodeStatus(reply, groups.size(), status));
}

TEST_F(PipeClientTest, ServerEndOfAnotherUserIsRefused)
{
    if (!PipePeersHaveUserIds())
        GTEST_SKIP() << "pipes here have no numeric user ids; the server end may only identify the client";
    const long pid = StartSim("foreign", "");
    VePipeClient client;
    // The expected uid differs from the real server's, so the check fails and Connect gives up
    // within 500 ms.
    client.SetExpectedPeerUid(platform::CurrentUserId() + 1);
    EXPECT_FALSE(client.Connect("foreign", 500));
    EXPECT_FALSE(client.IsConnected());
    // It took us for its client and we hung up: it ends.
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
}

TEST_F(PipeClientTest, RealServerEndOfAnotherUserIsRefused)
{
    if (!PipePeersHaveUserIds())
        GTEST_SKIP() << "pipes here have no numeric user ids; the server end may only identify the client";
    if (platform::CurrentUserId() != 0)
        GTEST_SKIP() << "only root can run the simulator under another user";
    // The simulator listens under the user id named in the scenario.
    const long pid = StartSim("stranger", "listen_as_uid=65534");
    VePipeClient client;
    EXPECT_FALSE(client.Connect("stranger", 1500));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(WaitProcessGone(pid, 3s));
}

TEST_F(PipeClientTest, AbortEndsAWaitingConnectAtOnce)
{
    // No simulator listens on the pipe name used here; Connect would wait up to 10 s.
    VePipeClient client;
    const auto t0 = steady_clock::now();
    std::thread aborter(
        [&]
        {
            std::this_thread::sleep_for(200ms);
            // Abort, called from another thread after 200 ms, must end the waiting Connect.
            client.Abort();
        });
    EXPECT_FALSE(client.Connect("nobody-here", 10000));
    // Joined before the time check, so the thread cannot outlive the client.
    aborter.join();
    EXPECT_LT(Since(t0), 2.0);
}
