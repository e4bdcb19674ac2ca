/*
 * Finds the simulator executable for a base name, adding the platform's executable suffix. It
 * tries a "sim" folder beside the running program first, then the simulator package's recorded
 * install folder. Otherwise it shows a warning and returns an empty string.
 */
#include "simulation/simexepath.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "components/vetranslate.h"
#include "platform/installlocation.h"

wxString GetInstallLocation()
{
    return wxString::FromUTF8(platform::ReadInstallLocation(platform::InstallEntryFiles()));
}

wxString GetSimExePath(const wxString& baseName)
{
    const wxString exeName = baseName + platform::ExecutableSuffix();
    // GetPath without wxPATH_GET_SEPARATOR ends with no separator, so one is added before "sim".
    const wxString beside = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(wxPATH_GET_VOLUME) +
                            wxFileName::GetPathSeparator() + "sim" + wxFileName::GetPathSeparator() + exeName;
    if (wxFileName::FileExists(beside))
        return beside;

    const wxString installed = GetInstallLocation();
    if (!installed.empty())
        return installed + exeName;

    wxMessageBox(_("Ausführen der Simulation nicht möglich."), "Kalvano", wxOK | wxICON_EXCLAMATION);
    return wxString();
}
