#include "platform/childprocess.h"

#include "platform/widestring_win32.h"

namespace platform
{
namespace
{
std::wstring BuildCommandLine(const CommandLine& items)
{
    std::wstring line;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            line.append(size_t(items[i].blanksBefore > 0 ? items[i].blanksBefore : 1), L' ');
        const std::wstring text = Widen(items[i].text);
        line += items[i].path ? QuotePath(text) : QuoteArgument(text);
    }
    return line;
}
} // namespace

std::shared_ptr<ChildProcess> StartProcess(const CommandLine& commandLine, int& error)
{
    error = 0;
    if (commandLine.empty())
    {
        error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    // The program named apart from the line: a path with blanks can then not
    // be read as "C:\Program" with arguments.
    const std::wstring exe = Widen(commandLine.front().text);
    std::wstring line = BuildCommandLine(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    {
        error = int(GetLastError());
        return nullptr;
    }
    CloseHandle(info.hThread);
    return std::make_shared<ChildProcess>(long(info.dwProcessId), info.hProcess);
}

// While the handle is open the system gives the id to no other process.
ChildProcess::~ChildProcess()
{
    CloseHandle(static_cast<HANDLE>(m_handle));
}

bool ChildProcess::HasEnded()
{
    int exitCode = 0;
    return HasEnded(exitCode);
}

bool ChildProcess::HasEnded(int& exitCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The wait, not the exit code: a process may end with the code STILL_ACTIVE.
    if (!m_ended && WaitForSingleObject(static_cast<HANDLE>(m_handle), 0) == WAIT_OBJECT_0)
    {
        DWORD code = 0;
        GetExitCodeProcess(static_cast<HANDLE>(m_handle), &code);
        m_exitCode = int(code);
        m_ended = true;
    }
    exitCode = m_exitCode;
    return m_ended;
}

bool ChildProcess::AwaitEnd(int timeoutMs)
{
    WaitForSingleObject(static_cast<HANDLE>(m_handle), DWORD(timeoutMs < 0 ? 0 : timeoutMs));
    return HasEnded();
}

void ChildProcess::Kill()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ended)
        TerminateProcess(static_cast<HANDLE>(m_handle), 9);
}
} // namespace platform
