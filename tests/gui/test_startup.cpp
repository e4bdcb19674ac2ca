/*
 * Tests the application's start-up through OnInit, each run prepared by StartUp. StartUp gives the
 * application object a fresh command line and clears the file list and main frame left by earlier
 * tests. Afterwards it tears down the frame, the dat-file manager and the program config so the
 * next test starts empty. wxTEST_DIALOG runs OnInit and answers each expected modal dialog in the
 * order given. ExpectLoadError answers the program's own message dialog and checks its title,
 * message and read-only details field. The last test builds that dialog directly to check how its
 * layout grows.
 */
#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "alvordatdatei/datdatei.h"
#include "components/vemessagedlg.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "datfile.h"
#include "dialoghook.h"
#include "kalvano.h"
#include "mainframe/mymainframe.h"
#include "testsupport.h"

namespace
{
// Answers the program's own message dialog and checks what it says.
class ExpectLoadError : public wxExpectModalBase<VeMessageDlg, ExpectLoadError>
{
public:
    ExpectLoadError(wxString path, wxString details) : m_path(std::move(path)), m_details(std::move(details)) {}

protected:
    // Returning wxID_OK ends the modal dialog as if OK were pressed, so OnInit goes on to the next
    // file.
    int OnInvoked(VeMessageDlg* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), "Fehler");
        auto* msg = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", dlg));
        auto* details = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("text", dlg));
        // Both controls are found by window name; a missing one is reported once here, and the
        // content checks below are skipped rather than dereferencing null.
        EXPECT_TRUE(msg && details);
        if (msg && details)
        {
            EXPECT_EQ(msg->GetLabel(), DatDatei::LoadFailedMessage(m_path));
            EXPECT_EQ(details->GetValue(), m_details);
            EXPECT_TRUE(details->IsMultiLine());
            EXPECT_FALSE(details->IsEditable());
        }
        EXPECT_TRUE(dlg->GetWindowStyleFlag() & wxRESIZE_BORDER);
        return wxID_OK;
    }

private:
    wxString m_path;
    wxString m_details;
};

// Runs the application's start-up with the given parameters.
struct StartUp
{
    // argv[0] is the program name, followed by the parameters, with a null pointer at the end as
    // argv requires. argc counts only m_args: {"keinedatei"} gives 2 strings, 3 pointers and argc
    // 2. The pointers point into m_args' strings, so m_args is complete before they are taken.
    explicit StartUp(std::vector<std::string> params)
    {
        m_args.push_back("Kalvano");
        for (auto& p : params)
            m_args.push_back(p);
        for (auto& a : m_args)
            m_argv.push_back(a.data());
        m_argv.push_back(nullptr);
        Kalvano& app = wxGetApp();
        // Clears what an earlier test left on the shared application object.
        app.m_files.Clear();
        app.m_mainFrame = nullptr;
        app.argv.Init(int(m_args.size()), m_argv.data());
        app.argc = int(m_args.size());
    }
    ~StartUp()
    {
        Kalvano& app = wxGetApp();
        if (app.m_mainFrame)
        {
            app.m_mainFrame->Destroy();
            // Destroy only schedules the deletion, so events are pumped for up to 5 seconds until
            // the frame's end resets m_mainFrame to null.
            EXPECT_TRUE(PumpUntil([&] { return app.m_mainFrame == nullptr; }, std::chrono::seconds(5)));
        }
        delete app.m_datDateienMgr;
        app.m_datDateienMgr = nullptr;
        ProgramConfig::Destroy();
    }
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

// The expected details text for an unreadable header, trailing newline included.
const wxString kFaultyHeader =
    VeU8("Der Dateikopf ist fehlerhaft. Die Datei ist beschädigt oder das Dateiformat wird nicht unterstützt.\n");
} // namespace

TEST(StartUp, WithoutParametersOnlyTheRefusalIsShown)
{
    StartUp s({});
    // Starts true so that only OnInit returning false can pass the check below.
    bool ok = true;
    wxTEST_DIALOG(ok = wxGetApp().OnInit(),
                  ExpectMessageBox(wxOK, "Kalvano can only be started via Draftora."));
    EXPECT_FALSE(ok);
    EXPECT_EQ(wxGetApp().m_mainFrame, nullptr);
    EXPECT_TRUE(ProgramConfig::Exists()) << "settings are loaded before and written after the refusal";
}

TEST(StartUp, AnEntryThatIsNotAFileIsReportedAndTheWindowRuns)
{
    StartUp s({"keinedatei"});
    // Starts false so that only OnInit returning true can pass the check below.
    bool ok = false;
    wxTEST_DIALOG(ok = wxGetApp().OnInit(),
                  ExpectMessageBox(wxOK, VeU8("Die Datei keinedatei konnte nicht geöffnet werden!")));
    EXPECT_TRUE(ok);
    ASSERT_NE(wxGetApp().m_mainFrame, nullptr);
    // The entry is reported, the window still opens, not interactive, and nothing is added to
    // m_files.
    EXPECT_FALSE(wxGetApp().m_mainFrame->IsInteractive());
    EXPECT_TRUE(wxGetApp().m_files.IsEmpty());
}

TEST(StartUp, FaultyFilesAreReportedOneByOneAndTheProgramRunsOn)
{
    TempDir dir;
    const wxString missing = dir.File("fehlt.dat");
    const wxString shortFile = dir.File("kurz.dat");
    const wxString badVersion = dir.File("version7.dat");
    // Holds nothing but a header line, so the file is too short.
    WriteFileBytes(shortFile, "VELUNARIA_REGELSYSTEME_DAT_FILE\r\n");
    DatFileSpec v7;
    v7.version = "7";
    WriteFileBytes(badVersion, BuildDatFile(v7));

    StartUp s({missing.ToStdString(), shortFile.ToStdString(), badVersion.ToStdString()});
    bool ok = false;
    // One dialog per file in command-line order; the missing file has empty details.
    wxTEST_DIALOG(ok = wxGetApp().OnInit(), ExpectLoadError(missing, ""), ExpectLoadError(shortFile, kFaultyHeader),
                  ExpectLoadError(badVersion, VeU8("Das Dateiformat wird nicht unterstützt.\n")));
    EXPECT_TRUE(ok);
    EXPECT_NE(wxGetApp().m_mainFrame, nullptr);
    ASSERT_NE(wxGetApp().m_datDateienMgr, nullptr);
    // None of the three files reached the manager.
    EXPECT_TRUE(wxGetApp().m_datDateienMgr->GetDateien().empty());
}

TEST(VeMessageDlg, LayoutAndCentring)
{
    wxString details;
    // 200 lines make the details far taller than the field, so its size comes from the layout.
    for (int i = 0; i < 200; ++i)
        details += wxString::Format("Zeile %d\n", i);
    // The last argument 500 is the field width the test expects at least.
    auto* dlg = new VeMessageDlg(nullptr, "Fehler", "Kurz", details, wxOK | wxICON_ERROR | wxCENTRE, 500);
    auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("text", dlg));
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->GetSize().x, 500);
    EXPECT_EQ(text->GetValue(), details);
    const wxSize minimal = dlg->GetSize();
    // The initial size is also the minimum, so the dialog cannot shrink below its layout.
    EXPECT_EQ(dlg->GetMinSize(), minimal) << "can't be made smaller than its layout";
    // Enlarging the dialog enlarges the details field in both directions.
    auto* msg = wxWindow::FindWindowByName("staticText", dlg);
    const int msgHeight = msg->GetSize().y;
    const wxSize before = text->GetSize();
    dlg->SetSize(minimal + wxSize(100, 100));
    dlg->Layout();
    // All 100 extra pixels in each direction go to the details field, while the message keeps its
    // height.
    EXPECT_EQ(text->GetSize(), before + wxSize(100, 100));
    EXPECT_EQ(msg->GetSize().y, msgHeight);
    wxWindow* ok = dlg->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetLabel(), "OK");
    dlg->Destroy();
}
