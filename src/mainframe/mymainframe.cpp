#include "mainframe/mymainframe.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "components/appicon.h"
#include "components/dialogabout.h"
#include "mainframe/languagetable.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "alvordatdatei/datdatei.h"
#include "components/vewindowhandle.h"
#include "kalvano.h"
#include "mainframe/datdateidroptarget.h"
#include "mainframe/dattreeitemdata.h"
#include "mainframe/editingpanel.h"
#include "simulation/simgroup.h"
#include "components/vebusyinfo.h"
#include "platform/nativewindow.h"
#include "platform/pipesocket.h"

namespace
{
// Where the pages that are not shown wait: a window of the main window's
// that never shows. Outside the main window they cost the window system
// nothing while the page area scrolls or the main window is enabled or
// disabled, and GTK keeps no native windows for them until they show again.
class PageStore : public wxFrame
{
public:
    explicit PageStore(wxWindow* owner)
        : wxFrame(owner, wxID_ANY, "Kalvano", wxDefaultPosition, wxDefaultSize, 0, "pages")
    {
    }
    // Only the main window decides when the program ends.
    bool ShouldPreventAppExit() const override { return false; }
    // Nothing of a page that is not shown needs updating: every event loop's
    // idle time would otherwise walk all its windows.
    bool SendIdleEvents(wxIdleEvent&) override { return false; }
};
} // namespace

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

    if (interactive)
    {
        m_treeCtrl->SetDropTarget(new DatDateiDropTarget);
    }
    else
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

    m_pageStore = new PageStore(this);
    m_treeCtrl->AddRoot("root");
    // The splitter must have its real width first, or the sash is clamped to the fitted one.
    Layout();
    m_splitter->SetSashPosition(FromDIP(220), true);
    // A window manager may size the frame down to its minimum for a moment after showing
    // it, which clamps the sash for good: keep it at its place until the user drags it.
    m_splitter->Bind(wxEVT_SIZE, &MyMainFrame::OnSplitterSized, this);
    m_splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &MyMainFrame::OnSashDragged, this);
    Bind(wxEVT_CHAR_HOOK, &MyMainFrame::OnCharHook, this);
    m_scrolledPages->Bind(wxEVT_SIZE, &MyMainFrame::OnPageAreaSized, this);

    UpdateButtons();
}

MyMainFrame::~MyMainFrame()
{
    m_destroying = true;
    // The settings file itself is written later, by the application.
    if (ProgramConfig::Exists())
        ProgramConfig::Get()->GetMainFrameAttr().ReadFromWindow(this);
    // Every file node must be gone (and its DatDatei detached) before the tree goes.
    Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp);
    if (app)
    {
        app->m_visuSimulation.Stop(false);
        if (app->m_datDateienMgr && app->m_datDateienMgr->m_mainFrame == this)
        {
            app->m_datDateienMgr->StopAll();
            app->m_datDateienMgr->m_mainFrame = nullptr;
        }
        if (app->m_mainFrame == this)
            app->m_mainFrame = nullptr;
    }
    // A node may still be starting (its simulator connected while the others were
    // stopped): the tree never owns a DatDatei, so detach what is left.
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = m_treeCtrl->GetRootItem();
    if (root.IsOk())
        for (wxTreeItemId c = m_treeCtrl->GetFirstChild(root, cookie); c.IsOk();
             c = m_treeCtrl->GetNextChild(root, cookie))
            if (dynamic_cast<DatDatei*>(m_treeCtrl->GetItemData(c)))
                m_treeCtrl->SetItemData(c, nullptr);
    // Its pages went with their sessions. Gone before the main window's own
    // teardown, it is not taken for a window that keeps the program alive.
    delete m_pageStore;
    m_pageStore = nullptr;
    for (size_t i = 0; i < kLanguageMenuCount; ++i)
        m_menuSprache->Unbind(wxEVT_MENU, &MyMainFrame::OnLanguage, this, kLanguageMenu[i].id);
    m_splitter->Unbind(wxEVT_SIZE, &MyMainFrame::OnSplitterSized, this);
    m_splitter->Unbind(wxEVT_SPLITTER_SASH_POS_CHANGING, &MyMainFrame::OnSashDragged, this);
    Unbind(wxEVT_CHAR_HOOK, &MyMainFrame::OnCharHook, this);
    m_scrolledPages->Unbind(wxEVT_SIZE, &MyMainFrame::OnPageAreaSized, this);
}

bool MyMainFrame::Show(bool show)
{
    if (show && !IsShown())
        platform::PrepareFirstShow(GetHandle(), GetSize().x, GetSize().y);
    return MainFrame::Show(show);
}

void MyMainFrame::OnCharHook(wxKeyEvent& event)
{
    // A text field's validator refuses Alt with a letter as a character it
    // does not take, and the system then never sees the key as a menu's mnemonic:
    // open the menu before any control gets the key.
    if (event.GetModifiers() == wxMOD_ALT && event.GetUnicodeKey() != WXK_NONE &&
        platform::ActivateMenuMnemonic(GetHandle(), wchar_t(event.GetUnicodeKey())))
        return;
    event.Skip();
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

void MyMainFrame::UpdateButtons()
{
    const wxTreeItemId selected = m_treeCtrl->GetSelection();
    DatDatei* datei = selected.IsOk() && m_treeCtrl->IsSelected(selected) ? GetDatDateiOfItem(selected) : nullptr;
    m_buttonBedienoberflaeche->Enable(datei && datei->HasOperatingInterface() && !datei->WithGui());
    m_buttonSimulatorBeenden->Enable(datei && datei->IsActive());
    Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp);
    m_buttonVisuSimulator->Enable(!(app && app->m_visuSimulation.IsActive()));
}

void MyMainFrame::OnTreeSelChanged(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    ShowPageForItem(item);
    if (item.IsOk())
    {
        auto* data = dynamic_cast<DatTreeItemData*>(m_treeCtrl->GetItemData(item));
        if (data && data->m_listIndex != -1)
            data->m_datDatei->Refresh();
    }
    UpdateButtons();
}

void MyMainFrame::OnDatDateiLaden(wxCommandEvent& event)
{
    wxFileDialog dlg(nullptr, _("Funktionsdaten laden"), wxEmptyString, wxEmptyString,
                     _("Funktionsdaten (*.dat)|*.dat"), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE,
                     wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dlg.ShowModal() == wxID_OK)
    {
        wxArrayString paths;
        dlg.GetPaths(paths);
        Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp);
        DatDateienMgr* mgr = app ? app->m_datDateienMgr : nullptr;
        if (paths.empty())
            wxFAIL_MSG("the file dialog returned no path");
        else if (mgr && paths.size() == 1)
            mgr->AddFile(paths[0], true, false, wxString(), -1);
        else if (mgr)
            mgr->AddFiles(paths);
    }
    event.Skip();
}

void MyMainFrame::OnSimulatorBeenden(wxCommandEvent&)
{
    m_treeCtrl->Freeze();
    DatDatei* datei = GetDatDateiOfItem(m_treeCtrl->GetSelection());
    if (datei)
    {
        RemoveDatDateiNode(datei);
        UpdateButtons();
        Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp);
        if (app && app->m_datDateienMgr)
            app->m_datDateienMgr->RemoveFile(datei);
    }
    m_treeCtrl->Thaw();
}

void MyMainFrame::OnBedienoberflaecheStarten(wxCommandEvent&)
{
    DatDatei* datei = GetDatDateiOfItem(m_treeCtrl->GetSelection());
    Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp);
    if (!datei || !app || !app->m_datDateienMgr)
        return;
    wxBusyCursor busy;
    // The waits are fixed; a message tells the user why the window does not react.
    VeBusyInfo info(_("Die Bedienoberfläche wird gestartet. Bitte warten..."), this);
    app->m_datDateienMgr->RestartWithoutOperatingInterface();
    platform::SleepMs(2000);
    datei->StopSimulation(true);
    platform::SleepMs(2000);
    datei->StartSimulation(true, true, wxString(), -1);
    UpdateButtons();
}

void MyMainFrame::OnVisuSimulatorStarten(wxCommandEvent&)
{
    if (Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp))
        app->m_visuSimulation.Start(wxString());
    UpdateButtons();
}

void MyMainFrame::AddDatDateiNode(DatDatei* datei, int position)
{
    const wxString text = wxFileName(datei->m_Path).GetFullName();
    const wxTreeItemId root = m_treeCtrl->GetRootItem();
    const wxTreeItemId node = position < 0 ? m_treeCtrl->AppendItem(root, text, -1, -1, datei)
                                           : m_treeCtrl->InsertItem(root, size_t(position), text, -1, -1, datei);
    SimGroups& groups = datei->GetGroups();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        SimGroup& group = *groups[i];
        auto* data = new DatTreeItemData(datei, int32_t(i), 0);
        group.m_treeItem = m_treeCtrl->AppendItem(node, group.m_name, -1, -1, data);
        const size_t lists = group.m_listNames.IsEmpty() ? 0 : group.m_lists.size();
        if (lists > 0)
        {
            data->m_listIndex = -1;
            for (size_t j = 0; j < lists; ++j)
            {
                // A list without a name of its own is still shown, by its number.
                const wxString name =
                    j < group.m_listNames.size() ? group.m_listNames[j] : wxString::Format("%zu", j + 1);
                group.m_listTreeItems.push_back(m_treeCtrl->AppendItem(
                    group.m_treeItem, name, -1, -1, new DatTreeItemData(datei, int32_t(i), int32_t(j))));
            }
        }
    }
    m_treeCtrl->SelectItem(node);
}

void MyMainFrame::RemoveDatDateiNode(DatDatei* datei)
{
    const wxTreeItemId item = FindDatDateiItem(m_treeCtrl->GetRootItem(), datei);
    if (!item.IsOk())
        return;
    // The tree does not own the DatDatei: detach it before the node goes.
    m_treeCtrl->SetItemData(item, nullptr);
    m_treeCtrl->Delete(item);
}

void MyMainFrame::UpdateNodeTexts(DatDatei* datei, int groupIndex)
{
    if (!FindDatDateiItem(m_treeCtrl->GetRootItem(), datei).IsOk())
        return;
    SimGroups& groups = datei->GetGroups();
    if (groupIndex < 0 || size_t(groupIndex) >= groups.size())
        return;
    SimGroup& group = *groups[size_t(groupIndex)];
    if (group.m_treeItem.IsOk())
        m_treeCtrl->SetItemText(group.m_treeItem, group.m_name);
    if (!group.m_listNames.IsEmpty())
        for (size_t i = 0; i < group.m_lists.size() && i < group.m_listTreeItems.size() && i < group.m_listNames.size();
             ++i)
            m_treeCtrl->SetItemText(group.m_listTreeItems[i], group.m_listNames[i]);
}

void MyMainFrame::RefreshSelection()
{
    const wxTreeItemId item = m_treeCtrl->GetSelection();
    if (!item.IsOk())
        return;
    const wxTreeItemId parent = m_treeCtrl->GetItemParent(item);
    if (parent.IsOk() && parent != m_treeCtrl->GetRootItem())
        m_treeCtrl->SelectItem(parent);
    m_treeCtrl->SelectItem(item);
}

wxTreeItemId MyMainFrame::FindDatDateiItem(const wxTreeItemId& parent, const DatDatei* datei) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_treeCtrl->GetFirstChild(parent, cookie); child.IsOk();
         child = m_treeCtrl->GetNextChild(parent, cookie))
    {
        if (dynamic_cast<DatDatei*>(m_treeCtrl->GetItemData(child)) == datei && datei)
            return child;
        if (m_treeCtrl->ItemHasChildren(child))
        {
            const wxTreeItemId hit = FindDatDateiItem(child, datei);
            if (hit.IsOk())
                return hit;
        }
    }
    return wxTreeItemId();
}

DatDatei* MyMainFrame::GetDatDateiOfItem(wxTreeItemId item) const
{
    while (item.IsOk() && item != m_treeCtrl->GetRootItem())
    {
        wxTreeItemData* data = m_treeCtrl->GetItemData(item);
        if (auto* datei = dynamic_cast<DatDatei*>(data))
            return datei;
        item = m_treeCtrl->GetItemParent(item);
    }
    return nullptr;
}

wxWindow* MyMainFrame::BuildInfoPage(DatDatei* datei)
{
    auto* page = new wxPanel(m_scrolledPages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(0, 0, 1, wxEXPAND);
    auto addLine = [page, sizer](const wxString& text)
    {
        auto* line = new wxStaticText(page, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
        line->Wrap(500);
        sizer->Add(line, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    };
    addLine(datei->m_Path);
    if (datei->m_Header.m_CanNode != 0)
        addLine(wxString::Format("%s: %d", _("CAN-Knoten"), int(datei->m_Header.m_CanNode)));
    addLine(wxString::Format("%s: %s", _("Gerätetyp"), datei->GetDeviceName()));
    sizer->Add(0, 0, 1, wxEXPAND);
    page->SetSizer(sizer);
    page->Layout();
    sizer->Fit(page);
    return page;
}

wxWindow* MyMainFrame::ShownPage() const
{
    return m_sizerPages->IsEmpty() ? nullptr : m_sizerPages->GetItem(size_t(0))->GetWindow();
}

void MyMainFrame::HideShownPage()
{
    if (m_sizerPages->IsEmpty())
        return;
    if (wxWindow* shown = ShownPage())
    {
        shown->Hide();
        if (m_pageStore)
            shown->Reparent(m_pageStore);
    }
    m_sizerPages->Clear(false);
}

void MyMainFrame::ShowPage(wxWindow* page)
{
    if (!page || page != ShownPage())
    {
        HideShownPage();
        if (page)
        {
            page->Reparent(m_scrolledPages);
            m_sizerPages->Add(page, 1, wxEXPAND | wxALL, 5);
            page->Show();
        }
    }
    FitPageArea();
}

void MyMainFrame::FitPageArea()
{
    // Fitting sizes the page to at least the area; a scrollbar that this
    // brings for one direction narrows the area in the other, so the second
    // fitting takes the narrower area instead of scrolling it for nothing.
    m_scrolledPages->FitInside();
    m_scrolledPages->FitInside();
    m_scrolledPages->Layout();
}

void MyMainFrame::OnPageAreaSized(wxSizeEvent& event)
{
    // After the toolkit's own fitting (a page that changed its size asks for it too).
    event.Skip();
    FitPageArea();
}

void MyMainFrame::ShowPageForItem(const wxTreeItemId& item)
{
    if (!item.IsOk())
    {
        ShowPage(nullptr);
        return;
    }

    wxTreeItemData* data = m_treeCtrl->GetItemData(item);
    if (auto* datei = dynamic_cast<DatDatei*>(data))
    {
        if (!datei->m_Panel)
            datei->m_Panel = BuildInfoPage(datei);
        ShowPage(datei->m_Panel);
        return;
    }

    auto* node = dynamic_cast<DatTreeItemData*>(data);
    SimGroups* groups = node && node->m_listIndex != -1 ? &node->m_datDatei->GetGroups() : nullptr;
    if (!groups || node->m_groupIndex < 0 || size_t(node->m_groupIndex) >= groups->size())
    {
        ShowPage(nullptr);
        return;
    }

    wxBusyCursor busy;
    // A new page is drawn only once it is laid out in the area.
    wxWindowUpdateLocker frozen(m_scrolledPages);
    SimGroup& group = *(*groups)[size_t(node->m_groupIndex)];
    const size_t list = size_t(node->m_listIndex);
    wxWindow* page = group.GetPage(list);
    if (!page)
    {
        // The page shown so far goes first: whatever follows, it must not stay
        // in view (and keep exchanging) for a list it does not belong to.
        HideShownPage();
        Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp);
        if (VeCountWindowObjects() > VeWindowObjectLimit() && app && app->m_datDateienMgr)
            app->m_datDateienMgr->ReleasePages();
        if (VeCountWindowObjects() < VeWindowObjectLimit())
        {
            page = BuildEditingPage(group, int(list));
            if (page)
            {
                page->TransferDataToWindow();
                group.SetPage(page, list);
            }
        }
    }
    ShowPage(page);
}

wxWindow* MyMainFrame::BuildEditingPage(SimGroup& group, int listIndex)
{
    return new EditingPanel(&group, listIndex, m_scrolledPages, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL, "panel");
}
