#include "kalvano.h"

#include <memory>

#include <wx/apptrait.h>
#include <wx/cmdline.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/stdpaths.h>

#include "alvordatdatei/datdatei.h"
#include "components/veprocess.h"
#include "components/veprogressdialog.h"
#include "components/vestartuplog.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "mainframe/mymainframe.h"
#include "platform/nativewindow.h"
#include "simulation/datasimulation.h"
#include "simulation/einheit.h"
#include "stopallevent.h"

wxIMPLEMENT_APP_NO_MAIN(Kalvano);

Kalvano::Kalvano() = default;

Kalvano::~Kalvano()
{
    m_visuSimulation.Stop(false);
    // Every simulator has been waited for by now; none may outlive the program.
    VeEndProcesses();
    // Absent when the command line was refused before the settings were made.
    if (ProgramConfig::Exists())
    {
        ProgramConfig::Get()->Save();
        ProgramConfig::Destroy();
    }
    // The simulations have all been stopped when the main window went.
    delete m_datDateienMgr;
    m_datDateienMgr = nullptr;
}

void Kalvano::OnInitCmdLine(wxCmdLineParser& parser)
{
    parser.AddParam("file to load", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
    wxApp::OnInitCmdLine(parser);
}

bool Kalvano::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser))
        return false;
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        m_files.Add(parser.GetParam(i));
    return true;
}

bool Kalvano::OnCmdLineHelp(wxCmdLineParser& parser)
{
    parser.Usage();
    return false;
}

bool Kalvano::OnInit()
{
    // The toolkit runs: from here on it may show what it has to say.
    VeStartupLog::Uninstall();
    if (!wxApp::OnInit())
        return false;

    wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_None);
    platform::ShowMessageBoxIcons();
    ProgramConfig::Create();
    ProgramConfig::Get()->Load();
    InitLanguage();

    if (m_files.IsEmpty())
    {
        wxMessageBox("Kalvano can only be started via Draftora.", "Kalvano", wxOK | wxICON_EXCLAMATION);
        return false;
    }

    m_mainFrame = new MyMainFrame(m_files.IsEmpty());
    m_mainFrame->Show();
    m_datDateienMgr = new DatDateienMgr(m_mainFrame);

    // The texts depend on the language, so they are built after the catalogues.
    Einheit::InitTexte();
    KestrelSimChoices::Init();

    StartFromCommandLine();
    return true;
}

int Kalvano::OnRun()
{
    // The start sequence may already have stopped everything and closed the
    // main window. Until the loop runs the toolkit does not end the program
    // with its last window, so a loop started now would run with none.
    if (!m_mainFrame)
        return 0;
    return wxApp::OnRun();
}

void Kalvano::InitLanguage()
{
    // The toolkit allows one Init per locale object; start-up runs once, tests run it again.
    if (!m_localeInitialised)
    {
        // A system language without an installed locale only means numbers keep the C format.
        wxLogNull noLog;
        m_locale.Init(wxLANGUAGE_DEFAULT, 0);
        m_localeInitialised = true;
    }
    wxTranslations* pTrans = wxTranslations::Get();
    wxASSERT_MSG(pTrans, "no wxTranslations object from locale");
    if (pTrans)
        LoadCatalogues(*pTrans, ProgramConfig::Get()->GetLanguage());
}

void Kalvano::LoadCatalogues(wxTranslations& trans, wxLanguage language)
{
    trans.SetLanguage(language);
    // Below the working folder as the design tool starts us, and beside the
    // executable so that a start from any other folder finds them too.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("lang");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/lang");

    if (!trans.AddStdCatalog() && language != wxLANGUAGE_ENGLISH)
        wxMessageBox("Language file 'wxstd' couldn't be loaded.\nMaybe not all required components are installed.",
                     "Kalvano", wxOK | wxICON_EXCLAMATION);
    if (!trans.AddCatalog("Kalvano", wxLANGUAGE_GERMAN))
        wxMessageBox("Language file 'Kalvano' couldn't be loaded.\nMaybe not all required components are installed.",
                     "Kalvano", wxOK | wxICON_EXCLAMATION);
}

bool Kalvano::NamesFileWithExt(const wxString& entry)
{
    const wxFileName name(entry);
    return name.IsOk() && name.HasExt();
}

void Kalvano::StartFromCommandLine()
{
    if (m_files.IsEmpty())
        return;

    // The design tool's project file goes to every simulator; it is not a node.
    wxString projectFile;
    for (size_t i = 0; i < m_files.size(); ++i)
    {
        if (NamesFileWithExt(m_files[i]) && wxFileName(m_files[i]).GetExt() == "tvd")
        {
            projectFile = m_files[i];
            m_files.RemoveAt(i);
            break;
        }
    }
    const int dummy = m_files.Index("DummySim");
    const bool dummySim = dummy != wxNOT_FOUND;
    if (dummySim)
        m_files.RemoveAt(size_t(dummy));

    const size_t total = m_files.size() - (m_files.Index("gui") != wxNOT_FOUND ? 1 : 0);
    auto message = [total](size_t done) {
        return wxString::Format(_("Simulatoren werden gestartet (%i von %zd)"), int(done), total);
    };
    // Before the main loop runs, the progress dialog would make an event loop
    // of its own and delete it with itself. A simulator that fails while others
    // still start closes the main window, and the dialog goes with it, inside
    // one of the yields below: that loop would be freed while it runs. A loop
    // that lasts as long as this sequence keeps the dialog from making one.
    std::unique_ptr<wxEventLoopBase> ownLoop;
    std::unique_ptr<wxEventLoopActivator> activateOwnLoop;
    if (!wxEventLoopBase::GetActive())
    {
        ownLoop.reset(GetTraits()->CreateEventLoop());
        activateOwnLoop = std::make_unique<wxEventLoopActivator>(ownLoop.get());
    }
    // The dialog goes with the main window: hold it weakly.
    wxWeakRef<VeProgressDialog> dlg;
    if (m_mainFrame)
        dlg = new VeProgressDialog("Kalvano", message(0), int(total), m_mainFrame, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    const bool hadWindow = m_mainFrame != nullptr;

    // The simulator with the operating interface starts after all others, while
    // its node keeps its place in the tree.
    int guiIndex = -1;
    for (size_t i = 0; i + 1 < m_files.size(); ++i)
    {
        if (m_files[i + 1] == "gui")
        {
            const wxString file = m_files[i];
            m_files.RemoveAt(i, 2);
            m_files.Add(file);
            m_files.Add("gui");
            guiIndex = int(i);
            break;
        }
    }

    for (size_t i = 0; i < m_files.size(); ++i)
    {
        // All simulations have been stopped meanwhile and the program ends: start no more.
        if (hadWindow && !m_mainFrame)
            break;
        const wxString entry = m_files[i];
        if (!NamesFileWithExt(entry))
        {
            wxMessageBox(wxString::Format(_("Die Datei %s konnte nicht geöffnet werden!"), entry), "Kalvano",
                         wxOK | wxICON_EXCLAMATION);
        }
        else
        {
            bool wantGui = false;
            if (i + 1 < m_files.size() && m_files[i + 1] == "gui")
            {
                m_files.RemoveAt(i + 1);
                wantGui = true;
            }
            m_datDateienMgr->AddFile(wxFileName(entry).GetFullPath(), false, wantGui, projectFile,
                                     wantGui ? guiIndex : -1);
            if (dlg)
                dlg->Update(int(i + 1), message(i + 1));
        }
        wxSafeYield(nullptr, false);
    }

    if (dummySim && !m_visuSimulation.IsActive() && (m_mainFrame || !hadWindow))
        m_visuSimulation.Start(projectFile);

    m_files.Clear();
    if (dlg)
        delete dlg.get();
}
