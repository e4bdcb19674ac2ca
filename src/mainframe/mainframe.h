/*
 * Declares the main window's layout class, with its controls as members and one virtual handler
 * per bound event. Each handler only skips its event, including the tree handler defined in the
 * source file, and a derived class overrides them. Every pointer starts null and is set by the
 * constructor.
 */
#pragma once

#include <wx/frame.h>

class wxButton;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxPanel;
class wxScrolledWindow;
class wxSplitterWindow;
class wxTreeCtrl;
class wxTreeEvent;
class wxBoxSizer;

// Layout of the main window: builds the controls and binds every event to a
// virtual handler that only lets the event pass. MyMainFrame holds the logic.
class MainFrame : public wxFrame
{
public:
    enum
    {
        // The only fixed command id; the other menu items and buttons take generated ids.
        ID_DATDATEI_LADEN = 1000
    };

    MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
              long style);
    ~MainFrame() override;

protected:
    // Skipping lets default processing go on, so an event that is not overridden behaves as if
    // nothing were bound.
    virtual void OnActivate(wxActivateEvent& event) { event.Skip(); }
    virtual void OnIconize(wxIconizeEvent& event) { event.Skip(); }
    virtual void OnDatDateiLaden(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBeenden(wxCommandEvent& event) { event.Skip(); }
    virtual void OnInfo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTreeSelChanged(wxTreeEvent& event);
    virtual void OnSimulatorBeenden(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBedienoberflaecheStarten(wxCommandEvent& event) { event.Skip(); }
    virtual void OnVisuSimulatorStarten(wxCommandEvent& event) { event.Skip(); }

public:
    // Public, so code outside the class hierarchy can reach the controls directly.
    wxMenuBar* m_menubar = nullptr;
    wxMenu* m_menuDatei = nullptr;
    wxMenuItem* m_menuItemBeenden = nullptr;
    wxMenu* m_menuOptionen = nullptr;
    wxMenu* m_menuSprache = nullptr;
    wxMenu* m_menuHilfe = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    wxPanel* m_panelTree = nullptr;
    wxTreeCtrl* m_treeCtrl = nullptr;
    wxPanel* m_panelRight = nullptr;
    wxPanel* m_panelPage = nullptr;
    wxScrolledWindow* m_scrolledPages = nullptr;
    wxBoxSizer* m_sizerPages = nullptr;
    wxButton* m_buttonSimulatorBeenden = nullptr;
    wxButton* m_buttonBedienoberflaeche = nullptr;
    wxButton* m_buttonVisuSimulator = nullptr;

protected:
    wxMenuItem* m_menuItemInfo = nullptr;
};
