#include "datdateienmgr.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "alvordatdatei/datdatei.h"
#include "components/veprogressdialog.h"
#include "components/vetranslate.h"
#include "components/vewindowhandle.h"
#include "mainframe/mymainframe.h"
#include "platform/pipesocket.h"
#include "simulation/simgroup.h"
#include "simulation/torviksimulation.h"
#include "stopallevent.h"

wxIMPLEMENT_DYNAMIC_CLASS(DatDateienMgr, wxEvtHandler);

// clang-format off
wxBEGIN_EVENT_TABLE(DatDateienMgr, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, EVT_STOP_ALL_SIMULATIONS, DatDateienMgr::OnStopAllSimulations)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
// After the last pipe has closed, before the first wait for a simulator's end.
constexpr int StopPauseMs = 500;

wxString StartingMessage(size_t done, size_t total)
{
    return wxString::Format(_("Simulatoren werden gestartet (%i von %zd)"), int(done), total);
}
} // namespace

DatDateienMgr::DatDateienMgr(MyMainFrame* mainFrame) : m_mainFrame(mainFrame)
{
}

// The nodes have all been stopped and deleted by StopAll by now.
DatDateienMgr::~DatDateienMgr() = default;

void DatDateienMgr::OnStopAllSimulations(wxCommandEvent&)
{
    if (!m_stopping)
        StopAll();
}

void DatDateienMgr::AddFile(const wxString& path, bool wantInterfaceIfFree, bool forceInterface,
                            const wxString& projectFile, int32_t nodeIndex)
{
    auto datei = std::make_unique<DatDatei>();
    if (!datei->Load(path))
        return;

    bool withInterface = false;
    if (wantInterfaceIfFree && datei->HasOperatingInterface())
        withInterface = !AnyWithOperatingInterface();
    else if (forceInterface)
        withInterface = datei->HasOperatingInterface();

    MyMainFrame* const frame = m_mainFrame;
    m_starting = datei.get();
    const bool started = datei->StartSimulation(withInterface, false, projectFile, nodeIndex);
    m_starting = nullptr;
    if (!started)
        return;
    // Everything was stopped while this one started (another simulator ended):
    // it must not outlive the rest.
    if (frame && !m_mainFrame)
    {
        datei->StopSimulation(true);
        return;
    }
    m_dateien.push_back(std::move(datei));
}

void DatDateienMgr::AddFiles(const wxArrayString& paths)
{
    // The dialog goes with the main window should everything be stopped meanwhile.
    wxWeakRef<VeProgressDialog> dlg;
    MyMainFrame* const frame = m_mainFrame;
    if (frame)
        dlg = new VeProgressDialog("Kalvano", StartingMessage(0, paths.size()), int(paths.size()), frame,
                                   wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (frame && !m_mainFrame)
            break;
        AddFile(paths[i], true, false, wxString(), -1);
        if (dlg)
            dlg->Update(int(i + 1), StartingMessage(i + 1, paths.size()));
    }
    if (dlg)
        delete dlg.get();
}

void DatDateienMgr::RemoveFile(DatDatei* datei)
{
    auto it = std::find_if(m_dateien.begin(), m_dateien.end(), [datei](const auto& d) { return d.get() == datei; });
    if (it == m_dateien.end())
        return;
    std::unique_ptr<DatDatei> owned = std::move(*it);
    m_dateien.erase(it);
    owned->StopSimulation(true);
}

void DatDateienMgr::StopAll()
{
    if (!m_mainFrame)
        return;
    m_stopping = true;
    wxBeginBusyCursor();

    wxWeakRef<VeProgressDialog> dlg;
    if (!m_dateien.empty())
        dlg = new VeProgressDialog("Kalvano", _("Simulatoren werden beendet..."), int(m_dateien.size()), m_mainFrame,
                                   wxPD_APP_MODAL | wxPD_AUTO_HIDE);

    // Simulators with their operating interface are told first; every pipe is
    // closed before the first wait, so the simulators end in parallel.
    auto lastClosed = std::chrono::steady_clock::now();
    for (int pass = 1; pass <= 2; ++pass)
    {
        int taken = 0;
        for (auto it = m_dateien.rbegin(); it != m_dateien.rend(); ++it)
        {
            DatDatei* datei = it->get();
            if (pass == 1 && !datei->WithGui())
                continue;
            datei->StopSimulation(false);
            lastClosed = std::chrono::steady_clock::now();
            if (m_mainFrame)
                m_mainFrame->RemoveDatDateiNode(datei);
            if (pass == 2 && dlg)
                dlg->Update(++taken, wxEmptyString);
        }
    }
    // A node still starting goes with the others instead of holding up the
    // end; AddFile waits for its process when it deletes it.
    if (m_starting)
    {
        m_starting->AbandonStart();
        lastClosed = std::chrono::steady_clock::now();
    }

    // The pause counts from the last closed pipe: while the simulators end,
    // this thread may wait a good while for a processor before it gets to
    // sleep, and that wait must not lengthen the pause. A simulator's end
    // interrupts a plain sleep: this one sleeps out its time.
    std::this_thread::sleep_until(lastClosed + std::chrono::milliseconds(StopPauseMs));
    wxSafeYield(nullptr, false);

    while (!m_dateien.empty())
    {
        m_dateien.back()->WaitSimulationEnd();
        m_dateien.pop_back();
    }
    if (dlg)
        delete dlg.get();

    // The program ends with its display-only window.
    if (m_mainFrame && !m_mainFrame->IsInteractive() && !m_mainFrame->IsDestroying())
        m_mainFrame->Close(false);

    m_stopping = false;
    wxEndBusyCursor();
}

bool DatDateienMgr::AnyWithOperatingInterface() const
{
    return std::any_of(m_dateien.begin(), m_dateien.end(), [](const auto& d) { return d->WithGui(); });
}

void DatDateienMgr::RestartWithoutOperatingInterface()
{
    auto it = std::find_if(m_dateien.begin(), m_dateien.end(), [](const auto& d) { return d->WithGui(); });
    if (it == m_dateien.end())
        return;
    DatDatei* datei = it->get();
    datei->StopSimulation(true);
    platform::SleepMs(2000);
    datei->StartSimulation(false, true, wxString(), -1);
}

void DatDateienMgr::ReleasePages()
{
    for (const auto& datei : m_dateien)
    {
        for (const auto& group : datei->GetGroups())
        {
            for (size_t list = 0; list < group->GetListCount(); ++list)
            {
                wxWindow* page = group->GetPage(list);
                if (!page)
                    continue;
                if (page->IsShown() && page->GetContainingSizer())
                    page->GetContainingSizer()->Clear(false);
                page->Destroy();
                group->SetPage(nullptr, list);
                if (VeCountWindowObjects() < VeWindowObjectLimit())
                    return;
            }
        }
    }
}
