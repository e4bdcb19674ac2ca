// The settings on POSIX systems: folders after the XDG layout and /etc, and
// a writer killed from outside.
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "config/programconfig.h"
#include "programconfigtest.h"
#include "testsupport.h"

namespace
{
class ProgramConfigPosixTest : public ProgramConfigTest
{
protected:
    EnvVar m_savedHome{"HOME"};
    EnvVar m_savedXdg{"XDG_CONFIG_HOME"};
};
} // namespace

// A writer killed at random points while it saves again and again leaves the
// old or the new complete file, never a cut or empty one.
TEST_F(ProgramConfigTest, WriterKilledWhileSavingLeavesACompleteFile)
{
    ProgramConfig* cfg = Loaded();
    auto setState = [cfg](int i)
    {
        cfg->SetLanguage(i % 2 ? wxLANGUAGE_POLISH : wxLANGUAGE_ITALIAN);
        WndAttr& a = cfg->GetMainFrameAttr();
        a.m_x = i % 2 ? 120 : 1000;
        a.m_width = i % 2 ? 640 : 1200;
        a.m_maximized = i % 2;
    };
    setState(0);
    cfg->Save();
    const std::string even = ReadFileBytes(UserFile());
    setState(1);
    cfg->Save();
    const std::string odd = ReadFileBytes(UserFile());
    ASSERT_NE(even, odd);

    std::mt19937 random(unsigned(testing::UnitTest::GetInstance()->random_seed()));
    std::uniform_int_distribution<int> delayUs(0, 4000);
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Saves until it is killed; bounded in case the parent is gone.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
            {
                setState(i);
                cfg->Save();
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random))); // the random kill point
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        const std::string text = ReadFileBytes(UserFile());
        EXPECT_TRUE(text == even || text == odd) << "round " << round << ": \"" << text << "\"";
    }

    // The next start reads what the last complete save held.
    ProgramConfig::Destroy();
    cfg = Loaded();
    EXPECT_TRUE(cfg->GetLanguageIso639() == "pl" || cfg->GetLanguageIso639() == "it");
}

// Without XDG_CONFIG_HOME the root is ~/.config, which a fresh account may lack.
TEST_F(ProgramConfigPosixTest, SettingsFolderFollowsTheConfigurationRoot)
{
    ProgramConfig::SetUserConfigRootForTesting(wxEmptyString);
    wxSetEnv("HOME", m_home.Path());
    wxSetEnv("XDG_CONFIG_HOME", m_home.File("xdg"));
    EXPECT_EQ(ProgramConfig::GetSettingsDir(), m_home.File("xdg/Velunaria Regelsysteme/Kalvano"));
    wxUnsetEnv("XDG_CONFIG_HOME");
    EXPECT_EQ(ProgramConfig::GetSettingsDir(), m_home.File(".config/Velunaria Regelsysteme/Kalvano"));
    EXPECT_TRUE(wxDirExists(m_home.File(".config/Velunaria Regelsysteme/Kalvano")));
}

TEST(SettingsDir, MachineWideFolder)
{
    wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_None);
    EXPECT_EQ(ProgramConfig::GetMachineSettingsDir(), "/etc/Velunaria Regelsysteme/Kalvano");
}
