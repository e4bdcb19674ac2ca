/*
 * Checks the ProgramConfig singleton through its life cycle: Create makes the settings folder,
 * Load reads the user's INI file, Save writes it, and Destroy ends the instance. A machine-wide
 * file fills in keys the user file lacks but is never written. Loaded window sizes are checked for
 * fallbacks, for scaling by the display factor and for fitting onto the display the fixture gives
 * in m_displays. Language codes are exchanged as ISO 639 codes, and bad input leaves a recorded
 * assertion that each test counts with TakeAssertions.
 */
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "config/programconfig.h"
#include "programconfigtest.h"
#include "testsupport.h"

TEST_F(ProgramConfigTest, FirstRunMakesTheFoldersAndWritesTheFileInOrder)
{
    ProgramConfig::Create();
    EXPECT_TRUE(wxDirExists(UserDir())) << "made with the settings object";
    // Create makes the folder only; the file appears with the first Save.
    EXPECT_FALSE(wxFileExists(UserFile()));
    ProgramConfig::Get()->Load();
    ProgramConfig::Get()->Save();
    // The keys are written in a fixed order, here with their defaults: German, position 0,0 and
    // size 700 by 500.
    EXPECT_EQ(ReadTextFile(UserFile()), "[Sprache]\n"
                                        "Lang=de\n"
                                        "[Window/MainFrame]\n"
                                        "x=0\n"
                                        "y=0\n"
                                        "width=700\n"
                                        "height=500\n"
                                        "bMax=0\n");
    // Nothing is made in the machine-wide folder.
    EXPECT_FALSE(wxDirExists(m_machine.File("Velunaria Regelsysteme"))) << "the machine-wide file is never written";
}

TEST_F(ProgramConfigTest, LoadTakesWhatTheFileHolds)
{
    struct Case
    {
        const char* why;
        const char* file;
        wxLanguage language;
        wxRect rect;
        bool maximized;
        size_t assertions;
    } const cases[] = {
        {"no file: defaults", nullptr, wxLANGUAGE_GERMAN, {0, 0, 700, 500}, false, 0},
        {"every key",
         "[Sprache]\nLang=fr\n[Window/MainFrame]\nx=30\ny=40\nwidth=800\nheight=600\nbMax=1\n",
         wxLANGUAGE_FRENCH,
         {30, 40, 800, 600},
         true,
         0},
        {"codes are case-sensitive", "[Sprache]\nLang=FR\n", wxLANGUAGE_GERMAN, {0, 0, 700, 500}, false, 1},
        {"a width that is no number",
         "[Window/MainFrame]\nwidth=abc\nheight=480\n",
         wxLANGUAGE_GERMAN,
         {0, 0, 700, 480},
         false,
         0},
        {"sizes of zero or less fall back to the default size",
         "[Window/MainFrame]\nwidth=0\nheight=-5\n",
         wxLANGUAGE_GERMAN,
         {0, 0, 700, 500},
         false,
         0},
        {"beyond 32 bits counts as no number",
         "[Window/MainFrame]\nx=99999999999\ny=20\n",
         wxLANGUAGE_GERMAN,
         {0, 20, 700, 500},
         false,
         0},
        {"brought back onto the display",
         "[Window/MainFrame]\nx=-50\ny=900\n",
         wxLANGUAGE_GERMAN,
         {0, 540, 700, 500},
         false,
         0},
        {"a missing group keeps the rest",
         "[Window/MainFrame]\nbMax=1\n",
         wxLANGUAGE_GERMAN,
         {0, 0, 700, 500},
         true,
         0},
    };
    for (const Case& c : cases)
    {
        // Each case writes or removes the user file before loading, so no case depends on the one
        // before.
        if (c.file)
            WriteUserFile(c.file);
        else
            wxRemoveFile(UserFile());
        ProgramConfig* cfg = Loaded();
        const WndAttr& a = cfg->GetMainFrameAttr();
        EXPECT_EQ(cfg->GetLanguage(), c.language) << c.why;
        EXPECT_EQ(wxRect(a.m_x, a.m_y, a.m_width, a.m_height), c.rect) << c.why;
        EXPECT_EQ(a.m_maximized, c.maximized) << c.why;
        EXPECT_EQ(TakeAssertions().size(), c.assertions) << c.why;
    }
}

TEST_F(ProgramConfigTest, MachineWideFileFillsKeysTheUserFileLacks)
{
    const std::string machineText = "[Sprache]\nLang=it\n[Window/MainFrame]\nwidth=800\nheight=300\n";
    WriteFileBytes(m_machine.File("Kalvano.ini"), machineText);
    // The user's width of 900 wins, while height 300 and Italian come from the machine-wide file.
    WriteUserFile("[Window/MainFrame]\nwidth=900\n");
    ProgramConfig* cfg = Loaded();
    EXPECT_EQ(cfg->GetLanguage(), wxLANGUAGE_ITALIAN);
    EXPECT_EQ(cfg->GetMainFrameAttr().m_width, 900);
    EXPECT_EQ(cfg->GetMainFrameAttr().m_height, 300);
    cfg->Save();
    // Save must leave the machine-wide file unchanged byte for byte.
    EXPECT_EQ(ReadFileBytes(m_machine.File("Kalvano.ini")), machineText) << "only ever read";
    ProgramConfig::Destroy();
    EXPECT_EQ(Loaded()->GetLanguage(), wxLANGUAGE_ITALIAN);
}

TEST_F(ProgramConfigTest, SizesAreScaledForTheDisplay)
{
    // A factor of 1.5 turns 700 by 500 into 1050 by 750.
    m_displays = {{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, true, 1.5}};
    WriteUserFile("[Window/MainFrame]\nx=0\ny=0\nwidth=700\nheight=500\n");
    ProgramConfig* cfg = Loaded();
    EXPECT_EQ(cfg->GetMainFrameAttr().m_width, 1050);
    EXPECT_EQ(cfg->GetMainFrameAttr().m_height, 750);
    EXPECT_EQ(cfg->GetMainFrameAttr().m_x, 0) << "positions are never scaled";

    // Scaled up, the window no longer fits: fitted once more.
    m_displays = {{{0, 0, 1280, 720}, {0, 0, 1280, 680}, true, 2.0}};
    // Doubled, 700 by 500 becomes 1400 by 1000, which is larger than the 1280 by 680 area, so the
    // window is cut to that area and moved to 0,0.
    WriteUserFile("[Window/MainFrame]\nx=100\ny=50\nwidth=700\nheight=500\n");
    cfg = Loaded();
    const WndAttr& a = cfg->GetMainFrameAttr();
    EXPECT_EQ(wxRect(a.m_x, a.m_y, a.m_width, a.m_height), wxRect(0, 0, 1280, 680));
}

TEST_F(ProgramConfigTest, SavedValuesComeBack)
{
    ProgramConfig* cfg = Loaded();
    cfg->SetLanguage(wxLANGUAGE_POLISH);
    WndAttr& a = cfg->GetMainFrameAttr();
    a.m_x = 120, a.m_y = 80, a.m_width = 640, a.m_height = 480, a.m_maximized = true;
    cfg->Save();
    // Destroy and a new load check the values through the file, not through the object in memory.
    ProgramConfig::Destroy();

    cfg = Loaded();
    const WndAttr& b = cfg->GetMainFrameAttr();
    EXPECT_EQ(cfg->GetLanguageIso639(), "pl");
    EXPECT_EQ(wxRect(b.m_x, b.m_y, b.m_width, b.m_height), wxRect(120, 80, 640, 480));
    EXPECT_TRUE(b.m_maximized);
}

TEST_F(ProgramConfigTest, LanguageCodes)
{
    ProgramConfig* cfg = Loaded();
    // Each of the 13 codes must survive a round trip; the last one leaves Polish set.
    const char* const codes[] = {"de", "en", "fr", "it", "es", "pt", "da", "nl", "cs", "hu", "ro", "sv", "pl"};
    for (const char* code : codes)
    {
        cfg->SetLanguageIso639(code);
        EXPECT_EQ(cfg->GetLanguageIso639(), code);
    }
    EXPECT_EQ(cfg->GetLanguage(), wxLANGUAGE_POLISH);

    // An empty code, a code in the wrong case, an unknown code or one with a trailing blank each
    // leaves the language unchanged and records one assertion.
    for (const char* bad : {"", "PL", "xx", "pl "})
    {
        cfg->SetLanguageIso639(bad);
        EXPECT_EQ(cfg->GetLanguage(), wxLANGUAGE_POLISH) << "unchanged by \"" << bad << "\"";
        EXPECT_EQ(TakeAssertions().size(), 1u) << bad;
    }

    cfg->SetLanguage(wxLANGUAGE_JAPANESE);
    EXPECT_EQ(cfg->GetLanguageIso639(), "??");
    EXPECT_EQ(TakeAssertions().size(), 1u);
    cfg->Save(); // "??" reaches the file and reads back as an unknown code
    ProgramConfig::Destroy();
    EXPECT_EQ(TakeAssertions().size(), 1u);
    EXPECT_EQ(Loaded()->GetLanguage(), wxLANGUAGE_GERMAN);
    EXPECT_EQ(TakeAssertions().size(), 1u);
}

TEST_F(ProgramConfigTest, CreateAgainStartsFresh)
{
    ProgramConfig* cfg = Loaded();
    cfg->SetLanguage(wxLANGUAGE_FRENCH);
    cfg->GetMainFrameAttr().m_width = 900;
    // A second Create replaces the instance with defaults without saving the old values.
    ProgramConfig::Create();
    EXPECT_EQ(ProgramConfig::Get()->GetLanguage(), wxLANGUAGE_GERMAN);
    EXPECT_EQ(ProgramConfig::Get()->GetMainFrameAttr().m_width, 700);
    EXPECT_FALSE(wxFileExists(UserFile())) << "values are written only by Save";
}

TEST_F(ProgramConfigTest, GetWithoutInstanceIsAProgrammingError)
{
    ProgramConfig::Destroy();
    // Get after Destroy returns nullptr and records the assertion "m_pCfg"; the second Destroy is
    // then a no-op.
    EXPECT_EQ(ProgramConfig::Get(), nullptr);
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].cond, "m_pCfg");
    ProgramConfig::Destroy(); // nothing to destroy: nothing happens
}

TEST(SettingsDir, MarkerBesideTheExecutable)
{
    struct Case
    {
        const char* why;
        int marker; // 0 none, 1 empty file, 2 folder
    } const cases[] = {{"no marker: per-user folder", 0}, {"empty marker file", 1}, {"marker folder", 2}};
    for (const Case& c : cases)
    {
        TempDir exe, root;
        if (c.marker == 1)
            WriteFileBytes(exe.File("UseLocalCfg.ini"), "");
        if (c.marker == 2)
        {
            ASSERT_TRUE(wxFileName::Mkdir(exe.File("UseLocalCfg.ini")));
        }
        // A marker named UseLocalCfg.ini beside the executable, as an empty file or as a folder,
        // puts the settings in the executable's folder; without it a two-level subfolder under
        // root is used and created.
        const wxString dir = ProgramConfig::GetSettingsDir(exe.Path(), root.Path());
        if (c.marker)
        {
            EXPECT_EQ(dir, exe.Path()) << c.why;
            EXPECT_FALSE(wxDir(root.Path()).HasSubDirs()) << c.why << ": nothing made in the per-user folder";
        }
        else
        {
            EXPECT_EQ(dir, root.File("Velunaria Regelsysteme/Kalvano")) << c.why;
            EXPECT_TRUE(wxDirExists(dir)) << c.why;
        }
    }
}

// If the first level of the folder cannot be made, here because a file has that name, the path is
// still returned without an error, and the folder does not exist.
TEST(SettingsDir, FolderThatCannotBeMadeIsNotReportedHere)
{
    TempDir exe, root;
    WriteFileBytes(root.File("Velunaria Regelsysteme"), "a file where the folder belongs");
    EXPECT_EQ(ProgramConfig::GetSettingsDir(exe.Path(), root.Path()), root.File("Velunaria Regelsysteme/Kalvano"));
    EXPECT_FALSE(wxDirExists(root.File("Velunaria Regelsysteme/Kalvano")));
}
