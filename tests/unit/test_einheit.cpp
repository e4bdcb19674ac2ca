/*
 * Checks the Einheit unit table, which maps a unit number to its text, its number of decimal
 * places and its flags (digital, duration, hexadecimal), together with the threshold of each
 * duration unit. It also checks the GetText functions of the two-state value classes. The fixture
 * fills the unit texts before each test. A unit number outside the table becomes unit 0; a
 * two-state value beyond its list gives an empty text and records a wxCHECK assertion.
 */
#include <gtest/gtest.h>

#include "simulation/datawert.h"
#include "simulation/einheit.h"
#include "testsupport.h"

namespace
{
class EinheitTest : public testing::Test
{
protected:
    // Fills the unit texts before each test, so GetTextEh has texts to return.
    void SetUp() override { Einheit::InitTexte(); }
};
} // namespace

TEST_F(EinheitTest, NumbersOutsideTheTableBecomeNoUnit)
{
    // The shown cases keep 0 to 79 and turn every other number, including both int32 limits, into
    // unit 0 with no text and no decimals.
    for (int32_t nr : {80, -1, 1000, INT32_MIN, INT32_MAX})
    {
        const Einheit eh(nr);
        EXPECT_EQ(eh.GetNr(), 0) << nr;
        EXPECT_EQ(eh.GetTextEh(), "") << nr;
        EXPECT_EQ(eh.GetKommastellen(), 0) << nr;
    }
    EXPECT_EQ(Einheit(79).GetNr(), 79);
    EXPECT_EQ(Einheit(0).GetNr(), 0);
}

TEST_F(EinheitTest, TextAndDecimals)
{
    // Some numbers share a text but differ in decimals (6 and 34, 7 and 74, 54 and 56), and some
    // have decimals without a text (24, 53).
    struct Case
    {
        int32_t nr;
        const char* text; // shown without brackets
        int32_t kommastellen;
    } cases[] = {
        {0, "", 0},
        {1, "°C", 1},
        {2, "W/m²", 0},
        {9, ":", 0},
        {18, "kΩ", 2},
        {24, "", 2}, // no text, but decimals
        {6, "l/Imp", 1},
        {34, "l/Imp", 5}, // same text, different decimals
        {7, "K", 1},
        {74, "K", 0},
        {54, "°", 1},
        {56, "°", 6},
        {46, "°C", 1},
        {50, "€", 2},
        {53, "", 5},
        {57, "Sek", 1},
        {60, "Uhr", 0},
        {61, "", 0},
        {62, "", 0},
        {68, "", 0},
        {77, "ct/kWh", 3},
        {78, "", 0},
        {79, "ppb", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Einheit(c.nr).GetTextEh(), wxString::FromUTF8(c.text)) << c.nr;
        EXPECT_EQ(Einheit(c.nr).GetKommastellen(), c.kommastellen) << c.nr;
    }
}

TEST_F(EinheitTest, SpecialMeanings)
{
    // Goes through every valid number, so exactly the listed numbers may carry each flag.
    for (int32_t nr = 0; nr < Einheit::Anzahl; ++nr)
    {
        const Einheit eh(nr);
        EXPECT_EQ(eh.IsDigital(), nr == 43 || nr == 44 || nr == 78) << nr;
        EXPECT_EQ(eh.IsDauer(), nr == 4 || nr == 5 || nr == 57) << nr;
        EXPECT_EQ(eh.IsHex(), nr == 68) << nr;
    }
    // Only the three duration units are given a threshold: 60 for units 4 and 5 and 72000 for unit
    // 57.
    EXPECT_EQ(Einheit(4).GetDauerSchwelle(), 60);
    EXPECT_EQ(Einheit(5).GetDauerSchwelle(), 60);
    EXPECT_EQ(Einheit(57).GetDauerSchwelle(), 72000);
}

TEST_F(EinheitTest, TwoStateTexts)
{
    EXPECT_EQ(WertAusEin::GetText(0), "Aus");
    EXPECT_EQ(WertAusEin::GetText(1), "Ein");
    EXPECT_EQ(WertNeinJa::GetText(0), "Nein");
    EXPECT_EQ(WertNeinJa::GetText(1), "Ja");
    EXPECT_EQ(WertGeschlOffen::GetText(0), "Geschlossen");
    EXPECT_EQ(WertGeschlOffen::GetText(1), "Offen");
    EXPECT_EQ(WertRasModus::GetText(0), "Zeit/Auto");
    EXPECT_EQ(WertRasModus::GetText(3), "Standby");
}

TEST_F(EinheitTest, EntryBeyondItsListIsReportedAndEmpty)
{
    using TextFn = wxString (*)(int32_t);
    struct Case
    {
        TextFn fn;
        int32_t wert;
    } cases[] = {
        {&WertAusEin::GetText, 2},
        {&WertAusEin::GetText, -1},
        {&WertNeinJa::GetText, 2},
        {&WertGeschlOffen::GetText, 7},
        {&WertGeschlOffen::GetText, INT32_MIN},
        {&WertRasModus::GetText, 4},
        {&WertRasModus::GetText, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        // Negative values and both int32 limits fail in the same way as one past the end.
        EXPECT_EQ(c.fn(c.wert), "") << c.wert;
        const auto asserts = TakeAssertions();
        ASSERT_EQ(asserts.size(), 1u) << c.wert;
        // The assertion condition text must contain "wert < Anz", and the function name must be
        // "GetText".
        EXPECT_NE(asserts[0].cond.find("wert < Anz"), std::string::npos) << asserts[0].cond; // wxCHECK quotes it
        EXPECT_EQ(asserts[0].func, "GetText");
    }
}

TEST_F(EinheitTest, DurationTextsForOtherUnitsAreProgrammingErrors)
{
    for (int32_t nr : {0, 1, 15, 60})
    {
        // Neither duration call is allowed for a unit that is not a duration; each returns "" and
        // records one assertion, in the order of the calls.
        EXPECT_EQ(Einheit(nr).GetTextDauerZahl(5, 100000), "");
        EXPECT_EQ(Einheit(nr).GetTextDauerEh(100000), "");
        const auto asserts = TakeAssertions();
        ASSERT_EQ(asserts.size(), 2u) << nr;
        EXPECT_EQ(asserts[0].func, "GetTextDauerZahl");
        EXPECT_EQ(asserts[1].func, "GetTextDauerEh");
        EXPECT_NE(asserts[0].cond.find("Assert failure"), std::string::npos);
    }
}
