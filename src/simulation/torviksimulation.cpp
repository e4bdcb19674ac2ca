/*
 * Runs one simulated node. Start launches the simulator with a command line that names a pipe,
 * then a worker thread connects, runs the start-up check and reads structure and descriptions,
 * having the GUI thread show message boxes through RunOnGui. Success reaches OnThreadEvent as a
 * thread event tagged with m_generation, which makes the session active and arms the one-shot
 * timer; failure goes through FailStart. From then on OnTimer and Refresh run the cyclic exchange
 * on the GUI thread. Stop, JoinWorker and WaitForPid tear down in order: abort and join the
 * worker, close the pipe, then wait for the process or kill it.
 */
#include "simulation/torviksimulation.h"

#include <algorithm>
#include <chrono>

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/window.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/devid.h"
#include "components/veprocess.h"
#include "components/vetranslate.h"
#include "components/vewindowhandle.h"
#include "config/programconfig.h"
#include "ipc/veipc.h"
#include "mainframe/mymainframe.h"
#include "platform/childprocess.h"
#include "platform/pipefolder.h"
#include "platform/pipesocket.h"
#include "platform/processstate.h"
#include "kalvano.h"
#include "simulation/simexepath.h"
#include "simulation/simprotocol.h"
#include "simulation/simunitmap.h"
#include "stopallevent.h"

wxIMPLEMENT_ABSTRACT_CLASS(TorvikSimulation, wxEvtHandler);

namespace
{
// How long the worker's Connect waits for the simulator's pipe.
constexpr int ConnectTimeoutMs = 10000;
// Sent to the simulator as the argument after IPC-V.
constexpr int ProtocolVersion = 3;
// The time a simulator gets to end after its pipe closed.
constexpr int EndWaitMs = 5000;
// How often a wait on the worker thread looks whether it was given up on.
constexpr int AbortCheckMs = 10;

struct SimExeName
{
    int32_t device;
    const char* baseName;
};

// GetSimExeFilename takes the first entry whose device matches the file header; a device missing
// here yields an empty name.
const SimExeName SimExeNames[] = {
    {DevKestrel, "Kestrel-Simulator"}, {DevHeron, "Heron-Simulator"},   {DevWren, "Wren-Simulator"},
    {DevFinch, "Finch-Simulator"},     {DevPlover, "Plover-Simulator"}, {DevOsprey, "Osprey-Simulator"},
    {DevTern, "Tern-Simulator"},       {DevLinnet, "Linnet-Simulator"}, {DevMerlin, "Merlin-Simulator"},
    {DevEgret, "Egret-Simulator"},
};

// Result codes of the start-up check. `reason` null: the code adds nothing.
struct StartupCode
{
    int8_t code;
    const char* reason;
};

// EvaluateStartupCodes looks codes up here: an entry with a reason adds its translated text as an
// error, an entry with a null reason adds nothing, and a code missing here is reported by its
// number.
const StartupCode StartupCodes[] = {
    {10, wxTRANSLATE("Ungültige Datei!")},
    {11, wxTRANSLATE("Ungültige Parameter wurden angepasst!")},
    {18, wxTRANSLATE("Dateiversion wird nicht unterstützt! Firmwareupdate erforderlich.")},
    {24, nullptr},
    {25, nullptr},
    {26, wxTRANSLATE("Funktionsdaten sind mit dem Gerätetyp nicht kompatibel!")},
    {32, wxTRANSLATE("Fehlgeschlagen!")},
};

// Not an error: EvaluateStartupCodes turns this code into a warning naming the file's CAN node,
// and the start goes on.
constexpr int8_t CanNodeBusyCode = 102;

// The message text for a failed pipe-folder check; Ok yields an empty string.
wxString PipeFolderProblem(platform::PipeFolderStatus status, const wxString& dir)
{
    switch (status)
    {
    case platform::PipeFolderStatus::CreateFailed:
        return wxString::Format(_("Der Ordner %s für die Verbindung zum Simulator kann nicht angelegt werden."), dir);
    case platform::PipeFolderStatus::NotADirectory:
        return wxString::Format(_("%s ist kein Ordner."), dir);
    case platform::PipeFolderStatus::WrongOwner:
        return wxString::Format(_("Der Ordner %s gehört einem anderen Benutzer."), dir);
    case platform::PipeFolderStatus::OpenToOthers:
        return wxString::Format(_("Der Ordner %s ist für andere Benutzer zugänglich."), dir);
    case platform::PipeFolderStatus::Ok:
        break;
    }
    return wxString();
}

// Without a program config the simulator gets DE.
wxString LanguageCode()
{
    return ProgramConfig::Exists() ? ProgramConfig::Get()->GetLanguageIso639().Upper() : wxString("DE");
}

// The first exchange follows activation after FirstExchangeMs; later ones follow every
// ExchangePeriodMs while a page is shown.
constexpr int FirstExchangeMs = 50;
constexpr int ExchangePeriodMs = 500;
// Pause after sending changed values, before the status and values are read back.
constexpr int PauseAfterChangesMs = 100;

// The one timer id of all sessions.
const int TimerId = wxNewId();

// Posting, not calling: the file manager stops everything later, outside the
// session's own code.
void PostStopAll()
{
    // Without a Kalvano app or a file manager nothing is posted.
    Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp);
    if (app && app->m_datDateienMgr)
    {
        wxCommandEvent event(EVT_STOP_ALL_SIMULATIONS, 0);
        wxPostEvent(app->m_datDateienMgr, event);
    }
}

MyMainFrame* TheMainFrame()
{
    // Null without an app or when the top window is not the main frame; every caller here checks
    // for null.
    return wxTheApp ? dynamic_cast<MyMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}
} // namespace

// The timer is owned by this object, so its ticks arrive at OnTimer through the Bind below.
TorvikSimulation::TorvikSimulation(DatDatei* datDatei) : m_timer(this, TimerId), m_datDatei(datDatei)
{
    Bind(wxEVT_THREAD, &TorvikSimulation::OnThreadEvent, this);
    Bind(wxEVT_TIMER, &TorvikSimulation::OnTimer, this, TimerId);
}

Einheit TorvikSimulation::SimUnitToReglerUnit(int32_t simUnit)
{
    return ::SimUnitToReglerUnit(simUnit);
}

KestrelSimEinheit TorvikSimulation::ReglerUnitToSimUnit(Einheit einheit)
{
    return ::ReglerUnitToSimUnit(einheit);
}

TorvikSimulation::~TorvikSimulation()
{
    // The worker may still be connecting or waiting for a reply: make it give
    // up and wait for it, so it never touches this object afterwards.
    JoinWorker();
    // Closes the pipe and gives the process EndWaitMs to end, without a message box.
    Stop(true, true);
    // Stop waits only while there is a pipe; a session stopped without
    // waiting must not leave its process running, nor bound to this object.
    WaitForProcessEnd(true);
}

bool TorvikSimulation::HasOperatingInterface() const
{
    return ::HasOperatingInterface(m_datDatei->m_Header.m_Device);
}

wxString TorvikSimulation::GetSimExeFilename() const
{
    const int32_t device = m_datDatei->m_Header.m_Device;
    // The first entry with the header's device wins.
    for (const SimExeName& entry : SimExeNames)
        if (entry.device == device)
            return entry.baseName;
    if (device != DevKein)
        wxFAIL_COND_MSG(m_datDatei->m_Header.m_Device == DevKein, static_cast<const char*>(nullptr));
    // A device missing from SimExeNames yields an empty name.
    return wxString();
}

long TorvikSimulation::GetProcessId() const
{
    // atomic_load, because the worker's WaitForPid may clear m_child at the same time.
    const std::shared_ptr<platform::ChildProcess> child = std::atomic_load(&m_child);
    return child ? child->Id() : 0;
}

wxString TorvikSimulation::GetPipeName() const
{
    // The object's address in decimal names the pipe; live sessions have distinct addresses, so
    // their pipes differ, and the simulator gets the same value after ServerNr.
    return wxString::Format("%lld", static_cast<long long>(reinterpret_cast<intptr_t>(this)));
}

platform::CommandLine TorvikSimulation::BuildCommandLine(const wxString& exe, const wxString& pipeName,
                                                         bool withInterface, int32_t model, long processId,
                                                         int64_t parentWindow, const wxString& languageCode,
                                                         const wxString& datPath, const wxString& projectFile)
{
    // E.g. pipe 1234, model 5, process 42, no interface, language de: exe ServerNr 1234 IPC-V 3
    // NoGUI *NoInp Model 5 ProcID 42 *ParWndH 0 *DE, then the dat path and the project file.
    platform::CommandLine line;
    // Each entry is one argument in UTF-8; the flag marks arguments that hold paths.
    const auto add = [&line](const wxString& text, bool path = false) { line.push_back({text.utf8_string(), path}); };
    add(exe, true);
    add("ServerNr");
    add(pipeName);
    add("IPC-V");
    add(wxString::Format("%i", ProtocolVersion));
    // Without the interface, NoGUI is added and *ParWndH gets 0 instead of a window id.
    if (!withInterface)
        add("NoGUI");
    add("*NoInp");
    add("Model");
    add(wxString::Format("%i", static_cast<int>(model)));
    add("ProcID");
    add(wxString::Format("%ld", processId));
    add("*ParWndH");
    add(withInterface ? wxString::Format("%lld", static_cast<long long>(parentWindow)) : wxString("0"));
    add("*" + languageCode.Upper());
    // One argument each, whatever they hold; "" when there is no project.
    add(datPath, true);
    add(projectFile, true);
    return line;
}

void TorvikSimulation::EvaluateStartupCodes(const std::vector<int8_t>& codes, const wxString& path, int32_t canNode,
                                            wxString& errors, wxString& warnings)
{
    // Both outputs start empty, so a list with no reportable code leaves both empty.
    errors.clear();
    warnings.clear();
    const wxString head = _("Ausführen der Simulation nicht möglich.") + "\n" + path + "\n" + _("Fehler:");
    for (int8_t code : codes)
    {
        // A zero code ends the list; any codes after it are ignored.
        if (code == 0)
            break;
        if (code == CanNodeBusyCode)
        {
            warnings += wxString::Format(_("Für CAN-Knoten %i läuft bereits eine andere Simulation.\nDiese "
                                           "Simulation erfolgt ohne Teilnahme an der CAN-Bus Netzwerksimulation."),
                                         static_cast<int>(canNode)) +
                        "\n";
            continue;
        }
        // A linear lookup in StartupCodes; if an entry appeared twice, the last would win.
        const StartupCode* known = nullptr;
        for (const StartupCode& entry : StartupCodes)
            if (entry.code == code)
                known = &entry;
        if (known)
        {
            // A known code with a null reason is accepted without any text.
            if (known->reason)
                errors += head + " " + wxGetTranslation(wxString::FromUTF8(known->reason)) + "\n";
        }
        else if (errors.empty())
        {
            // An unknown code is reported by its number only while no error text exists yet. E.g.
            // {10, 77} gives only the text for 10, and {77, 99} gives only the line for 77.
            errors += head + wxString::Format("%d", static_cast<int>(code)) + "\n";
        }
    }
    // Trimming removes the newline added after the last entry.
    errors.Trim(true);
    warnings.Trim(true);
}

bool TorvikSimulation::Start(bool withInterface, bool noWait, const wxString& projectFile, int32_t nodeIndex)
{
    // The worker reads m_withInterface and m_noWait, and OnThreadEvent reads m_noWait and
    // m_nodeIndex.
    m_withInterface = withInterface;
    m_noWait = noWait;
    m_nodeIndex = nodeIndex;
    // Refuses a start while the session is active, or while a worker from an earlier start has not
    // been joined yet.
    if (m_isActive || m_worker.joinable())
    {
        wxFAIL_COND_MSG("!m_isActive", static_cast<const char*>(nullptr));
        return false;
    }

    // wx log output is suppressed for the rest of the start.
    wxLogNull noLog;
    const wxString exe = GetSimExePath(GetSimExeFilename());
    if (exe.empty())
        return false;

    const std::string dir = platform::PipeFolderPath();
    const platform::PipeFolderStatus folder = platform::PreparePipeFolder(dir, platform::CurrentUserId());
    // Any status but Ok is shown as a message and fails the start before anything is launched.
    if (folder != platform::PipeFolderStatus::Ok)
    {
        wxMessageBox(_("Ausführen der Simulation nicht möglich.") + "\n" +
                         PipeFolderProblem(folder, wxString::FromUTF8(dir)),
                     "Kalvano", wxOK | wxICON_EXCLAMATION);
        return false;
    }

    wxBusyCursor busy;
    // The main window's native id goes to the simulator only with the interface.
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const platform::CommandLine commandLine = BuildCommandLine(
        exe, GetPipeName(), m_withInterface, m_datDatei->m_Header.m_Model, platform::CurrentProcessId(),
        m_withInterface ? VeGetNativeWindowId(top) : 0, LanguageCode(), m_datDatei->m_Path, projectFile);

    // A simulator that cannot be run fails this node's start, and only this
    // one's: waiting for its pipe would only delay the same message.
    std::shared_ptr<platform::ChildProcess> child;
    m_process = VeStartProcess(commandLine, child);
    if (!m_process)
    {
        wxMessageBox(_("Ausführen der Simulation nicht möglich.") + "\n" + exe, "Kalvano", wxOK | wxICON_EXCLAMATION);
        return false;
    }
    // The end handler treats the process's end as a simulator that went away; DetachProcess
    // unbinds it wherever the end is expected.
    m_process->Bind(wxEVT_END_PROCESS, &TorvikSimulation::OnEndProcess, this);
    // atomic_store, because the worker's WaitForPid reads m_child and clears it.
    std::atomic_store(&m_child, child);

    m_startFailed = false;
    m_abort = false;
    // The new generation turns GUI calls still queued by an earlier worker into no-ops.
    ++m_generation;
    // A fresh client for each start; the worker alone uses it until it is joined.
    m_ipcClient.reset(new VePipeClient);
    try
    {
        // From here on the GUI thread must leave m_ipcClient alone until JoinWorker or
        // OnThreadEvent has joined the worker.
        m_worker = std::thread([this] { Entry(); });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

int TorvikSimulation::Entry()
{
    // Blocks for at most ConnectTimeoutMs while the simulator brings up its pipe.
    const bool connected = m_ipcClient->Connect(GetPipeName(), ConnectTimeoutMs);
    // After an abort the GUI thread has given the session up, so no box is shown.
    if (!connected && !m_abort)
    {
        // Unlike the check's messages this one does not hold up the caller's wait.
        RunOnGui(
            [] {
                wxMessageBox(_("Ausführen der Simulation nicht möglich.") + "\n", "Kalvano", wxOK | wxICON_EXCLAMATION);
            });
    }

    if (m_withInterface)
    {
        // The simulator's window came up over ours; the user works in the main window.
        const unsigned generation = m_generation;
        CallAfter(
            [this, generation]
            {
                if (generation != m_generation)
                    return;
                if (auto* frame = dynamic_cast<MyMainFrame*>(wxTheApp->GetTopWindow()))
                    frame->Raise();
            });
    }

    // Short-circuit order: connect, check, structure (skipped with m_noWait), descriptions; the
    // first failure skips the rest. With m_noWait the descriptions go into the groups already
    // held.
    const bool ok = connected && StartupCheck() && (m_noWait || ReadStructure()) && ReadDescriptions();
    // A worker that was given up on just returns; the GUI thread is joining it and cleans up
    // itself.
    if (m_abort)
        return 0;
    if (ok)
    {
        // Success is handed over as an event that carries the generation, so OnThreadEvent can
        // ignore it once the session has moved on.
        auto* event = new wxThreadEvent(wxEVT_THREAD, wxID_ANY);
        event->SetInt(static_cast<int>(m_generation.load()));
        QueueEvent(event);
    }
    else
        FailStart();
    return 0;
}

bool TorvikSimulation::Request(uint8_t command, std::vector<uint8_t>& reply)
{
    wxMemoryBuffer buffer(1024);
    // One command byte out, one whole message back; any failed write or read returns false and
    // leaves reply untouched.
    if (!m_ipcClient->WriteMessage(&command, 1) || !m_ipcClient->ReadMessage(buffer))
        return false;
    const auto* data = static_cast<const uint8_t*>(buffer.GetData());
    reply.assign(data, data + buffer.GetDataLen());
    return true;
}

bool TorvikSimulation::StartupCheck()
{
    std::vector<uint8_t> reply;
    if (!Request(simproto::CmdStartupCheck, reply))
        return false;
    const std::vector<int8_t> codes = simproto::DecodeStartupReply(reply);
    // An empty decoded reply means there is nothing to report, and the check passes.
    if (codes.empty())
        return true;

    // The texts are made and shown on the GUI thread, which owns the
    // translations. The flag keeps the caller's wait loop yielding (and not
    // counting passes) until the box has been closed.
    bool hasErrors = false;
    m_showingMessage = true;
    // hasErrors is captured by reference; when done is true the lambda has run, so it holds the
    // result.
    const bool done = RunOnGui(
        [this, codes, &hasErrors]
        {
            wxString errors;
            wxString warnings;
            EvaluateStartupCodes(codes, m_datDatei->m_Path, m_datDatei->m_Header.m_CanNode, errors, warnings);
            hasErrors = !errors.empty();
            if (hasErrors)
                wxMessageBox(errors, "Kalvano", wxOK | wxICON_EXCLAMATION);
            else if (!warnings.empty())
                wxMessageBox(warnings, "Kalvano", wxOK | wxICON_EXCLAMATION);
        });
    // Only errors the user saw mark the start as failed; warnings alone let the start go on.
    if (done && hasErrors)
        m_startFailed = true;
    m_showingMessage = false;
    return done && !hasErrors;
}

bool TorvikSimulation::ReadStructure()
{
    std::vector<uint8_t> reply;
    SimGroups groups;
    // The reply is parsed into a local first, so a bad reply leaves m_groups unchanged.
    if (!Request(simproto::CmdStructure, reply) || !SimGroupsFromStructure(reply, groups))
        return false;
    // A session started again keeps the groups it has: their pages belong to the GUI thread.
    if (m_groups.empty())
        m_groups = std::move(groups);
    return true;
}

bool TorvikSimulation::ReadDescriptions()
{
    std::vector<uint8_t> reply;
    // The descriptions are applied to the groups already held.
    return Request(simproto::CmdDescriptions, reply) && ApplyDescriptions(reply, m_groups);
}

bool TorvikSimulation::UpdateStructure(const std::vector<bool>& flags)
{
    std::vector<uint8_t> reply;
    if (!Request(simproto::CmdStructure, reply))
        return false;
    // flags comes from ReadStatus and marks the groups whose names changed; the callback gets a
    // group index and has the main frame refresh the file's node texts for it.
    return ApplyStructureNames(reply, m_groups, flags,
                               [this](size_t i)
                               {
                                   if (MyMainFrame* frame = TheMainFrame())
                                       frame->UpdateNodeTexts(m_datDatei, int(i));
                               });
}

bool TorvikSimulation::DiscardPages(SimGroup& group)
{
    bool shownWent = false;
    for (size_t list = 0; list < group.GetListCount(); ++list)
    {
        wxWindow* page = group.GetPage(list);
        if (!page)
            continue;
        // Before it is destroyed, a shown page freezes the main frame and its sizer is cleared
        // without deleting windows, so the sizer keeps no pointer to it; ReadStatus thaws the
        // frame after all groups.
        if (page->IsShown())
        {
            if (MyMainFrame* frame = TheMainFrame())
                frame->Freeze();
            if (wxSizer* sizer = page->GetContainingSizer())
                sizer->Clear(false);
            shownWent = true;
        }
        page->Destroy();
        // The slot is cleared, so the group keeps no pointer to the destroyed page.
        group.SetPage(nullptr, list);
    }
    return shownWent;
}

bool TorvikSimulation::ReadStatus()
{
    std::vector<uint8_t> reply;
    std::vector<simproto::GroupStatus> status;
    // DecodeStatus gets the group count, and status is indexed like m_groups.
    if (!Request(simproto::CmdStatus, reply) || !simproto::DecodeStatus(reply, m_groups.size(), status))
        return false;

    std::vector<bool> flags(m_groups.size(), false);
    bool anyNames = false;
    bool descriptionsChanged = false;
    bool shownWent = false;
    for (size_t i = 0; i < m_groups.size(); ++i)
    {
        // E.g. flags {false, true} later makes UpdateStructure take new names for group 1 only.
        flags[i] = status[i].namesChanged;
        anyNames = anyNames || flags[i];
        if (status[i].descriptionsChanged)
        {
            descriptionsChanged = true;
            // Which controls a page has is fixed when it is built: it must be built anew.
            shownWent = DiscardPages(*m_groups[i]) || shownWent;
        }
    }
    // A reply that does not fit the groups fails the exchange like a failed read.
    bool ok = true;
    if (anyNames)
        ok = UpdateStructure(flags) && ok;
    if (descriptionsChanged)
        ok = ReadDescriptions() && ok;
    if (shownWent)
    {
        // RefreshSelection runs while the frame is still frozen, and the Thaw pairs with the
        // Freeze in DiscardPages.
        if (MyMainFrame* frame = TheMainFrame())
        {
            frame->RefreshSelection();
            frame->Thaw();
        }
    }
    return ok;
}

bool TorvikSimulation::ReadValues()
{
    std::vector<uint8_t> reply;
    if (!Request(simproto::CmdValues, reply))
        return false;
    // The callback refreshes a list's page from the new values only when the page is shown.
    return ApplyValues(reply, m_groups,
                       [](SimGroup& group, size_t list)
                       {
                           wxWindow* page = group.GetPage(list);
                           if (page && page->IsShown())
                               page->TransferDataToWindow();
                       });
}

bool TorvikSimulation::DoCyclicDataExchange()
{
    if (!m_ipcClient)
    {
        wxFAIL_COND_MSG("\"m_ipcClient\"", static_cast<const char*>(nullptr));
        return false;
    }
    // Values the user changed since the last exchange are sent first, and only when the message is
    // longer than one byte.
    const std::vector<uint8_t> changes = TakeChangedValues(m_groups);
    if (changes.size() > 1)
    {
        if (!m_ipcClient->WriteMessage(changes.data(), changes.size()))
            return false;
        // The simulator takes the values before it is asked for them again.
        platform::SleepMs(PauseAfterChangesMs);
    }
    // Status comes before values: a group whose descriptions changed is rebuilt before values are
    // applied to it.
    return ReadStatus() && ReadValues();
}

void TorvikSimulation::OnTimer(wxTimerEvent&)
{
    if (!DoCyclicDataExchange())
    {
        // A failed exchange ends all simulations, as a simulator's end does.
        Stop(true, true);
        PostStopAll();
        return;
    }
    // Without the main frame the exchange goes on every ExchangePeriodMs.
    if (!TheMainFrame())
    {
        m_timer.StartOnce(ExchangePeriodMs);
        return;
    }
    // Otherwise the timer is armed again only while some page is shown; with none shown, exchanges
    // stop until Refresh starts them again.
    for (const auto& group : m_groups)
        for (size_t list = 0; list < group->GetListCount(); ++list)
        {
            wxWindow* page = group->GetPage(list);
            if (page && page->IsShown())
            {
                m_timer.StartOnce(ExchangePeriodMs);
                return;
            }
        }
}

void TorvikSimulation::Refresh()
{
    // A running timer does the exchange itself.
    if (m_timer.IsRunning())
        return;
    if (DoCyclicDataExchange())
        m_timer.StartOnce(ExchangePeriodMs);
    else
        Stop(true, true);
}

void TorvikSimulation::QueueEvent(wxEvent* event)
{
    // CallAfter also queues through here, so every RunOnGui call and raise from the worker ends
    // the GUI thread's AwaitWorker. The event is queued before the flag is set, so the waiter
    // never wakes before it.
    wxEvtHandler::QueueEvent(event);
    {
        std::lock_guard<std::mutex> lock(m_handoverMutex);
        m_handedOver = true;
    }
    m_handoverCame.notify_all();
}

void TorvikSimulation::AwaitWorker(int ms)
{
    std::unique_lock<std::mutex> lock(m_handoverMutex);
    // Waits at most ms and returns as soon as a handover is flagged. The flag is reset either way,
    // so the next wait needs a new handover; e.g. AwaitWorker(100) with no handover returns after
    // 100 ms.
    m_handoverCame.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_handedOver; });
    m_handedOver = false;
}

bool TorvikSimulation::RunOnGui(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(m_guiCallMutex);
        // Reset before queuing, so an earlier call's result is not taken for this one.
        m_guiCallFinished = false;
    }
    const unsigned generation = m_generation;
    CallAfter(
        [this, generation, fn]
        {
            // A call from a stopped or restarted session is dropped without setting the flag, and
            // the worker's wait then ends only through m_abort.
            if (generation != m_generation || m_abort)
                return;
            fn();
            // The flag is set under the mutex after fn, so the worker resumes only once fn has
            // finished.
            std::lock_guard<std::mutex> lock(m_guiCallMutex);
            m_guiCallFinished = true;
            m_guiCallDone.notify_all();
        });
    std::unique_lock<std::mutex> lock(m_guiCallMutex);
    // Ends when fn has run, or when JoinWorker sets m_abort and notifies.
    m_guiCallDone.wait(lock, [this] { return m_guiCallFinished || m_abort; });
    // True only when fn ran.
    return m_guiCallFinished;
}

void TorvikSimulation::FailStart()
{
    // The process's end must not read as a simulator that went away: detach
    // the end handler before the pipe closes and the simulator ends.
    if (!RunOnGui([this] { DetachProcess(); }))
        return;
    // Closing the pipe lets the simulator end. The worker then waits for it in slices of
    // AbortCheckMs, so an abort can still cut in.
    m_ipcClient->Disconnect();
    WaitForPid(true, true);
    if (m_abort)
        return;
    // FinishFailedStart joins this very thread, so it must run on the GUI thread and not here.
    const unsigned generation = m_generation;
    CallAfter(
        [this, generation]
        {
            if (generation == m_generation)
                FinishFailedStart();
        });
}

void TorvikSimulation::FinishFailedStart()
{
    // By now the worker only has to return from Entry.
    if (m_worker.joinable())
        m_worker.join();
    m_ipcClient.reset();
    m_isActive = false;
}

void TorvikSimulation::OnThreadEvent(wxThreadEvent& event)
{
    // From a worker that was given up on since: the session was stopped.
    if (static_cast<unsigned>(event.GetInt()) != m_generation)
        return;
    // The worker queued this as its last act.
    if (m_worker.joinable())
        m_worker.join();
    m_isActive = true;
    // A start with m_noWait adds no node to the main frame; resetting the flag keeps it from
    // reaching past this start.
    if (!m_noWait)
        if (MyMainFrame* frame = TheMainFrame())
            frame->AddDatDateiNode(m_datDatei, m_nodeIndex);
    m_noWait = false;
    m_timer.StartOnce(FirstExchangeMs);
}

void TorvikSimulation::OnEndProcess(wxProcessEvent&)
{
    // Bound only while the end is unexpected: the simulator went away, so the wxProcess is freed
    // here and every simulation is stopped by a posted event.
    delete m_process;
    m_process = nullptr;
    std::atomic_store(&m_child, std::shared_ptr<platform::ChildProcess>());
    PostStopAll();
}

void TorvikSimulation::JoinWorker()
{
    if (!m_worker.joinable())
        return;
    // m_abort and the client's Abort interrupt a connect or read, and the notify under the
    // GUI-call mutex wakes a RunOnGui wait.
    m_abort = true;
    if (m_ipcClient)
        m_ipcClient->Abort();
    {
        std::lock_guard<std::mutex> lock(m_guiCallMutex);
        m_guiCallDone.notify_all();
    }
    m_worker.join();
    // Bumped after the join, so anything the worker queued is ignored when it arrives.
    ++m_generation;
}

void TorvikSimulation::Stop(bool waitForProcess, bool silent)
{
    wxLogNull noLog;
    m_timer.Stop();
    // The worker is joined before the client is touched, because the worker uses the client while
    // it runs.
    JoinWorker();

    // Without a client there is nothing to close: the session was stopped already, or its failed
    // start was cleaned up.
    if (!m_ipcClient)
        return;
    m_ipcClient->Disconnect();
    m_ipcClient.reset();

    // Without waiting, the process and m_isActive are left to WaitForProcessEnd, as the destructor
    // does.
    if (!waitForProcess)
        return;
    WaitForPid(silent, false);
    m_isActive = false;
}

void TorvikSimulation::AbandonStart()
{
    Stop(false, true);
    // Set after the stop, so the caller's wait ends as after a failed start-up check.
    m_startFailed = true;
}

void TorvikSimulation::WaitForProcessEnd(bool silent)
{
    // Usable after Stop without waiting: joins any worker, then waits for the process or kills it,
    // even when the pipe is closed already.
    JoinWorker();
    WaitForPid(silent, false);
    m_isActive = false;
}

void TorvikSimulation::DetachProcess()
{
    // Without a handler the toolkit deletes the object itself when the process ends.
    if (m_process)
    {
        m_process->Unbind(wxEVT_END_PROCESS, &TorvikSimulation::OnEndProcess, this);
        // Dropped, not deleted: the toolkit deletes the object when the process ends.
        m_process = nullptr;
    }
}

void TorvikSimulation::WaitForPid(bool silent, bool fromWorker)
{
    // Only the GUI thread may unbind the handler; on the worker, FailStart has done it through
    // RunOnGui already.
    if (!fromWorker)
        DetachProcess();
    const std::shared_ptr<platform::ChildProcess> child = std::atomic_load(&m_child);
    if (!child)
        return;
    // The wait ends the moment the process does: the program's end waits for
    // the last of its simulators, and some take a while to end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EndWaitMs);
    bool ended = false;
    for (;;)
    {
        if (fromWorker && m_abort)
            return; // the GUI thread takes over the wait
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left, never below 0. E.g. with 3 ms left the worker waits 3 ms; with 800 ms
        // left it waits 10 ms and then looks at m_abort again.
        const int ms = int(std::max<long long>(0, left.count()));
        ended = child->AwaitEnd(fromWorker ? std::min(ms, AbortCheckMs) : ms);
        // A remainder of 0 means the last wait already reached the deadline.
        if (ended || ms == 0)
            break;
    }
    if (!ended)
    {
        if (!silent)
            wxMessageBox(_("Fehler beim Beenden der Simulation."), "Kalvano", wxOK | wxICON_EXCLAMATION);
        // A process still running after EndWaitMs is killed, after a box unless silent.
        child->Kill();
    }
    // Cleared whether the process ended or was killed, so GetProcessId reports 0.
    std::atomic_store(&m_child, std::shared_ptr<platform::ChildProcess>());
}
