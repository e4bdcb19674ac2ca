/*
 * Points ProgramConfig's user settings root and machine settings folder at two temporary folders,
 * and WndAttr at a fixed list with one display, then undoes all of it in TearDown. A test writes a
 * user INI with WriteUserFile, then calls Loaded to create and load the configuration.
 */
#pragma once

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "config/programconfig.h"
#include "testsupport.h"

// The settings live in temporary folders: the user's own settings and the
// machine's are never touched.
class ProgramConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_None);
        ProgramConfig::SetUserConfigRootForTesting(m_home.File("config"));
        // ASSERT stops SetUp here, so no test runs against a missing root.
        ASSERT_TRUE(wxFileName::Mkdir(m_home.File("config")));
        ProgramConfig::SetMachineSettingsDirForTesting(m_machine.Path());
        WndAttr::SetDisplaysForTesting(&m_displays);
    }

    void TearDown() override
    {
        // The configuration is destroyed before the test folders are unhooked, so it never
        // outlives the settings it was loaded from.
        ProgramConfig::Destroy();
        WndAttr::SetDisplaysForTesting(nullptr);
        ProgramConfig::SetMachineSettingsDirForTesting(wxEmptyString);
        IsolateUserSettings();
    }

    wxString UserDir() const { return m_home.File("config/Velunaria Regelsysteme/Kalvano"); }
    wxString UserFile() const { return m_home.File("config/Velunaria Regelsysteme/Kalvano/Kalvano.ini"); }

    void WriteUserFile(const std::string& text)
    {
        // wxPATH_MKDIR_FULL also creates the missing intermediate folders below the config root.
        ASSERT_TRUE(wxFileName::Mkdir(UserDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        WriteFileBytes(UserFile(), text);
    }

    ProgramConfig* Loaded()
    {
        // Each call creates the singleton; TearDown's Destroy is its matching release.
        ProgramConfig::Create();
        ProgramConfig::Get()->Load();
        return ProgramConfig::Get();
    }

    TempDir m_home;
    TempDir m_machine;
    DisplayList m_displays = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 1.0}};
};
