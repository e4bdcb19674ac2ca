// Where the settings live on Windows: below the user's roaming application
// data (read and written) and the machine's common application data (only read).
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "config/programconfig.h"
#include "testsupport.h"

namespace
{
wxString KnownFolder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    wxString folder;
    if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK)
        folder = path;
    CoTaskMemFree(path);
    return folder;
}
} // namespace

TEST(SettingsDir, ApplicationDataFolders)
{
    wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_None);
    const wxString roaming = KnownFolder(FOLDERID_RoamingAppData);
    const wxString common = KnownFolder(FOLDERID_ProgramData);
    ASSERT_FALSE(roaming.empty());
    ASSERT_FALSE(common.empty());
    const wxString vendor = roaming + "\\Velunaria Regelsysteme";
    const bool hadVendor = wxDirExists(vendor);

    ProgramConfig::SetUserConfigRootForTesting(wxEmptyString);
    const wxString dir = ProgramConfig::GetSettingsDir();
    IsolateUserSettings();
    EXPECT_EQ(dir, vendor + "\\Kalvano");
    EXPECT_TRUE(wxDirExists(dir));
    EXPECT_EQ(ProgramConfig::GetMachineSettingsDir(), common + "\\Velunaria Regelsysteme\\Kalvano");
    EXPECT_FALSE(wxDirExists(common + "\\Velunaria Regelsysteme")) << "the machine-wide folders are never made";

    // What this test made for the user it takes away again (empty folders only).
    if (!hadVendor)
    {
        wxRmdir(dir);
        wxRmdir(vendor);
    }
}
