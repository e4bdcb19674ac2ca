#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/event.h>

class DatDatei;
class MyMainFrame;

// The simulated nodes, one loaded function-data file each, in the order they
// were added. A node is listed only once its simulator has started.
class DatDateienMgr : public wxEvtHandler
{
public:
    explicit DatDateienMgr(MyMainFrame* mainFrame = nullptr);
    ~DatDateienMgr() override;

    void AddFile(const wxString& path, bool wantInterfaceIfFree, bool forceInterface, const wxString& projectFile,
                 int32_t nodeIndex);
    void AddFiles(const wxArrayString& paths);
    void RemoveFile(DatDatei* datei);
    void StopAll();
    bool AnyWithOperatingInterface() const;
    void RestartWithoutOperatingInterface();
    void ReleasePages();

    const std::vector<std::unique_ptr<DatDatei>>& GetDateien() const { return m_dateien; }
    bool IsStopping() const { return m_stopping; }

    MyMainFrame* m_mainFrame;

private:
    void OnStopAllSimulations(wxCommandEvent& event);

    std::vector<std::unique_ptr<DatDatei>> m_dateien;
    // The node whose start AddFile is waiting for; not listed yet.
    DatDatei* m_starting = nullptr;
    bool m_stopping = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DatDateienMgr);
    wxDECLARE_EVENT_TABLE();
};
