/*
 * Runs the visualisation simulator. Start launches it with the main window as parent and counts
 * the session active even when the process could not be started. Stop asks the process's window to
 * close, waits, and kills the process if it keeps running. The end handler is bound only while the
 * end is unexpected: Stop unbinds it first, so an end that Stop causes is not reported. When the
 * process ends on its own, OnEndProcess resets the session and, in a display-only start, posts the
 * stop-all event.
 */
#include "simulation/torvikvisusimulation.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "components/veprocess.h"
#include "components/vetranslate.h"
#include "components/vewindowhandle.h"
#include "config/programconfig.h"
#include "kalvano.h"
#include "mainframe/mymainframe.h"
#include "platform/processstate.h"
#include "platform/windowclose.h"
#include "simulation/simexepath.h"
#include "stopallevent.h"

wxIMPLEMENT_DYNAMIC_CLASS(TorvikVisuSimulation, wxEvtHandler);

namespace
{
// 40 rounds of 50 ms: the time the simulator gets to close its window.
constexpr int CloseWaitRounds = 40;
} // namespace

TorvikVisuSimulation::~TorvikVisuSimulation()
{
    // Silent, and does nothing when the session is inactive.
    Stop(true);
}

platform::CommandLine TorvikVisuSimulation::BuildCommandLine(const wxString& exe, const wxString& serverNr,
                                                             long processId, const wxString& languageCode,
                                                             long long parentWindow, const wxString& projectFile)
{
    platform::CommandLine line;
    const auto add = [&line](const wxString& text, bool path = false, int blanksBefore = 1) {
        line.push_back({text.utf8_string(), path, blanksBefore});
    };
    // E.g. server 1234, process 42, language de, window 0: exe *DummyNode ServerNr 1234 *NoInp
    // ProcID 42 *DE *ParWndH 0, then the project file.
    add(exe, true);
    add("*DummyNode");
    add("ServerNr");
    add(serverNr);
    add("*NoInp", false, 2); // as the simulators have always been started
    add("ProcID");
    add(wxString::Format("%ld", processId));
    add("*" + languageCode.Upper());
    add("*ParWndH");
    add(wxString::Format("%lld", parentWindow));
    add(projectFile, true);
    return line;
}

bool TorvikVisuSimulation::Start(const wxString& projectFile)
{
    if (m_isActive)
    {
        wxFAIL_COND_MSG("!m_isActive", static_cast<const char*>(nullptr));
        return false;
    }
    wxLogNull noLog;
    const wxString exe = GetSimExePath("Kestrel-Simulator");
    if (exe.empty())
        return false;

    wxBusyCursor busy;
    m_isActive = true;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // Passed in lower case; BuildCommandLine upper-cases it, so the argument is *DE either way.
    const wxString language = ProgramConfig::Exists() ? ProgramConfig::Get()->GetLanguageIso639() : wxString("de");
    // The session's address in decimal serves as the server number.
    const platform::CommandLine commandLine = BuildCommandLine(
        exe, wxString::Format("%lld", static_cast<long long>(reinterpret_cast<intptr_t>(this))),
        platform::CurrentProcessId(), language, static_cast<long long>(VeGetNativeWindowId(top)), projectFile);
    // Not started: the session counts as active until Stop all the same.
    m_process = VeStartProcess(commandLine, m_child);
    if (m_process)
        m_process->Bind(wxEVT_END_PROCESS, &TorvikVisuSimulation::OnEndProcess, this);

    // Brings the main window back over the simulator's window.
    if (auto* frame = dynamic_cast<MyMainFrame*>(top))
        frame->Raise();
    return true;
}

void TorvikVisuSimulation::Stop(bool silent)
{
    if (!m_isActive)
        return;
    wxLogNull noLog;
    if (m_process)
    {
        // Without a handler the toolkit deletes the object itself when the process ends.
        m_process->Unbind(wxEVT_END_PROCESS, &TorvikVisuSimulation::OnEndProcess, this);
        m_process = nullptr;
        // Held, the process keeps its id: the window searched for by it is its own.
        const std::shared_ptr<platform::ChildProcess> child = m_child;
        // Asks the process's window to close before waiting for the process to end.
        platform::CloseProcessWindow(child->Id(), "Simulator");
        bool ended = false;
        // Up to 40 rounds of 50 ms, about two seconds, yielding to the GUI without user input,
        // before the process is killed.
        for (int i = 0; i < CloseWaitRounds && !ended; ++i)
        {
            wxMilliSleep(50);
            wxSafeYield(nullptr, false);
            ended = child->HasEnded();
        }
        if (!ended)
        {
            if (!silent)
                wxMessageBox(_("Fehler beim Beenden der Simulation."), "Kalvano", wxOK | wxICON_EXCLAMATION);
            child->Kill();
        }
    }
    // Reset even when no process was started, so the session can start again.
    m_child.reset();
    m_isActive = false;
}

void TorvikVisuSimulation::OnEndProcess(wxProcessEvent&)
{
    delete m_process;
    m_process = nullptr;
    m_child.reset();
    m_isActive = false;
    if (auto* frame = dynamic_cast<MyMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
    {
        // The main frame updates its buttons after every end the session did not cause.
        frame->UpdateButtons();
        // In the ordinary display-only start the end of the visualisation ends everything.
        if (!frame->IsInteractive() && wxGetApp().m_datDateienMgr)
        {
            wxCommandEvent event(EVT_STOP_ALL_SIMULATIONS, 0);
            wxPostEvent(wxGetApp().m_datDateienMgr, event);
        }
    }
}
