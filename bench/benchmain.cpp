// The benchmarks run inside the real application object under an X display,
// with a private pipe folder; `--smoke` runs each once, without goals.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "benchsupport.h"
#include "config/programconfig.h"
#include "kalvano.h"
#include "simulation/datasimulation.h"
#include "simulation/einheit.h"

namespace bench
{
void RegisterExchange();
void RegisterPanel();
void RegisterNodes();
} // namespace bench

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--smoke") == 0)
            bench::g_smoke = true;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());

    // Settings and pipes of this run stay in its own folder.
    const wxString dir = bench::WorkDir();
    wxFileName::Mkdir(dir + "/run", 0700);
    wxFileName::Mkdir(dir + "/home", 0700);
    wxSetEnv("XDG_RUNTIME_DIR", dir + "/run");
    wxSetEnv("XDG_CONFIG_HOME", dir + "/home");

    // A failed assertion must not wait for a person at a dialog.
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
        {
            fprintf(stderr, "%s(%d): assert \"%s\" failed in %s(): %s\n", file.utf8_str().data(), line,
                    cond.utf8_str().data(), func.utf8_str().data(), msg.utf8_str().data());
            std::abort();
        });
    wxApp::SetInstance(new Kalvano);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
    {
        fprintf(stderr, "cannot start the toolkit: is there an X display (DISPLAY)?\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    Einheit::InitTexte();
    KestrelSimChoices::Init();
    wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_None);
    ProgramConfig::Create();

    bench::RegisterExchange();
    bench::RegisterPanel();
    bench::RegisterNodes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ProgramConfig::Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
