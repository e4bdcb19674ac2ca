/*
 * Checks the pipe client's connect schedule, which fills pause and attempts from one number, and
 * that an unconnected client refuses reads and writes and survives repeated Disconnect calls.
 */
#include <gtest/gtest.h>
#include <wx/buffer.h>

#include "ipc/veipc.h"

TEST(PipeClient, ConnectScheduleAndIdleClient)
{
    int pause = 0;
    int attempts = 0;
    VePipeClient::ConnectSchedule(10000, pause, attempts);
    EXPECT_EQ(pause, 20);
    EXPECT_EQ(attempts, 478);
    VePipeClient::ConnectSchedule(10, pause, attempts);
    EXPECT_EQ(pause, 10);
    EXPECT_EQ(attempts, 2);

    VePipeClient client;
    wxMemoryBuffer buffer;
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.ReadMessage(buffer));
    EXPECT_FALSE(client.WriteMessage("x", 1));
    client.Disconnect();
    client.Disconnect();
}
