#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "platform/childprocess.h"
#include "simulation/simgroup.h"

class DatDatei;
class VePipeClient;
class wxProcess;
class wxProcessEvent;
class wxThreadEvent;

// One simulated node at run time: the simulator process of its function-data
// file, the pipe to it, and the start-up exchange run on a worker thread.
//
// Threads: the worker thread runs Entry() and nothing else. It never touches a
// window, the process object or the timer; what the user must see, it has the
// GUI thread show and waits for that. Everything else runs on the GUI thread,
// which joins the worker before it uses the client itself.
class TorvikSimulation : public wxEvtHandler
{
public:
    explicit TorvikSimulation(DatDatei* datDatei);
    ~TorvikSimulation() override;

    TorvikSimulation(const TorvikSimulation&) = delete;
    TorvikSimulation& operator=(const TorvikSimulation&) = delete;

    // True when the process and the worker thread were started; readiness is IsActive().
    bool Start(bool withInterface, bool noWait, const wxString& projectFile, int32_t nodeIndex);
    void Stop(bool waitForProcess, bool silent);
    void WaitForProcessEnd(bool silent);
    // Gives up a start that is still in progress: the pipe closes and the
    // caller's wait ends as after a failed start-up check.
    void AbandonStart();

    // The GUI thread's wait while the session starts: returns after `ms`, or
    // as soon as the worker has handed the GUI thread something to handle.
    void AwaitWorker(int ms);
    // Everything the worker hands over (its result, a message box, a raise)
    // is queued here, which also ends AwaitWorker.
    void QueueEvent(wxEvent* event) override;

    bool IsActive() const { return m_isActive; }
    bool WithGui() const { return m_withInterface; }
    bool IsShowingMessage() const { return m_showingMessage; }
    bool HasStartFailed() const { return m_startFailed; }
    bool HasOperatingInterface() const;

    wxString GetSimExeFilename() const;
    wxString GetPipeName() const;
    // The simulator's process id while one is known, else 0.
    long GetProcessId() const;

    // The value groups the simulator reported; the GUI thread uses them only
    // once the session is active.
    SimGroups& GetGroups() { return m_groups; }
    const SimGroups& GetGroups() const { return m_groups; }

    // One exchange now unless the timer runs; a failure stops only this session.
    void Refresh();
    bool DoCyclicDataExchange();

    // Between the simulator's unit numbers and the controller's.
    static Einheit SimUnitToReglerUnit(int32_t simUnit);
    static KestrelSimEinheit ReglerUnitToSimUnit(Einheit einheit);

    // The simulator's command line; `parentWindow` is the main window's id
    // when the operating interface is wanted.
    static platform::CommandLine BuildCommandLine(const wxString& exe, const wxString& pipeName, bool withInterface,
                                                  int32_t model, long processId, int64_t parentWindow,
                                                  const wxString& languageCode, const wxString& datPath,
                                                  const wxString& projectFile);

    // Turns the codes of the start-up check into the error text E and the
    // warning text W (both trimmed at the end).
    static void EvaluateStartupCodes(const std::vector<int8_t>& codes, const wxString& path, int32_t canNode,
                                     wxString& errors, wxString& warnings);

private:
    int Entry();
    bool StartupCheck();
    bool ReadStructure();
    bool ReadDescriptions();
    bool UpdateStructure(const std::vector<bool>& flags);
    bool ReadStatus();
    bool ReadValues();
    void OnTimer(wxTimerEvent& event);
    // Discards the group's pages; true when one of them was shown.
    bool DiscardPages(SimGroup& group);
    bool Request(uint8_t command, std::vector<uint8_t>& reply);
    void FailStart();

    // Worker thread: runs `fn` on the GUI thread and waits until it has run;
    // false when the session gave up on the worker meanwhile.
    bool RunOnGui(std::function<void()> fn);

    void OnThreadEvent(wxThreadEvent& event);
    void OnEndProcess(wxProcessEvent& event);
    void FinishFailedStart();

    // Makes a running worker give up at once and waits for it.
    void JoinWorker();
    void DetachProcess();
    void WaitForPid(bool silent, bool fromWorker);

    std::atomic<bool> m_isActive{false};
    bool m_withInterface = false;
    bool m_noWait = false;
    std::atomic<bool> m_showingMessage{false};
    std::atomic<bool> m_startFailed{false};
    int32_t m_nodeIndex = -1;
    wxTimer m_timer;
    std::unique_ptr<VePipeClient> m_ipcClient;
    wxProcess* m_process = nullptr;
    std::shared_ptr<platform::ChildProcess> m_child; // the worker reads it too: atomic_load/atomic_store
    DatDatei* m_datDatei;

    SimGroups m_groups;

    std::thread m_worker;
    std::atomic<bool> m_abort{false};
    std::atomic<unsigned> m_generation{0}; // GUI calls queued by an abandoned worker are dropped
    std::mutex m_handoverMutex;
    std::condition_variable m_handoverCame;
    bool m_handedOver = false;
    std::mutex m_guiCallMutex;
    std::condition_variable m_guiCallDone;
    bool m_guiCallFinished = false;

    wxDECLARE_ABSTRACT_CLASS(TorvikSimulation);
};
