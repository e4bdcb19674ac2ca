#include "kalvano.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "alvordatdatei/datdatei.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "mainframe/mymainframe.h"

wxIMPLEMENT_APP_NO_MAIN(Kalvano);

Kalvano::Kalvano() = default;

Kalvano::~Kalvano()
{
    m_loaded.clear();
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

    m_mainFrame = new MyMainFrame(m_files.IsEmpty());
    m_mainFrame->Show();

    StartFromCommandLine();
    return true;
}

void Kalvano::InitLanguage()
{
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
            auto datei = std::make_unique<DatDatei>();
            if (datei->Load(wxFileName(entry).GetFullPath()))
                m_loaded.push_back(std::move(datei));
        }
        wxSafeYield(nullptr, false);
    }
    m_files.Clear();
}
