#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/string.h>

#include "platform/childprocess.h"

class wxProcess;
class wxProcessEvent;

// The simulator that only shows the project's visualisation: no pipe, no
// values; the session starts the process, watches for its end and closes it.
class TorvikVisuSimulation : public wxEvtHandler
{
public:
    TorvikVisuSimulation() = default;
    ~TorvikVisuSimulation() override;


    bool Start(const wxString& projectFile);
    void Stop(bool silent);
    bool IsActive() const { return m_isActive; }

    // The simulator's process id while it runs, else 0.
    long GetProcessId() const { return m_child ? m_child->Id() : 0; }

    static platform::CommandLine BuildCommandLine(const wxString& exe, const wxString& serverNr, long processId,
                                                  const wxString& languageCode, long long parentWindow,
                                                  const wxString& projectFile);

private:
    void OnEndProcess(wxProcessEvent& event);

    bool m_isActive = false;
    wxProcess* m_process = nullptr;
    std::shared_ptr<platform::ChildProcess> m_child;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(TorvikVisuSimulation);
};
