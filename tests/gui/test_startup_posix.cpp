// The usage text on the program's output (a GUI program on Windows shows it
// in a message box instead: the end-to-end tests there read it).
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/utils.h>

TEST(StartUp, HelpListsTheFileParameter)
{
    wxArrayString out, err;
    const wxString exe = wxGetCwd() + "/Kalvano";
    ASSERT_TRUE(wxFileExists(exe)) << "tests run in the folder of the program";
    wxExecute("\"" + exe + "\" --help", out, err, wxEXEC_SYNC | wxEXEC_NODISABLE);
    wxString all;
    for (const wxString& l : out)
        all += l + "\n";
    for (const wxString& l : err)
        all += l + "\n";
    EXPECT_NE(all.Find("file to load"), wxNOT_FOUND) << all;
}
