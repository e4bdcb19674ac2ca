#include "kalvano.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "alvordatdatei/datdatei.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "mainframe/mymainframe.h"
#include "simulation/datasimulation.h"
#include "simulation/einheit.h"
#include "stopallevent.h"

wxIMPLEMENT_APP_NO_MAIN(Kalvano);

Kalvano::Kalvano()
{
    Bind(EVT_STOP_ALL_SIMULATIONS, &Kalvano::OnStopAllSimulations, this);
}

Kalvano::~Kalvano()
{
    StopAllSimulations();
    // Absent when the command line was refused before the settings were made.
    if (ProgramConfig::Exists())
    {
        ProgramConfig::Get()->Save();
        ProgramConfig::Destroy();
    }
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
    if (!wxApp::OnInit())
        return false;

    wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_None);
    ProgramConfig::Create();
    ProgramConfig::Get()->Load();
    InitLanguage();

    if (m_files.IsEmpty())
    {
        wxMessageBox("Kalvano can only be started via Draftora.", "Kalvano", wxOK | wxICON_EXCLAMATION);
        return false;
    }

    CreateMainFrame(m_files.IsEmpty());

    // The texts depend on the language, so they are built after the catalogues.
    Einheit::InitTexte();
    KestrelSimChoices::Init();

    StartFromCommandLine();
    return true;
}

void Kalvano::CreateMainFrame(bool interactive)
{
    m_mainFrame = new MyMainFrame(interactive);
    m_mainFrame->Show();
    // Closing the main window ends every simulation before the window goes.
    m_mainFrame->Bind(wxEVT_CLOSE_WINDOW, &Kalvano::OnMainFrameClose, this);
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

    // The design tool's project file and the visualisation marker are not nodes.
    for (size_t i = 0; i < m_files.size(); ++i)
    {
        if (NamesFileWithExt(m_files[i]) && wxFileName(m_files[i]).GetExt() == "tvd")
        {
            m_projectFile = m_files[i];
            m_files.RemoveAt(i);
            break;
        }
    }
    const int dummy = m_files.Index("DummySim");
    if (dummy != wxNOT_FOUND)
        m_files.RemoveAt(size_t(dummy));

    for (const wxString& entry : m_files)
    {
        if (!NamesFileWithExt(entry))
        {
            wxMessageBox(wxString::Format(_("Die Datei %s konnte nicht geöffnet werden!"), entry), "Kalvano",
                         wxOK | wxICON_EXCLAMATION);
        }
        else
        {
            // One simulator after the other: each start waits until its node is up or has failed.
            auto datei = std::make_unique<DatDatei>();
            if (datei->Load(wxFileName(entry).GetFullPath()) && datei->StartSimulation(false, false, m_projectFile, -1))
                m_loaded.push_back(std::move(datei));
        }
        wxSafeYield(nullptr, false);
    }
    m_files.Clear();
}

void Kalvano::StopAllSimulations()
{
    if (m_stopping)
        return;
    m_stopping = true;
    // All pipes close first, so the simulators end side by side; then each gets its time.
    for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it)
        (*it)->StopSimulation(false);
    while (!m_loaded.empty())
    {
        m_loaded.back()->WaitSimulationEnd();
        m_loaded.pop_back();
    }
    m_stopping = false;
}

void Kalvano::OnStopAllSimulations(wxCommandEvent&)
{
    if (m_stopping)
        return;
    StopAllSimulations();
    if (m_mainFrame && !m_mainFrame->IsInteractive())
        m_mainFrame->Close();
}

void Kalvano::OnMainFrameClose(wxCloseEvent& event)
{
    StopAllSimulations();
    m_mainFrame = nullptr;
    event.Skip();
}
