#pragma once

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include "datdateienmgr.h"
#include "simulation/torvikvisusimulation.h"

class MyMainFrame;

// The application object: command line, start-up order, and what lives as
// long as the program.
class Kalvano : public wxApp
{
public:
    Kalvano();
    ~Kalvano() override;

    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnCmdLineHelp(wxCmdLineParser& parser) override;
    bool OnInit() override;
    int OnRun() override;

    void InitLanguage();
    // Loads the toolkit's and the program's catalogues for `language` into `trans`.
    static void LoadCatalogues(wxTranslations& trans, wxLanguage language);
    void StartFromCommandLine();

    // Whether a command-line entry names a file with an extension.
    static bool NamesFileWithExt(const wxString& entry);

    MyMainFrame* m_mainFrame = nullptr;
    DatDateienMgr* m_datDateienMgr = nullptr;
    TorvikVisuSimulation m_visuSimulation;
    wxLocale m_locale;
    wxArrayString m_files;

private:
    bool m_localeInitialised = false;
};

wxDECLARE_APP(Kalvano);
