#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "config/safefileconfig.h"
#include "testsupport.h"

namespace
{
wxArrayString FilesIn(const wxString& dir)
{
    wxArrayString names;
    wxDir::GetAllFiles(dir, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return names;
}

const std::string kOld = "[Sprache]\nLang=fr\n[Window/MainFrame]\nx=1\ny=2\nwidth=3\nheight=4\nbMax=0\n";
} // namespace

// A reader never finds the file missing or half-written while it is saved
// again and again (the toolkit's own flush deletes the file before renaming
// the new one into its place).
TEST(SafeFileConfig, ReaderSeesOnlyCompleteFiles)
{
    TempDir dir;
    const wxString file = dir.File("Kalvano.ini");
    const std::string a = "[g]\nk=" + std::string(3000, 'a') + "\n";
    const std::string b = "[g]\nk=" + std::string(10, 'b') + "\n";
    WriteFileBytes(file, a);

    std::atomic<bool> done{false};
    std::atomic<int> saves{0};
    std::thread writer(
        [&]
        {
            SafeFileConfig cfg(file, wxEmptyString);
            for (int i = 0; i < 400; ++i)
            {
                cfg.Write("/g/k", wxString(i % 2 ? std::string(3000, 'a') : std::string(10, 'b')));
                if (cfg.Flush())
                    ++saves;
            }
            done = true;
        });
    int reads = 0, bad = 0, missing = 0;
    while (!done)
    {
        // Windows may refuse the file for a moment while it is replaced; it is never gone.
        std::ifstream in(std::filesystem::u8path(file.utf8_string()), std::ios::binary);
        if (!in.is_open())
        {
            missing += wxFileExists(file) ? 0 : 1;
            continue;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = WithLfLineEnds(bytes.str());
        if (text != a && text != b)
            ++bad;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(saves, 400);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(FilesIn(dir.Path()).size(), 1u);
}

TEST(SafeFileConfig, FailedFlushIsRetriedAndNothingIsWrittenWithoutChanges)
{
    TempDir dir;
    const wxString blocked = dir.File("Kalvano");
    WriteFileBytes(blocked, "a file where the folder belongs");
    {
        SafeFileConfig cfg(blocked + "/Kalvano.ini", wxEmptyString);
        cfg.Write("/Sprache/Lang", "de");
        EXPECT_FALSE(cfg.Flush());
        EXPECT_FALSE(cfg.Flush()) << "still unwritten";
        ASSERT_TRUE(wxRemoveFile(blocked));
        ASSERT_TRUE(wxFileName::Mkdir(blocked));
        EXPECT_TRUE(cfg.Flush());
    }
    EXPECT_EQ(ReadTextFile(blocked + "/Kalvano.ini"), "[Sprache]\nLang=de\n");

    const wxString untouched = dir.File("untouched.ini");
    {
        SafeFileConfig cfg(untouched, wxEmptyString);
        wxString value;
        cfg.Read("/Sprache/Lang", &value);
    }
    EXPECT_FALSE(wxFileExists(untouched)) << "reading alone writes nothing";
}

// Settings the file holds already are not written again (a write waits for
// the disk, and the program's end waits for the write); anything else in the
// file, also what another program put there since it was read, is replaced.
TEST(SafeFileConfig, FileIsReplacedOnlyWhenItHoldsSomethingElse)
{
    namespace fs = std::filesystem;
    // The file as the program writes it, in the platform's line ends.
    const auto save = [](const wxString& file, const char* lang)
    {
        SafeFileConfig other(file, wxEmptyString);
        other.Write("/Sprache/Lang", lang);
        ASSERT_TRUE(other.Flush());
    };
    struct Case
    {
        const char* why;
        const char* lang;      // written before the flush
        const char* meanwhile; // saved by another program after the read; null: none
        bool replaced;
    } const cases[] = {
        {"the same value again", "fr", nullptr, false},
        {"another value", "it", nullptr, true},
        {"the file changed since it was read", "fr", "pl", true},
        {"the file changed into what we hold", "it", "it", false},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        const wxString file = dir.File("Kalvano.ini");
        save(file, "fr");
        SafeFileConfig cfg(file, wxEmptyString);
        if (c.meanwhile)
            save(file, c.meanwhile);
        const fs::path path = fs::u8path(file.utf8_string());
        const fs::file_time_type old = fs::last_write_time(path) - std::chrono::hours(1);
        fs::last_write_time(path, old);
        cfg.Write("/Sprache/Lang", c.lang);
        EXPECT_TRUE(cfg.Flush()) << c.why;
        EXPECT_EQ(ReadTextFile(file), std::string("[Sprache]\nLang=") + c.lang + "\n") << c.why;
        EXPECT_EQ(fs::last_write_time(path) != old, c.replaced) << c.why;
    }
}

TEST(SafeFileConfig, UnwrittenChangesAreWrittenOnDeletion)
{
    TempDir dir;
    const wxString file = dir.File("Kalvano.ini");
    WriteFileBytes(file, kOld);
    {
        SafeFileConfig cfg(file, wxEmptyString);
        cfg.Write("/Sprache/Lang", "it");
    }
    EXPECT_EQ(ReadTextFile(file), "[Sprache]\nLang=it\n[Window/MainFrame]\nx=1\ny=2\nwidth=3\nheight=4\nbMax=0\n");
}

TEST(SafeFileConfig, EmptyParentGroupLinesAreLeftOut)
{
    struct Case
    {
        const char* in;
        const char* out;
    } const cases[] = {
        {"[Sprache]\nLang=de\n[Window]\n[Window/MainFrame]\nx=0\n", "[Sprache]\nLang=de\n[Window/MainFrame]\nx=0\n"},
        {"[A]\n[A/B]\n[A/B/C]\nk=1\n", "[A/B/C]\nk=1\n"},
        {"[Window]\nk=1\n[Window/MainFrame]\nx=0\n", "[Window]\nk=1\n[Window/MainFrame]\nx=0\n"}, // has entries
        {"[Window]\n[WindowX]\nx=0\n", "[Window]\n[WindowX]\nx=0\n"},                             // not a parent
        {"[Window]\r\n[Window/MainFrame]\r\nx=0\r\n", "[Window/MainFrame]\r\nx=0\r\n"},
        {"[Window]\n", "[Window]\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileConfig::WithoutEmptyParentGroups(c.in), c.out) << c.in;
}
