#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>
#include <wx/treebase.h>

#include "alvordatdatei/datheader.h"
#include "simulation/simgroup.h"

class wxWindow;
class TorvikSimulation;

// One loaded function-data file; also the item data of its node in the tree.
class DatDatei : public wxTreeItemData
{
public:
    DatDatei();
    ~DatDatei() override;

    DatDatei(const DatDatei&) = delete;
    DatDatei& operator=(const DatDatei&) = delete;

    // Shows the error dialog itself when the file can't be loaded.
    bool Load(const wxString& path);

    wxString GetDeviceName() const;
    bool HasOperatingInterface() const;

    // The message of a file that can't be loaded, with the path put in.
    static wxString LoadFailedMessage(const wxString& path);

    // Starts the session and, unless `noWait`, waits (yielding) until it is
    // active or has failed.
    bool StartSimulation(bool withInterface, bool noWait, const wxString& projectFile, int32_t nodeIndex);
    bool IsActive() const;
    bool WithGui() const;
    void StopSimulation(bool waitForProcess);
    void WaitSimulationEnd();
    // Everything stops while this node still starts: its start fails at once.
    void AbandonStart();
    // An immediate data exchange unless the session's timer runs.
    void Refresh();

    // The value groups of the session (empty without one).
    SimGroups& GetGroups();

    DatHeader m_Header;
    wxString m_Path;
    std::unique_ptr<TorvikSimulation> m_Simulation;
    wxWindow* m_Panel = nullptr;
};
