/*
 * Tests the validators that a Wert attaches to a text field, chosen by its unit (Einheit) and
 * range. Some units get a character-list filter, others an integer or floating-point validator
 * whose limits come from the scaled range. Setze attaches a Wert's validator to the shared field.
 * Nimmt sends a typed character through that validator and reports whether it was passed on. The
 * last test checks that anything but a window is refused with an assertion.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uilocale.h>
#include <wx/valnum.h>
#include <wx/valtext.h>

#include "simulation/datawert.h"
#include "testsupport.h"

namespace
{
class WertValidator : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "validators");
        m_text = new wxTextCtrl(m_frame, wxID_ANY);
    }
    void TearDown() override { m_frame->Destroy(); }

    // Attaches the validator of `w` to a fresh field.
    wxValidator* Setze(const Wert& w)
    {
        // Resets the field first, so a validator from an earlier call cannot pass a later cast.
        m_text->SetValidator(wxDefaultValidator);
        w.SetValidator(m_text);
        return m_text->GetValidator();
    }

    // Whether the field's validator lets `c` through when typed after `vorher`.
    bool Nimmt(const wxString& vorher, wxUniChar c)
    {
        m_text->ChangeValue(vorher);
        m_text->SetInsertionPointEnd();
        wxKeyEvent ev(wxEVT_CHAR);
        ev.m_uniChar = c;
        // The key code is set only for ASCII characters, WXK_NONE otherwise; the character itself
        // is in m_uniChar.
        ev.m_keyCode = c < 128 ? int(c) : WXK_NONE;
        ev.SetEventObject(m_text);
        m_text->GetValidator()->ProcessEvent(ev);
        return ev.GetSkipped(); // skipped: passed on to the field
    }

    wxFrame* m_frame = nullptr;
    wxTextCtrl* m_text = nullptr;
};
} // namespace

TEST_F(WertValidator, CharacterFiltersByForm)
{
    struct Case
    {
        int32_t eh;
        int32_t max;
        const char* zeichen;
    } cases[] = {
        {4, 3599, "-0123456789:"},      {5, 60, "-0123456789:"},        {60, 1440, "0123456789:"},
        {61, INT32_MAX, "0123456789."}, {62, INT32_MAX, "0123456789."}, {68, INT32_MAX, "0123456789abcdefABCDEF"},
    };
    for (const Case& c : cases)
    {
        auto* v = dynamic_cast<wxTextValidator*>(Setze(Wert(0, Einheit(c.eh), WertRange{0, c.max})));
        ASSERT_TRUE(v) << c.eh;
        EXPECT_TRUE(v->HasFlag(wxFILTER_INCLUDE_CHAR_LIST)) << c.eh;
        EXPECT_EQ(v->GetCharIncludes(), c.zeichen) << c.eh;
        // The whole allowed list is accepted, and a letter outside it is refused.
        EXPECT_EQ(v->IsValid(c.zeichen), "") << c.eh;
        EXPECT_NE(v->IsValid("x"), "") << c.eh;
    }
    // Hexadecimal digits pass, other letters do not.
    Setze(Wert(0, Einheit(68)));
    EXPECT_TRUE(Nimmt("1", 'f'));
    EXPECT_FALSE(Nimmt("1", 'g'));
}

TEST_F(WertValidator, NumberValidatorsCarryTheRange)
{
    auto* i = dynamic_cast<wxIntegerValidator<int32_t>*>(Setze(Wert(0, Einheit(17), WertRange{0, 500})));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->GetMin(), 0);
    EXPECT_EQ(i->GetMax(), 500);
    EXPECT_TRUE(Nimmt("1", '7'));
    // The range 0 to 500 has no negative numbers, so a leading minus is refused.
    EXPECT_FALSE(Nimmt("", '-')) << "no minus when the range has no negative numbers";
    EXPECT_FALSE(Nimmt("1", 'a'));

    // Short of the duration form, units 4 and 5 are plain integers.
    ASSERT_TRUE(dynamic_cast<wxIntegerValidator<int32_t>*>(Setze(Wert(0, Einheit(4), WertRange{-59, 59}))));
    EXPECT_TRUE(Nimmt("", '-'));

    auto* f = dynamic_cast<wxFloatingPointValidator<double>*>(Setze(Wert(0, Einheit(10), WertRange{-1000, 2500})));
    ASSERT_TRUE(f);
    // Unit 10 divides the range by 100: -1000 to 2500 becomes -10.0 to 25.0.
    EXPECT_DOUBLE_EQ(f->GetMin(), -10.0);
    EXPECT_DOUBLE_EQ(f->GetMax(), 25.0);

    // Unit 57 below its duration form has one decimal.
    auto* z = dynamic_cast<wxFloatingPointValidator<double>*>(Setze(Wert(0, Einheit(57), WertRange{0, 71999})));
    ASSERT_TRUE(z);
    // 71999 divided by 10 gives 7199.9, one decimal.
    EXPECT_DOUBLE_EQ(z->GetMax(), 7199.9);
    const wxString sep = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    EXPECT_TRUE(Nimmt("1" + sep, '5'));
    // A second decimal exceeds the one allowed, so it is refused.
    EXPECT_FALSE(Nimmt("1" + sep + "5", '5')) << "precision is the unit's decimals";
}

TEST_F(WertValidator, TenthsDurationAdmitsTheLocalesSeparator)
{
    struct Case
    {
        wxLanguage sprache;
        const char* trenner;
    } cases[] = {{wxLANGUAGE_ENGLISH_US, "."}, {wxLANGUAGE_GERMAN, ","}};
    for (const Case& c : cases)
    {
        // The locale must be installed; each case sets its own, so the separator in the list
        // follows it.
        wxLocale locale;
        ASSERT_TRUE(locale.Init(c.sprache, 0)) << "language " << int(c.sprache) << " not installed";
        // With a maximum of 864000, unit 57 gets a character list rather than the floating-point
        // validator of the smaller range above.
        auto* v = dynamic_cast<wxTextValidator*>(Setze(Wert(0, Einheit(57), WertRange{0, 864000})));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->GetCharIncludes(), wxString("-0123456789:") + c.trenner);
    }
}

TEST_F(WertValidator, OnlyWindowsTakeValidators)
{
    wxTimer keinFenster;
    Wert::SetValidatorTo(nullptr, wxTextValidator());
    Wert::SetValidatorTo(&keinFenster, wxTextValidator());
    const auto asserts = TakeAssertions();
    // A null pointer and a timer, which is not a window, each raise one assertion from
    // SetValidatorTo.
    ASSERT_EQ(asserts.size(), 2u);
    EXPECT_NE(asserts[0].cond.find("Assert failure"), std::string::npos);
    EXPECT_EQ(asserts[0].func, "SetValidatorTo");
}
