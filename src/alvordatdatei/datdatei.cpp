#include "alvordatdatei/datdatei.h"

#include <wx/app.h>
#include <wx/file.h>
#include <wx/log.h>

#include "alvordatdatei/devid.h"
#include "components/vemessagedlg.h"
#include "components/vetranslate.h"
#include "simulation/torviksimulation.h"

namespace
{
// 1050 passes of 10 ms: a little longer than the session's 10 s connect.
constexpr int StartWaitPasses = 1050;
constexpr int StartWaitStepMs = 10;

// A step ends early when the worker hands over its result or a message box:
// the node's start is not held up to the next multiple of the step.
void AwaitAndYield(TorvikSimulation& session)
{
    session.AwaitWorker(StartWaitStepMs);
    if (wxTheApp)
        wxTheApp->Yield(true);
}
} // namespace

DatDatei::DatDatei() = default;

DatDatei::~DatDatei() = default;

bool DatDatei::HasOperatingInterface() const
{
    return ::HasOperatingInterface(m_Header.m_Device);
}

wxString DatDatei::LoadFailedMessage(const wxString& path)
{
    return wxString::Format(_("Die Datei %s konnte nicht geladen werden.\nDas Dateiformat ist fehlerhaft oder wird "
                              "nicht unterstützt.\nMöglicherweise ist eine neuere Version von Kalvano "
                              "erforderlich.\nStellen Sie bitte sicher, dass Sie die aktuelle Version von Kalvano "
                              "verwenden."),
                            path);
}

bool DatDatei::Load(const wxString& path)
{
    wxString errorText;
    m_Path = path;

    bool ok = false;
    {
        // The dialog below tells the user; the toolkit's own log box would say it twice.
        wxLogNull noLog;
        wxFile file;
        if (file.Open(path, wxFile::read))
        {
            ok = m_Header.Read(file, errorText);
            ok = file.Close() && ok;
        }
    }
    if (ok)
    {
        if (!m_Simulation)
            m_Simulation.reset(new TorvikSimulation(this));
        return true;
    }

    VeMessageDlg dlg(nullptr, _("Fehler"), LoadFailedMessage(path), errorText, wxOK | wxICON_ERROR | wxCENTRE, 500);
    dlg.ShowModal();
    return false;
}

bool DatDatei::StartSimulation(bool withInterface, bool noWait, const wxString& projectFile, int32_t nodeIndex)
{
    if (!m_Simulation || !m_Simulation->Start(withInterface, noWait, projectFile, nodeIndex))
        return false;
    if (noWait)
        return true;
    for (int pass = 0; pass < StartWaitPasses; ++pass)
    {
        // The worker's message box is shown from inside these yields.
        while (m_Simulation->IsShowingMessage())
            AwaitAndYield(*m_Simulation);
        if (m_Simulation->HasStartFailed())
            continue;
        if (m_Simulation->IsActive())
            return true;
        AwaitAndYield(*m_Simulation);
    }
    return false;
}

bool DatDatei::IsActive() const
{
    return m_Simulation && m_Simulation->IsActive();
}

bool DatDatei::WithGui() const
{
    return m_Simulation && m_Simulation->WithGui();
}

void DatDatei::StopSimulation(bool waitForProcess)
{
    if (m_Simulation)
        m_Simulation->Stop(waitForProcess, false);
}

void DatDatei::AbandonStart()
{
    if (m_Simulation)
        m_Simulation->AbandonStart();
}

void DatDatei::WaitSimulationEnd()
{
    if (m_Simulation)
        m_Simulation->WaitForProcessEnd(false);
}

void DatDatei::Refresh()
{
    if (m_Simulation)
        m_Simulation->Refresh();
}

SimGroups& DatDatei::GetGroups()
{
    static SimGroups none;
    return m_Simulation ? m_Simulation->GetGroups() : none;
}
