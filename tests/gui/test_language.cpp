/*
 * Checks the main window's language menu and the about dialog. Frame creates the program
 * configuration with a chosen language, builds a display-only main window on it, and tears both
 * down in reverse order. Choose sends a menu command to the language menu, the way a real
 * selection would. The tests cover the twelve radio items and which one is checked, a language
 * that has no item, the notice shown after each choice, and the about dialog, both built directly
 * and opened from the help menu.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "components/dialogabout.h"
#include "components/vetranslate.h"
#include "config/programconfig.h"
#include "dialoghook.h"
#include "mainframe/languagetable.h"
#include "mainframe/mymainframe.h"
#include "testsupport.h"

namespace
{
struct Frame
{
    explicit Frame(wxLanguage language)
    {
        // The configuration must exist and hold the language before the frame is built: the menu
        // is already set up, and its item checked, once the constructor returns.
        ProgramConfig::Create();
        ProgramConfig::Get()->SetLanguage(language);
        frame = new MyMainFrame(false);
    }
    ~Frame()
    {
        // Destroy only schedules deletion; ProcessIdle carries it out, so the frame is gone before
        // the configuration it was built from is destroyed.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        ProgramConfig::Destroy();
    }
    void Choose(int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        // The command is processed on the language menu itself, with that menu as its source, as a
        // real menu selection would be.
        e.SetEventObject(frame->m_menuSprache);
        frame->m_menuSprache->ProcessEvent(e);
    }
    MyMainFrame* frame;
};
} // namespace

TEST(LanguageMenu, TwelveRadioItemsWithTheConfiguredOneChecked)
{
    Frame f(wxLANGUAGE_FRENCH);
    wxMenu* menu = f.frame->m_menuSprache;
    ASSERT_EQ(menu->GetMenuItemCount(), 12u);
    const char* labels[] = {"Deutsch", "English", "Français", "Italiano", "Español", "Nederlands",
                            "Čeština", "Magyar",  "Dansk",    "Română",   "Svenska", "Polski"};
    for (int i = 0; i < 12; ++i)
    {
        wxMenuItem* item = menu->FindItemByPosition(size_t(i));
        // Ids run from 6000 in the listed order, so French, at position 2, is 6002, the item
        // checked for the configured language, while German (6000) is not.
        EXPECT_EQ(item->GetId(), 6000 + i);
        EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(labels[i]));
        EXPECT_TRUE(item->IsRadio());
    }
    EXPECT_EQ(menu->FindItem(6001)->GetHelp(), "Englisch");
    EXPECT_TRUE(menu->IsChecked(6002));
    EXPECT_FALSE(menu->IsChecked(6000));
}

TEST(LanguageMenu, PortugueseHasNoItemAndIsReported)
{
    Frame f(wxLANGUAGE_PORTUGUESE);
    // Portuguese has no menu item, so building the menu raises exactly one assertion, and it comes
    // from InitMenuLang.
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].func.find("InitMenuLang"), std::string::npos);
}

TEST(LanguageMenu, ChoosingStoresTheLanguageAndShowsItsOwnNotice)
{
    Frame f(wxLANGUAGE_ENGLISH);
    struct Case
    {
        int id;
        wxLanguage language;
        const char* notice;
    } cases[] = {
        {6011, wxLANGUAGE_POLISH, "Exit the program and restart it"},
        {6000, wxLANGUAGE_GERMAN, "Beenden und starten Sie das Programm erneut"},
        {6009, wxLANGUAGE_ROMANIAN, "Ieșiți și reporniți programul"},
        {6000, wxLANGUAGE_GERMAN, "Beenden und starten Sie das Programm erneut"}, // same language again: still told
    };
    for (const Case& c : cases)
    {
        // Each choice must show exactly one OK message box with its own expected text and store
        // its language. Choosing German a second time still shows the notice.
        wxTEST_DIALOG(f.Choose(c.id), ExpectMessageBox(wxOK, wxString::FromUTF8(c.notice)));
        EXPECT_EQ(ProgramConfig::Get()->GetLanguage(), c.language) << c.id;
    }
}

TEST(AboutDialog, ShowsNameVersionVendorAndLink)
{
    // The dialog is built and destroyed within the configuration's lifetime; the inner scope ends
    // before Destroy is called.
    ProgramConfig::Create();
    {
        DialogAbout dlg(nullptr);
        EXPECT_EQ(dlg.GetTitle(), "Info");
        EXPECT_FALSE(dlg.GetWindowStyleFlag() & wxRESIZE_BORDER);
        wxArrayString texts;
        // Only the dialog's direct children are searched for static texts.
        for (wxWindow* w : dlg.GetChildren())
            if (auto* t = dynamic_cast<wxStaticText*>(w))
                texts.Add(t->GetLabel());
        EXPECT_NE(texts.Index("Kalvano"), wxNOT_FOUND);
        EXPECT_NE(texts.Index("Version 1.07"), wxNOT_FOUND);
        EXPECT_NE(texts.Index("Velunaria Regelsysteme"), wxNOT_FOUND);
        auto* link = dynamic_cast<wxHyperlinkCtrl*>(wxWindow::FindWindowByName("hyperlink", &dlg));
        ASSERT_NE(link, nullptr);
        // The link's label is its own address.
        EXPECT_EQ(link->GetURL(), link->GetLabel());
        EXPECT_TRUE(link->GetURL().EndsWith(".example"));
        auto* ok = dynamic_cast<wxButton*>(dlg.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        // OK must be the default button, so Enter closes the dialog.
        EXPECT_EQ(dlg.GetDefaultItem(), ok);
    }
    ProgramConfig::Destroy();
}

TEST(AboutDialog, InfoMenuShowsIt)
{
    Frame f(wxLANGUAGE_GERMAN);
    wxMenuItem* info = f.frame->m_menuHilfe->FindItemByPosition(0);
    wxCommandEvent e(wxEVT_MENU, info->GetId());
    e.SetEventObject(f.frame->m_menuHilfe);
    // The first help item must open the about dialog modally; the expectation closes it with
    // wxID_OK.
    wxTEST_DIALOG(f.frame->m_menuHilfe->ProcessEvent(e), wxExpectDismissableModal<DialogAbout>(wxID_OK));
}
