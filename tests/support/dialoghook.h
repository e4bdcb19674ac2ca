#pragma once

// Every test that answers dialogs includes this instead of <wx/testing.h>: a
// dialog nobody expected is cancelled and fails the test instead of waiting
// forever for a person.
#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

class wxTestingModalHook;
#include <wx/testing.h>

class KalvanoTestHook : public wxTestingModalHook
{
public:
    KalvanoTestHook(const char* file, int line, const char* func);
    ~KalvanoTestHook() override;

    static bool AnyActive();

protected:
    int Enter(wxDialog* dlg) override;
    void ReportFailure(const wxString& msg) override;

private:
    const char* m_where;
    int m_atLine;
};

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS KalvanoTestHook

// Answers a message box with `answer` and checks its text contains `part`.
class ExpectMessageBox : public wxExpectModal<wxMessageDialog>
{
public:
    ExpectMessageBox(int answer, wxString part) : wxExpectModal<wxMessageDialog>(answer), m_part(std::move(part)) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_NE(dlg->GetMessage().Find(m_part), wxNOT_FOUND)
            << "message box says: " << dlg->GetMessage().utf8_string();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    wxString m_part;
};

// Installs the hook that catches dialogs shown outside any wxTEST_DIALOG.
void InstallUnexpectedDialogGuard();

// While it lives, modal dialogs really show: for a test that looks at one on
// the screen and closes it itself.
class RealDialogsShow
{
public:
    RealDialogsShow();
    ~RealDialogsShow();
    RealDialogsShow(const RealDialogsShow&) = delete;
    RealDialogsShow& operator=(const RealDialogsShow&) = delete;
};
