#pragma once

#include <wx/splitter.h>

#include "mainframe/mainframe.h"

class DatDatei;
class SimGroup;
class wxTreeItemId;

// The program's main window: the layout plus its behaviour.
class MyMainFrame : public MainFrame
{
public:
    explicit MyMainFrame(bool interactive);
    ~MyMainFrame() override;

    // Lays a window out at its size before its first show (see PrepareFirstShow).
    bool Show(bool show = true) override;

    // The mode is read back from the window: the visualisation button is shown
    // only in interactive mode.
    bool IsInteractive() const;
    // Set while the window is being destroyed: it must not be asked to close again.
    bool IsDestroying() const { return m_destroying; }

    void UpdateButtons();

    // The node tree.
    void AddDatDateiNode(DatDatei* datei, int position);
    void RemoveDatDateiNode(DatDatei* datei);
    void UpdateNodeTexts(DatDatei* datei, int groupIndex);
    void RefreshSelection();
    void ShowPageForItem(const wxTreeItemId& item);
    // Puts `page` (null: none) into the page area in place of the page shown.
    void ShowPage(wxWindow* page);
    wxWindow* ShownPage() const;
    wxTreeItemId FindDatDateiItem(const wxTreeItemId& parent, const DatDatei* datei) const;
    DatDatei* GetDatDateiOfItem(wxTreeItemId item) const;

protected:
    void OnDatDateiLaden(wxCommandEvent& event) override;
    void OnBeenden(wxCommandEvent& event) override;
    void OnInfo(wxCommandEvent& event) override;
    void OnTreeSelChanged(wxTreeEvent& event) override;
    void OnSimulatorBeenden(wxCommandEvent& event) override;
    void OnBedienoberflaecheStarten(wxCommandEvent& event) override;
    void OnVisuSimulatorStarten(wxCommandEvent& event) override;
    virtual void OnLanguage(wxCommandEvent& event);

private:
    void InitMenuLang();
    void OnCharHook(wxKeyEvent& event);
    void HideShownPage();
    void FitPageArea();
    void OnPageAreaSized(wxSizeEvent& event);
    void OnSplitterSized(wxSizeEvent& event);
    void OnSashDragged(wxSplitterEvent& event);
    wxWindow* BuildInfoPage(DatDatei* datei);
    wxWindow* BuildEditingPage(SimGroup& group, int listIndex);

    bool m_destroying = false;
    wxWindow* m_pageStore = nullptr; // the pages not shown
};
