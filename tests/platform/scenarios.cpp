/*
 * Runs test servers that talk in length-prefixed messages over a ServerEnd. Each message is a
 * 4-byte little-endian length followed by that many bytes. RunScenario splits the scenario text
 * into a kind and a numeric argument, accepts the one client, then echoes a message, sends an
 * empty or a long message, or closes at once. Finish waits until the client closes its end before
 * closing its own. Exit codes are 0 on success, 2 when accepting fails (3 for "late"), 3 when
 * reading or writing fails and 4 for an unknown kind.
 */
#include "scenarios.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Low byte first: a length of 300 (0x12C) goes out as the bytes 2C 01 00 00.
bool WriteLength(ServerEnd& end, uint32_t length)
{
    const unsigned char prefix[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                     static_cast<unsigned char>(length >> 16),
                                     static_cast<unsigned char>(length >> 24)};
    return end.Write(prefix, sizeof prefix);
}

bool EchoOneMessage(ServerEnd& end)
{
    unsigned char prefix[4];
    if (!end.Read(prefix, sizeof prefix))
        return false;
    const uint32_t length =
        uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24;
    std::vector<unsigned char> payload(length);
    // A length of 0 skips the payload read, and the reply is then only the 4-byte prefix.
    if (length > 0 && !end.Read(payload.data(), length))
        return false;
    return WriteLength(end, length) && (length == 0 || end.Write(payload.data(), length));
}

void WaitForClientToClose(ServerEnd& end)
{
    unsigned char byte;
    // A failed Read is taken as the client having closed its end, which ends the wait.
    while (end.Read(&byte, 1))
    {
    }
}

int Finish(ServerEnd& end, bool ok)
{
    if (ok)
        WaitForClientToClose(end);
    end.Close();
    return ok ? 0 : 3;
}
} // namespace

int RunScenario(ServerEnd& end, const std::string& scenario)
{
    const std::string::size_type colon = scenario.find(':');
    const std::string kind = scenario.substr(0, colon);
    // Without a colon the argument is 0; strtol also gives 0 when the text after the colon is not
    // a number.
    const long arg = colon == std::string::npos ? 0 : std::strtol(scenario.c_str() + colon + 1, nullptr, 10);

    if (kind == "late")
    {
        // The delay comes before the pipe exists, so the client has to keep trying to connect
        // until it appears.
        end.Sleep(int(arg));
        return Finish(end, end.ListenAndAccept() && EchoOneMessage(end));
    }
    if (!end.ListenAndAccept())
        return 2;
    if (kind == "silent")
        return Finish(end, EchoOneMessage(end));
    if (kind == "empty")
        return Finish(end, WriteLength(end, 0) && EchoOneMessage(end));
    if (kind == "close")
    {
        // Returns without waiting for the client, so the client sees its peer go away right after
        // connecting.
        end.Close();
        return 0;
    }
    if (kind == "long")
    {
        const std::size_t length = std::size_t(arg);
        std::vector<unsigned char> payload(length);
        for (std::size_t i = 0; i < length; ++i)
            payload[i] = LongMessageByte(i);
        bool ok = WriteLength(end, uint32_t(length));
        // The +1 keeps the piece size above zero below 8 bytes. For N=100 the piece is 13, giving
        // seven writes of 13 and one of 9. For N=0 the loop never runs and only the prefix is
        // sent.
        const std::size_t piece = length / 8 + 1;
        for (std::size_t done = 0; ok && done < length; done += piece)
        {
            ok = end.Write(payload.data() + done, std::min(piece, length - done));
            end.Sleep(20); // let the client see the message in pieces
        }
        return Finish(end, ok);
    }
    return 4;
}
