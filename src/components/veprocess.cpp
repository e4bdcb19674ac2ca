#include "components/veprocess.h"

#include <vector>

#include <wx/process.h>
#include <wx/utils.h>

wxProcess* VeStartProcess(const wxArrayString& argv, long& pid)
{
    std::vector<const wchar_t*> args;
    for (const wxString& arg : argv)
        args.push_back(arg.wc_str());
    args.push_back(nullptr);

    auto* process = new wxProcess(nullptr, wxID_ANY);
    pid = wxExecute(args.data(), wxEXEC_ASYNC, process);
    if (pid > 0)
        return process;
    // Not started at all: the toolkit has no use for the object.
    delete process;
    pid = 0;
    return nullptr;
}
