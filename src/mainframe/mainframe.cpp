/*
 * Builds the main window's layout: a menu bar with file, options and help menus, and a vertical
 * splitter whose left pane holds the file tree and whose right pane holds a scrolled page area
 * above three buttons. The constructor creates the controls, fits each panel to its sizer from the
 * inside out, and then binds the events to the virtual handlers declared in the header. The
 * destructor undoes the frame, tree and button bindings. Derived classes fill the language submenu
 * and the page sizer and override the handlers to add behaviour.
 */
#include "mainframe/mainframe.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include "components/vetranslate.h"
#include "platform/nativewindow.h"

// Only passes the event on; a derived class overrides this to react to the selection.
void MainFrame::OnTreeSelChanged(wxTreeEvent& event)
{
    event.Skip();
}

MainFrame::MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame")
{
    m_menubar = new wxMenuBar(0);

    m_menuDatei = new wxMenu();
    // Uses the fixed id so the binding below can name it; the exit and info items get generated
    // ids, read back with GetId.
    m_menuDatei->Append(new wxMenuItem(m_menuDatei, ID_DATDATEI_LADEN, _("Funktionsdaten Datei laden..."),
                                       wxEmptyString, wxITEM_NORMAL));
    m_menuDatei->AppendSeparator();
    m_menuItemBeenden = new wxMenuItem(m_menuDatei, wxID_ANY, _("Beenden\tAlt+F4"), wxEmptyString, wxITEM_NORMAL);
    m_menuDatei->Append(m_menuItemBeenden);
    m_menubar->Append(m_menuDatei, _("Datei"));

    m_menuOptionen = new wxMenu();
    m_menuSprache = new wxMenu();
    // The language submenu stays empty here and is filled by a derived class.
    m_menuOptionen->Append(new wxMenuItem(m_menuOptionen, wxID_ANY, _("Sprache"), wxEmptyString, wxITEM_NORMAL,
                                          m_menuSprache));
    m_menubar->Append(m_menuOptionen, _("Optionen"));

    m_menuHilfe = new wxMenu();
    m_menuItemInfo = new wxMenuItem(m_menuHilfe, wxID_ANY, _("Info über Kalvano..."),
                                    _("Zeigt Informationen über das Programm"), wxITEM_NORMAL);
    m_menuHilfe->Append(m_menuItemInfo);
    m_menubar->Append(m_menuHilfe, _("&Hilfe"));

    SetMenuBar(m_menubar);

    auto* sizerFrame = new wxBoxSizer(wxVERTICAL);
    auto* sizerRow = new wxBoxSizer(wxHORIZONTAL);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    // Keeps either pane from being dragged narrower than 50 pixels.
    m_splitter->SetMinimumPaneSize(50);
    m_splitter->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));

    m_panelTree = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizerTree = new wxBoxSizer(wxVERTICAL);
    m_treeCtrl = new wxTreeCtrl(m_panelTree, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT, wxDefaultValidator,
                                "treeCtrl");
    sizerTree->Add(m_treeCtrl, 1, wxEXPAND | wxALL, 5);
    m_panelTree->SetSizer(sizerTree);
    // Lays out the panel, then fits it to the tree's best size, so the splitter starts with a size
    // for this pane.
    m_panelTree->Layout();
    sizerTree->Fit(m_panelTree);

    m_panelRight = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizerRight = new wxBoxSizer(wxVERTICAL);

    m_panelPage = new wxPanel(m_panelRight, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    m_panelPage->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    auto* sizerPage = new wxBoxSizer(wxVERTICAL);

    m_scrolledPages = new wxScrolledWindow(m_panelPage, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxHSCROLL | wxVSCROLL, "panel");
    // Scrolls in steps of 5 pixels each way; the scrollable size comes from the page sizer.
    m_scrolledPages->SetScrollRate(5, 5);
    // Nothing else would hint that a page goes on beyond the area.
    platform::KeepScrollbarsVisible(m_scrolledPages->GetHandle());
    // Starts empty; a page shown later is added to this sizer as its single item.
    m_sizerPages = new wxBoxSizer(wxVERTICAL);
    m_scrolledPages->SetSizer(m_sizerPages);
    m_scrolledPages->Layout();
    m_sizerPages->Fit(m_scrolledPages);
    sizerPage->Add(m_scrolledPages, 1, wxEXPAND | wxALL, 5);

    auto* sizerButtons = new wxBoxSizer(wxHORIZONTAL);
    // Each button is created disabled and appended to the row; the caller enables it once it
    // applies.
    auto makeButton = [this, sizerButtons](const wxString& label) {
        auto* b = new wxButton(m_panelPage, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "button");
        b->Disable();
        sizerButtons->Add(b, 0, wxALL, 5);
        return b;
    };
    m_buttonSimulatorBeenden = makeButton(_("Simulator beenden"));
    m_buttonBedienoberflaeche = makeButton(_("Bedienoberfläche starten"));
    m_buttonBedienoberflaeche->SetToolTip(_("Achtung: Startet den Simulator neu!"));
    m_buttonVisuSimulator = makeButton(_("Visualisierungs-Simulator starten"));
    m_buttonVisuSimulator->SetToolTip(
        _("Funktionsloser Simulator, der nur zur Anzeige der Visualisierung dient."));
    sizerPage->Add(sizerButtons, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    m_panelPage->SetSizer(sizerPage);
    m_panelPage->Layout();
    sizerPage->Fit(m_panelPage);
    sizerRight->Add(m_panelPage, 1, wxEXPAND | wxALL, 5);
    m_panelRight->SetSizer(sizerRight);
    m_panelRight->Layout();
    sizerRight->Fit(m_panelRight);

    m_splitter->SplitVertically(m_panelTree, m_panelRight, -1);
    sizerRow->Add(m_splitter, 1, wxEXPAND, 0);
    sizerFrame->Add(sizerRow, 1, wxEXPAND, 0);

    SetSizer(sizerFrame);
    Layout();
    // The frame takes its fitted size before centring, so centring places the final size.
    sizerFrame->Fit(this);
    Centre(wxBOTH);

    Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    Bind(wxEVT_ICONIZE, &MainFrame::OnIconize, this);
    // Menu events are bound on the menus themselves and filtered by item id.
    m_menuDatei->Bind(wxEVT_MENU, &MainFrame::OnDatDateiLaden, this, ID_DATDATEI_LADEN);
    m_menuDatei->Bind(wxEVT_MENU, &MainFrame::OnBeenden, this, m_menuItemBeenden->GetId());
    m_menuHilfe->Bind(wxEVT_MENU, &MainFrame::OnInfo, this, m_menuItemInfo->GetId());
    m_treeCtrl->Bind(wxEVT_TREE_SEL_CHANGED, &MainFrame::OnTreeSelChanged, this);
    m_buttonSimulatorBeenden->Bind(wxEVT_BUTTON, &MainFrame::OnSimulatorBeenden, this);
    m_buttonBedienoberflaeche->Bind(wxEVT_BUTTON, &MainFrame::OnBedienoberflaecheStarten, this);
    m_buttonVisuSimulator->Bind(wxEVT_BUTTON, &MainFrame::OnVisuSimulatorStarten, this);
}

MainFrame::~MainFrame()
{
    // Undoes the frame, tree and button bindings before the controls are destroyed along with the
    // frame.
    Unbind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    Unbind(wxEVT_ICONIZE, &MainFrame::OnIconize, this);
    m_treeCtrl->Unbind(wxEVT_TREE_SEL_CHANGED, &MainFrame::OnTreeSelChanged, this);
    m_buttonSimulatorBeenden->Unbind(wxEVT_BUTTON, &MainFrame::OnSimulatorBeenden, this);
    m_buttonBedienoberflaeche->Unbind(wxEVT_BUTTON, &MainFrame::OnBedienoberflaecheStarten, this);
    m_buttonVisuSimulator->Unbind(wxEVT_BUTTON, &MainFrame::OnVisuSimulatorStarten, this);
}
