#include "mainframe/mymainframe.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include "components/appicon.h"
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
    m_splitter->SetSashPosition(FromDIP(220), true);
}

MyMainFrame::~MyMainFrame()
{
    // The settings file itself is written later, by the application.
    if (ProgramConfig::Exists())
        ProgramConfig::Get()->GetMainFrameAttr().ReadFromWindow(this);
}

bool MyMainFrame::IsInteractive() const
{
    return m_buttonVisuSimulator->IsShown();
}

void MyMainFrame::OnBeenden(wxCommandEvent&)
{
    Close(true);
}
