// The settings file's retry question and the main window's placement need a
// real application: message boxes and a frame under the X server.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "config/programconfig.h"
#include "dialoghook.h"
#include "mainframe/mymainframe.h"
#include "testsupport.h"

namespace
{
// The save question: its exact text, caption and buttons; `before` runs while
// the box is up, as a user fixing the cause would.
class ExpectSaveQuestion : public wxExpectModal<wxMessageDialog>
{
public:
    ExpectSaveQuestion(int answer, wxString file, std::function<void()> before = {})
        : wxExpectModal<wxMessageDialog>(answer), m_file(std::move(file)), m_before(std::move(before))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), "Fehler beim Speichern der Programmeinstellungen.\nDie Datei \"" + m_file +
                                         "\" konnte nicht geschrieben werden.\nNochmals versuchen?");
        EXPECT_EQ(dlg->GetCaption(), "Kalvano");
        EXPECT_EQ(dlg->GetMessageDialogStyle() & (wxYES_NO | wxICON_EXCLAMATION), wxYES_NO | wxICON_EXCLAMATION);
        EXPECT_EQ(dlg->GetParent(), nullptr);
        if (m_before)
            m_before();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    wxString m_file;
    std::function<void()> m_before;
};

class SettingsGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_None);
        ProgramConfig::SetUserConfigRootForTesting(m_home.Path());
        ProgramConfig::SetMachineSettingsDirForTesting(m_machine.Path());
    }

    void TearDown() override
    {
        ProgramConfig::Destroy();
        ProgramConfig::SetMachineSettingsDirForTesting(wxEmptyString);
        IsolateUserSettings();
    }

    wxString VendorDir() const { return m_home.File("Velunaria Regelsysteme"); }
    wxString UserDir() const { return m_home.File("Velunaria Regelsysteme/Kalvano"); }
    wxString UserFile() const { return m_home.File("Velunaria Regelsysteme/Kalvano/Kalvano.ini"); }

    // A regular file where the vendor folder belongs: neither the folders nor
    // the file can be made, whatever the permissions of the user.
    void BlockTheFolder() { WriteFileBytes(VendorDir(), "not a folder"); }

    // Write-protects the file for everyone (the read-only attribute on Windows), or lifts that.
    void Protect(bool on)
    {
        namespace fs = std::filesystem;
        const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        fs::permissions(fs::u8path(UserFile().utf8_string()), on ? write : fs::perms::owner_write,
                        on ? fs::perm_options::remove : fs::perm_options::add);
    }

    ProgramConfig* Loaded()
    {
        ProgramConfig::Create();
        ProgramConfig::Get()->Load();
        return ProgramConfig::Get();
    }

    TempDir m_home;
    TempDir m_machine;
};

const char* const kDefaultFile = "[Sprache]\nLang=de\n[Window/MainFrame]\nx=0\ny=0\nwidth=700\nheight=500\nbMax=0\n";
} // namespace

TEST_F(SettingsGuiTest, FailedSaveAsksUntilTheUserGivesUp)
{
    BlockTheFolder();
    ProgramConfig* cfg = Loaded();
    wxTEST_DIALOG(cfg->Save(), ExpectSaveQuestion(wxYES, UserFile()), ExpectSaveQuestion(wxNO, UserFile()));
    ProgramConfig::Destroy(); // its last attempt fails without a word
    EXPECT_FALSE(wxFileExists(UserFile()));
}

TEST_F(SettingsGuiTest, YesRetriesAtOnce)
{
    BlockTheFolder();
    ProgramConfig* cfg = Loaded();
    const auto makeRoom = [this]
    {
        ASSERT_TRUE(wxRemoveFile(VendorDir()));
        ASSERT_TRUE(wxFileName::Mkdir(UserDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    };
    wxTEST_DIALOG(cfg->Save(), ExpectSaveQuestion(wxYES, UserFile(), makeRoom));
    EXPECT_EQ(ReadTextFile(UserFile()), kDefaultFile);
}

// The folder stays writable, so a rename would have replaced the file quietly;
// the user must be asked, also when the program runs as root.
TEST_F(SettingsGuiTest, WriteProtectedFileIsAskedAboutAndYesRetries)
{
    const std::string old = "[Sprache]\nLang=fr\n[Window/MainFrame]\nx=10\ny=20\nwidth=600\nheight=400\nbMax=0\n";
    ASSERT_TRUE(wxFileName::Mkdir(UserDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    WriteFileBytes(UserFile(), old);
    Protect(true);
    ProgramConfig* cfg = Loaded();
    cfg->SetLanguage(wxLANGUAGE_POLISH);

    wxTEST_DIALOG(cfg->Save(), ExpectSaveQuestion(wxNO, UserFile()));
    EXPECT_EQ(ReadFileBytes(UserFile()), old);

    const auto unprotect = [this] { Protect(false); };
    wxTEST_DIALOG(cfg->Save(), ExpectSaveQuestion(wxYES, UserFile(), unprotect));
    EXPECT_NE(ReadFileBytes(UserFile()).find("Lang=pl"), std::string::npos);
}

TEST_F(SettingsGuiTest, FailedWriteKeepsThePreviousFile)
{
    if (!FileSizeLimit::Supported())
        GTEST_SKIP() << "no limit of a process's file size to make the write fail half-way";
    const std::string old = "[Sprache]\nLang=fr\n[Window/MainFrame]\nx=10\ny=20\nwidth=600\nheight=400\nbMax=0\n";
    ASSERT_TRUE(wxFileName::Mkdir(UserDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    WriteFileBytes(UserFile(), old);
    ProgramConfig* cfg = Loaded();
    EXPECT_EQ(cfg->GetLanguage(), wxLANGUAGE_FRENCH);
    cfg->SetLanguage(wxLANGUAGE_POLISH);
    {
        // The new file is begun beside the old one but cannot be filled.
        FileSizeLimit limit(16);
        wxTEST_DIALOG(cfg->Save(), ExpectSaveQuestion(wxNO, UserFile()));
        EXPECT_EQ(ReadFileBytes(UserFile()), old);
        ProgramConfig::Destroy();
    }
    EXPECT_EQ(ReadFileBytes(UserFile()), old);
    wxArrayString files;
    wxDir::GetAllFiles(UserDir(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 1u) << "no temporary file is left behind";
}

TEST_F(SettingsGuiTest, MainWindowTakesAndHandsBackItsPlacement)
{
    ASSERT_TRUE(wxFileName::Mkdir(UserDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    WriteFileBytes(UserFile(), "[Window/MainFrame]\nx=30\ny=40\nwidth=640\nheight=480\nbMax=0\n");
    ProgramConfig* cfg = Loaded();

    MyMainFrame* frame = new MyMainFrame(false);
    wxWeakRef<MyMainFrame> alive(frame);
    frame->Show();
    EXPECT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(PumpUntil([&] { return frame->GetRect() == wxRect(30, 40, 640, 480); }, std::chrono::seconds(5)))
        << "opened at " << frame->GetRect().x << "," << frame->GetRect().y << " " << frame->GetRect().width << "x"
        << frame->GetRect().height;

    frame->Move(100, 120);
    frame->SetSize(800, 600);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetRect() == wxRect(100, 120, 800, 600); }, std::chrono::seconds(5)));
    frame->Destroy();
    ASSERT_TRUE(PumpUntil([&] { return !alive; }, std::chrono::seconds(5)));

    const WndAttr& a = cfg->GetMainFrameAttr();
    EXPECT_EQ(wxRect(a.m_x, a.m_y, a.m_width, a.m_height), wxRect(100, 120, 800, 600));
    EXPECT_FALSE(a.m_maximized);
    cfg->Save();
    EXPECT_EQ(ReadTextFile(UserFile()),
              "[Sprache]\nLang=de\n[Window/MainFrame]\nx=100\ny=120\nwidth=800\nheight=600\nbMax=0\n");
}

TEST_F(SettingsGuiTest, FirstStartOpensAtTheDefaultSizeAndStoresIt)
{
    // Run under a scaled display too (GDK_SCALE=2): sizes are the same in
    // logical pixels, which is what the window and the file count in.
    ProgramConfig* cfg = Loaded();
    MyMainFrame* frame = new MyMainFrame(false);
    wxWeakRef<MyMainFrame> alive(frame);
    frame->Show();
    EXPECT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, std::chrono::seconds(5)));
    EXPECT_EQ(frame->GetSize(), wxSize(700, 500));
    frame->Destroy();
    ASSERT_TRUE(PumpUntil([&] { return !alive; }, std::chrono::seconds(5)));
    cfg->Save();
    EXPECT_EQ(ReadTextFile(UserFile()), kDefaultFile);
}
