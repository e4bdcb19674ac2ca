#include "mainframe/mymainframe.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include <wx/msgdlg.h>

#include "components/appicon.h"
#include "components/dialogabout.h"
#include "mainframe/languagetable.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"

MyMainFrame::MyMainFrame(bool interactive)
    : MainFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, -1),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
{
    SetIcons(VeGetAppIconBundle());
    SetTitle("Kalvano");

    if (ProgramConfig* cfg = ProgramConfig::Get())
    {
        const WndAttr& attr = cfg->GetMainFrameAttr();
        Move(attr.m_x, attr.m_y);
        SetSize(attr.m_width, attr.m_height);
        if (attr.m_maximized)
            Maximize();
    }

    InitMenuLang();

    if (!interactive)
    {
        m_buttonSimulatorBeenden->Hide();
        m_buttonBedienoberflaeche->Hide();
        m_buttonVisuSimulator->Hide();
        for (size_t i = m_menuDatei->GetMenuItemCount(); i > 0; --i)
            m_menuDatei->Destroy(m_menuDatei->FindItemByPosition(i - 1));
        m_menuItemBeenden = new wxMenuItem(m_menuDatei, wxID_ANY, _("Beenden\tAlt+F4"), wxEmptyString, wxITEM_NORMAL);
        m_menuDatei->Append(m_menuItemBeenden);
        m_menuDatei->Bind(wxEVT_MENU, &MyMainFrame::OnBeenden, this, m_menuItemBeenden->GetId());
    }

    m_treeCtrl->AddRoot("root");
    // The splitter must have its real width first, or the sash is clamped to the fitted one.
    Layout();
    m_splitter->SetSashPosition(FromDIP(220), true);
    // A window manager may size the frame down to its minimum for a moment after showing
    // it, which clamps the sash for good: keep it at its place until the user drags it.
    m_splitter->Bind(wxEVT_SIZE, &MyMainFrame::OnSplitterSized, this);
    m_splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &MyMainFrame::OnSashDragged, this);
}

MyMainFrame::~MyMainFrame()
{
    // The settings file itself is written later, by the application.
    if (ProgramConfig::Exists())
        ProgramConfig::Get()->GetMainFrameAttr().ReadFromWindow(this);
    for (size_t i = 0; i < kLanguageMenuCount; ++i)
        m_menuSprache->Unbind(wxEVT_MENU, &MyMainFrame::OnLanguage, this, kLanguageMenu[i].id);
    m_splitter->Unbind(wxEVT_SIZE, &MyMainFrame::OnSplitterSized, this);
    m_splitter->Unbind(wxEVT_SPLITTER_SASH_POS_CHANGING, &MyMainFrame::OnSashDragged, this);
}

void MyMainFrame::OnSplitterSized(wxSizeEvent& event)
{
    event.Skip();
    const int wanted = FromDIP(220);
    if (event.GetSize().x > wanted + m_splitter->GetMinimumPaneSize() && m_splitter->GetSashPosition() != wanted)
        m_splitter->SetSashPosition(wanted, true);
}

void MyMainFrame::OnSashDragged(wxSplitterEvent& event)
{
    event.Skip();
    // From now on the sash is where the user put it.
    m_splitter->Unbind(wxEVT_SIZE, &MyMainFrame::OnSplitterSized, this);
    m_splitter->Unbind(wxEVT_SPLITTER_SASH_POS_CHANGING, &MyMainFrame::OnSashDragged, this);
}

bool MyMainFrame::IsInteractive() const
{
    return m_buttonVisuSimulator->IsShown();
}

void MyMainFrame::OnBeenden(wxCommandEvent&)
{
    Close(true);
}

void MyMainFrame::InitMenuLang()
{
    for (size_t i = 0; i < kLanguageMenuCount; ++i)
    {
        const LanguageMenuEntry& e = kLanguageMenu[i];
        m_menuSprache->Append(e.id, wxString::FromUTF8(e.label), wxGetTranslation(wxString::FromUTF8(e.helpText)),
                              wxITEM_RADIO);
    }

    const wxLanguage configured = ProgramConfig::Get()->GetLanguage();
    bool found = false;
    for (size_t i = 0; i < kLanguageMenuCount; ++i)
    {
        if (kLanguageMenu[i].language == configured)
        {
            m_menuSprache->Check(kLanguageMenu[i].id, true);
            found = true;
        }
    }
    wxASSERT_MSG(found, "configured language has no menu item");

    for (size_t i = 0; i < kLanguageMenuCount; ++i)
        m_menuSprache->Bind(wxEVT_MENU, &MyMainFrame::OnLanguage, this, kLanguageMenu[i].id);
}

void MyMainFrame::OnLanguage(wxCommandEvent& event)
{
    const LanguageMenuEntry* e = FindLanguageMenuEntry(event.GetId());
    wxASSERT(e);
    ProgramConfig::Get()->SetLanguage(e ? e->language : wxLANGUAGE_GERMAN);
    // The notice is in the chosen language already: never translated.
    wxMessageBox(e ? wxString::FromUTF8(e->notice) : wxString(), "Kalvano", wxOK | wxICON_EXCLAMATION, this);
}

void MyMainFrame::OnInfo(wxCommandEvent& event)
{
    DialogAbout dlg(this);
    dlg.ShowModal();
    event.Skip();
}
