// Asks a top-level window of a process to close, as a window manager's close
// button does (WM_DELETE_WINDOW); for scripts that drive the program from
// outside.   close_window PID TITLE-PART
#include <cstdio>
#include <cstdlib>

#include "platform/windowclose.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: close_window PID TITLE-PART\n");
        return 2;
    }
    if (!platform::CloseProcessWindow(std::atol(argv[1]), argv[2]))
    {
        std::fprintf(stderr, "close_window: process %s shows no window titled like \"%s\"\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
