#pragma once

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/translation.h>

class MyMainFrame;
class DatDatei;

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

    void CreateMainFrame(bool interactive);
    void InitLanguage();
    // Loads the toolkit's and the program's catalogues for `language` into `trans`.
    static void LoadCatalogues(wxTranslations& trans, wxLanguage language);
    void StartFromCommandLine();

    // Closes every simulator's pipe, then waits for each process (killing it
    // after its time); the nodes are dropped. Does nothing while it runs.
    void StopAllSimulations();

    // Whether a command-line entry names a file with an extension.
    static bool NamesFileWithExt(const wxString& entry);

    MyMainFrame* m_mainFrame = nullptr;
    wxLocale m_locale;
    wxArrayString m_files;

    // The design tool's project file, passed on to every simulator.
    wxString m_projectFile;

    // The files whose simulation runs.
    std::vector<std::unique_ptr<DatDatei>> m_loaded;

private:
    void OnStopAllSimulations(wxCommandEvent& event);
    void OnMainFrameClose(wxCloseEvent& event);

    bool m_localeInitialised = false;
    bool m_stopping = false;
};

wxDECLARE_APP(Kalvano);
