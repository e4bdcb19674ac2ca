/*
 * Makes unexpected modal dialogs fail the running test. A guard hook, registered once, cancels and
 * reports any dialog shown while neither a test hook nor a RealDialogsShow object is alive. Both
 * kinds of object bump shared counters for their lifetime. Test hooks report their failures at the
 * file and line where they were made.
 */
#include "dialoghook.h"

#include <atomic>

namespace
{
std::atomic<int> g_activeHooks{0};
std::atomic<int> g_realDialogs{0};

// Consulted for every modal dialog; steps aside while a test's own hook runs.
class UnexpectedDialogGuard : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dlg) override
    {
        // wxID_NONE lets the dialog go on to the other hooks; wxID_CANCEL ends it unshown.
        if (KalvanoTestHook::AnyActive() || g_realDialogs > 0)
            return wxID_NONE;
        ADD_FAILURE() << "unexpected modal dialog \"" << dlg->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
} // namespace

KalvanoTestHook::KalvanoTestHook(const char* file, int line, const char* func)
    : wxTestingModalHook(file, line, func), m_where(file), m_atLine(line)
{
    ++g_activeHooks;
}

KalvanoTestHook::~KalvanoTestHook()
{
    --g_activeHooks;
}

bool KalvanoTestHook::AnyActive()
{
    return g_activeHooks > 0;
}

int KalvanoTestHook::Enter(wxDialog* dlg)
{
    const int rc = wxTestingModalHook::Enter(dlg);
    // A dialog the test hook did not expect is cancelled rather than shown.
    return rc == wxID_NONE ? wxID_CANCEL : rc;
}

void KalvanoTestHook::ReportFailure(const wxString& msg)
{
    ADD_FAILURE_AT(m_where, m_atLine) << msg.utf8_string();
}

void InstallUnexpectedDialogGuard()
{
    static UnexpectedDialogGuard guard;
    guard.Register();
}

RealDialogsShow::RealDialogsShow()
{
    ++g_realDialogs;
}

RealDialogsShow::~RealDialogsShow()
{
    --g_realDialogs;
}
