/*
 * Takes the process's arguments from the system's wide command line rather than from main(),
 * splitting it with CommandLineToArgvW and converting each element to UTF-8. RunEntry hands the
 * split wide vector to the toolkit instead, and falls back to main()'s narrow arguments only when
 * splitting fails.
 */
#include "platform/processstate.h"
#include "platform/widestring_win32.h"

#include <windows.h>

#include <shellapi.h>

namespace platform
{
long CurrentProcessId()
{
    return long(GetCurrentProcessId());
}

std::vector<std::string> CurrentProcessArguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // When splitting fails the result is empty; main()'s vector is not used as a fallback here.
    if (!wide)
        return args;
    for (int i = 0; i < count; ++i)
        args.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return args;
}

std::string RawCommandLine()
{
    return Narrow(GetCommandLineW());
}

int RunEntry(int argc, char** argv, int (*narrowEntry)(int&, char**), int (*wideEntry)(int&, wchar_t**))
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return narrowEntry(argc, argv);
    // The toolkit keeps the vector for the whole run.
    const int rc = wideEntry(count, wide);
    LocalFree(wide);
    return rc;
}

void KillCurrentProcess()
{
    TerminateProcess(GetCurrentProcess(), 9);
    for (;;)
        Sleep(INFINITE);
}
} // namespace platform
