#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The server end of a simulator's pipe as the behaviour tests need it, over
// whatever the platform's pipe is (a named pipe on Windows, a stream socket elsewhere).
class ServerEnd
{
public:
    virtual ~ServerEnd() = default;
    // Creates the pipe and waits for the one client.
    virtual bool ListenAndAccept() = 0;
    virtual bool Read(void* buffer, std::size_t length) = 0;
    virtual bool Write(const void* data, std::size_t length) = 0;
    virtual void Close() = 0;
    virtual void Sleep(int ms) = 0;
};

// What a test server does once started; returns the process's exit code.
//   late:MS    creates its pipe MS ms after its start, then echoes one message
//   silent     says nothing until the client has sent a message, then echoes it
//   empty      sends a message of length 0, then echoes one message
//   close      closes its end as soon as the client is there
//   long:N     sends one message of N bytes in several pieces with pauses between
// Every server but "close" then waits for the client to close its end.
int RunScenario(ServerEnd& end, const std::string& scenario);

// The byte at `index` of the long message.
inline unsigned char LongMessageByte(std::size_t index)
{
    return static_cast<unsigned char>(index * 7 + 3);
}
