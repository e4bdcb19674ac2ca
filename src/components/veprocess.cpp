#include "components/veprocess.h"

#include <utility>
#include <vector>

#include <wx/process.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "platform/childprocess.h"

namespace
{
// How soon a simulator's end is seen; the ends are collected on the GUI thread,
// where the end events must arrive.
constexpr int PollMs = 100;

class ProcessWatch : public wxEvtHandler
{
public:
    ProcessWatch() : m_timer(this) { Bind(wxEVT_TIMER, &ProcessWatch::OnTimer, this); }

    void Add(std::shared_ptr<platform::ChildProcess> child, wxProcess* process)
    {
        m_children.emplace_back(std::move(child), process);
        if (!m_timer.IsRunning())
            m_timer.Start(PollMs);
    }

    // Sends the end events of the processes that have ended.
    void Collect()
    {
        std::vector<std::pair<long, int>> ended;
        std::vector<wxProcess*> objects;
        for (auto it = m_children.begin(); it != m_children.end();)
        {
            int exitCode = 0;
            if (it->first->HasEnded(exitCode))
            {
                ended.emplace_back(it->first->Id(), exitCode);
                objects.push_back(it->second);
                it = m_children.erase(it);
            }
            else
                ++it;
        }
        if (m_children.empty())
            m_timer.Stop();
        // Last: a handler may start another process.
        for (size_t i = 0; i < ended.size(); ++i)
            objects[i]->OnTerminate(int(ended[i].first), ended[i].second);
    }

    void KillAll()
    {
        for (const auto& child : m_children)
            child.first->Kill();
        // A killed process is gone at once; collect it with a bound all the same.
        for (int i = 0; i < 200 && !m_children.empty(); ++i)
        {
            Collect();
            if (!m_children.empty())
                wxMilliSleep(5);
        }
    }

private:
    void OnTimer(wxTimerEvent&) { Collect(); }

    wxTimer m_timer;
    std::vector<std::pair<std::shared_ptr<platform::ChildProcess>, wxProcess*>> m_children;
};

ProcessWatch* g_watch = nullptr;
} // namespace

wxProcess* VeStartProcess(const platform::CommandLine& commandLine, std::shared_ptr<platform::ChildProcess>& child,
                          int* error)
{
    int code = 0;
    child = platform::StartProcess(commandLine, code);
    if (error)
        *error = code;
    if (!child)
        return nullptr;
    auto* process = new wxProcess(nullptr, wxID_ANY);
    if (!g_watch)
        g_watch = new ProcessWatch;
    g_watch->Add(child, process);
    return process;
}

void VeEndProcesses()
{
    if (!g_watch)
        return;
    g_watch->KillAll();
    delete g_watch;
    g_watch = nullptr;
}
