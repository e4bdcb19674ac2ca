/*
 * Tests the simulator's value model (KestrelSimBenWert and its input KestrelSimBenEing), its
 * enumerations of units and room-sensor modes, the choice lists built from them, and the table
 * between simulator and controller unit numbers. Several checks expect an assertion instead of a
 * crash. TakeAssertions is read right after the call that should raise one, and where none may
 * fire, its empty result is checked.
 */
#include <array>
#include <set>

#include <gtest/gtest.h>

#include "simulation/datasimulation.h"
#include "components/vearraystring.h"
#include "components/vetranslate.h"
#include "simulation/simunitmap.h"
#include "testsupport.h"

// A new input holds value 0, unit number 1, the full int32 range, type S32 and the name "xyz". Its
// room-sensor mode is an enumeration with four entries.
TEST(KestrelSimBenWert, StartsAsDescribed)
{
    KestrelSimBenEing e;
    EXPECT_EQ(e.m_Wert.m_Wert, 0);
    EXPECT_EQ(e.m_Wert.m_Eh.GetNr(), 1);
    EXPECT_EQ(e.m_Wert.m_Min, INT32_MIN);
    EXPECT_EQ(e.m_Wert.m_Max, INT32_MAX);
    EXPECT_EQ(e.m_Wert.m_Typ, TypS32);
    EXPECT_EQ(e.m_Name, "xyz");
    EXPECT_EQ(e.m_Art, 0);
    EXPECT_EQ(e.m_Selector, 0);
    EXPECT_FALSE(e.m_Geaendert);
    EXPECT_FALSE(e.m_InBearbeitung);
    EXPECT_FALSE(e.m_NichtVerfuegbar);
    EXPECT_TRUE(e.m_EhFest);
    EXPECT_FALSE(e.m_OhneSpin);
    EXPECT_FALSE(e.m_MitRas);
    EXPECT_EQ(e.m_RasModus.m_Wert, 0);
    EXPECT_EQ(e.m_RasModus.m_Typ, TypU8);
    EXPECT_EQ(e.m_RasModus.GetAnzahl(), 4);
}

// Units 43, 44 and 78 give 0..1 for any type, and unit 60 gives 0..1440. Other units follow the
// type's limits, for example unit 1 with TypS8 gives -128..127.
TEST(KestrelSimBenWert, DefaultRanges)
{
    struct Case
    {
        int32_t einheit;
        int32_t typ;
        int32_t min, max;
    } cases[] = {
        {43, TypS32, 0, 1},
        {44, TypU8, 0, 1},
        {78, TypS16, 0, 1}, // digital before type
        {60, TypU8, 0, 1440},
        {60, TypS8, 0, 1440}, // clock before type
        {1, TypS8, -128, 127},
        {1, TypU8, 0, 255},
        {1, TypS16, -32768, 32767},
        {1, TypU16, 0, 65535},
        {1, TypS32, INT32_MIN, INT32_MAX},
        {61, TypU16, 0, 65535},
        {46, TypS16, -32768, 32767},
    };
    for (const Case& c : cases)
    {
        KestrelSimBenWert w;
        w.m_Wert.m_Typ = c.typ;
        const WertRange r = w.GetDefaultWertRange(Einheit(c.einheit));
        EXPECT_EQ(r.m_Min, c.min) << c.einheit << "/" << c.typ;
        EXPECT_EQ(r.m_Max, c.max) << c.einheit << "/" << c.typ;
    }

    // Types 5 and -1 fall outside the known set: the range is the full int32 one, and exactly one
    // assertion comes from GetDefaultWertRange.
    for (int32_t typ : {5, -1})
    {
        KestrelSimBenWert w;
        w.m_Wert.m_Typ = typ;
        const WertRange r = w.GetDefaultWertRange(Einheit(1));
        EXPECT_EQ(r.m_Min, INT32_MIN);
        EXPECT_EQ(r.m_Max, INT32_MAX);
        const auto asserts = TakeAssertions();
        ASSERT_EQ(asserts.size(), 1u) << typ;
        EXPECT_NE(asserts[0].cond.find("Assert failure"), std::string::npos);
        EXPECT_EQ(asserts[0].func, "GetDefaultWertRange");
    }
}

TEST(KestrelSimBenWert, DefaultMarkerIsRecognisedByIdentity)
{
    KestrelSimBenWert w;
    w.m_Wert.m_Typ = TypU8;
    // Passing the WertRangeDefault object itself selects the unit's default, so unit 60 gives
    // 0..1440 rather than the U8 limits.
    w.SetEinheitDefault(Einheit(60), WertRangeDefault);
    EXPECT_EQ(w.m_Wert.m_Min, 0);
    EXPECT_EQ(w.m_Wert.m_Max, 1440); // not 0 to 255

    // The value 5 under unit 43, whose range is 0..1, is held to the new maximum and becomes 1.
    w.m_Wert.m_Wert = 5;
    w.SetEinheitDefault(Einheit(43), WertRangeDefault);
    EXPECT_EQ(w.m_Wert.m_Wert, 1);

    // A range with the marker's contents is an ordinary range.
    const WertRange gleich = WertRangeDefault;
    // A copy with the same contents is applied as it stands.
    w.SetEinheitDefault(Einheit(43), gleich);
    EXPECT_EQ(w.m_Wert.m_Min, gleich.m_Min);
    EXPECT_EQ(w.m_Wert.m_Max, gleich.m_Max);

    w.SetEinheitDefault(Einheit(1), WertRange{-10, 10});
    EXPECT_EQ(w.m_Wert.m_Min, -10);
    EXPECT_EQ(w.m_Wert.m_Max, 10);
}

TEST(KestrelSimBenWert, SetEinheitTypTakesTheTypesRange)
{
    KestrelSimBenWert w;
    // The value 300 exceeds the U8 maximum and is clamped to 255.
    w.m_Wert.m_Wert = 300;
    w.SetEinheitTyp(Einheit(17), TypU8);
    EXPECT_EQ(w.m_Wert.m_Typ, TypU8);
    EXPECT_EQ(w.m_Wert.m_Eh.GetNr(), 17);
    EXPECT_EQ(w.m_Wert.m_Max, 255);
    EXPECT_EQ(w.m_Wert.m_Wert, 255);
}

TEST(KestrelSimBenEing, RoomSensorUnitKeepsTheTemperatureUnit)
{
    KestrelSimBenEing e;
    KestrelSimBenWert& basis = e;
    // Unit 46 sets m_MitRas and is reported by GetEinheit, while the stored value unit stays 1,
    // with the S16 range.
    basis.SetEinheitTyp(Einheit(46), TypS16); // virtual: reaches the input's own SetEinheit
    EXPECT_TRUE(e.m_MitRas);
    EXPECT_EQ(basis.GetEinheit().GetNr(), 46);
    EXPECT_EQ(e.m_Wert.m_Eh.GetNr(), 1);
    EXPECT_EQ(e.m_Wert.m_Min, -32768);
    EXPECT_EQ(e.m_Wert.m_Max, 32767);

    // Any other unit clears m_MitRas.
    basis.SetEinheitDefault(Einheit(4), WertRangeDefault);
    EXPECT_FALSE(e.m_MitRas);
    EXPECT_EQ(basis.GetEinheit().GetNr(), 4);

    // The plain value has no room-sensor meaning.
    KestrelSimBenWert w;
    w.SetEinheit(Einheit(46), WertRangeS32);
    EXPECT_EQ(w.GetEinheit().GetNr(), 46);
    EXPECT_EQ(w.m_Wert.m_Eh.GetNr(), 46);
}

TEST(KestrelSimEnums, CountsAndTexts)
{
    // A mask of three values reduces the count from 50 to 3.
    EXPECT_EQ(KestrelSimEinheit().GetAnzahl(), 50);
    const int32_t drei[] = {4, 5, 47};
    EXPECT_EQ(KestrelSimEinheit(4, WertEnumMask(drei, 3)).GetAnzahl(), 3);
    EXPECT_EQ(KestrelSimRASModus().GetAnzahl(), 4);

    EXPECT_EQ(KestrelSimEinheit(5).GetText(), VeU8("[°C (RAS)]"));
    EXPECT_EQ(KestrelSimEinheit(47).GetText(), "[Uhrzeit]");
    EXPECT_EQ(KestrelSimRASModus(2).GetText(), "[Abgesenkt]");

    wxArrayString list;
    KestrelSimEinheit().GetTexte(list);
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list[0], "[dim.los]");
    EXPECT_EQ(list[49], "[ct/kWh]");

    const int32_t maske[] = {49, 50};
    // 50 lies beyond the 50 texts, which are numbered 0..49. Its text comes back empty with one
    // assertion from GetText, and GetTexte replaces the list instead of appending.
    KestrelSimEinheit(49, WertEnumMask(maske, 2)).GetTexte(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], "");
    auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("wert < Anz"), std::string::npos);
    EXPECT_EQ(asserts[0].func, "GetText");

    const int32_t modi[] = {0, 4};
    // Mode 4 is likewise past the four modes.
    KestrelSimRASModus(0, WertEnumMask(modi, 2)).GetTexte(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "[Zeit/Auto]");
    EXPECT_EQ(list[1], "");
    asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("wert < Anz"), std::string::npos);
}

TEST(KestrelSimChoices, BuiltWithoutBrackets)
{
    Einheit::InitTexte();
    KestrelSimChoices::Init();
    // The size check below (50, not 100) shows that the second call replaced the first list.
    KestrelSimChoices::Init(); // a second build replaces the first
    const wxArrayString& eh = KestrelSimChoices::Einheiten();
    ASSERT_EQ(eh.size(), 50u);
    EXPECT_EQ(eh[0], "dim.los");
    EXPECT_EQ(eh[5], VeU8("°C (RAS)"));
    EXPECT_EQ(eh[47], "Uhrzeit");
    EXPECT_EQ(KestrelSimChoices::ZweiZustaende(),
              wxArrayString(3, std::array<wxString, 3>{"Aus / Ein", "Nein / Ja", "Geschlossen / Offen"}.data()));
    const wxArrayString& ras = KestrelSimChoices::RasModi();
    ASSERT_EQ(ras.size(), 4u);
    EXPECT_EQ(ras[0], "Zeit/Auto");
    EXPECT_EQ(ras[3], "Standby");
    const wxArrayString& modelle = KestrelSimChoices::Modelle();
    ASSERT_EQ(modelle.size(), 3u);
    EXPECT_EQ(modelle[2], "Vulcor-6kW");
}

TEST(SimUnitMap, TableRows)
{
    struct Case
    {
        int32_t sim;
        int32_t regler;
    } cases[] = {
        {0, 0},   {1, 58},  {2, 24},  {3, 53},  {4, 1},   {5, 46},  {6, 2},   {7, 67},  {8, 79},  {9, 8},
        {10, 52}, {11, 23}, {12, 65}, {13, 66}, {14, 22}, {15, 3},  {16, 35}, {17, 37}, {18, 38}, {19, 39},
        {20, 10}, {21, 11}, {22, 12}, {23, 13}, {24, 14}, {25, 63}, {26, 18}, {27, 21}, {28, 20}, {29, 36},
        {30, 54}, {31, 69}, {32, 70}, {33, 71}, {34, 72}, {35, 26}, {36, 73}, {37, 27}, {38, 4},  {39, 5},
        {40, 15}, {41, 16}, {42, 19}, {43, 28}, {44, 17}, {45, 50}, {46, 51}, {47, 60}, {48, 76}, {49, 77},
    };
    // Collecting the controller numbers proves the table is one-to-one: 50 rows give 50 distinct
    // values.
    std::set<int32_t> regler;
    for (const Case& c : cases)
    {
        EXPECT_EQ(SimUnitToReglerUnit(c.sim).GetNr(), c.regler) << c.sim;
        EXPECT_EQ(ReglerUnitToSimUnit(Einheit(c.regler)).m_Wert, c.sim) << c.regler;
        regler.insert(c.regler);
    }
    EXPECT_EQ(regler.size(), 50u) << "one-to-one";
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST(SimUnitMap, TextsOfBothSidesAgree)
{
    // Where the controller unit has a text, the simulator's text names the same unit.
    Einheit::InitTexte();
    for (int32_t sim = 0; sim < SimEinheitAnzahl; ++sim)
    {
        const wxString reglerText = SimUnitToReglerUnit(sim).GetTextEh();
        const wxString simText = VeExtractBracketedText(KestrelSimEinheit::GetText(sim), '[', ']');
        // Controller units without a text are skipped.
        if (reglerText.IsEmpty() || sim == 5 || sim == 47)
            continue; // dim.los, "°C (RAS)" and "Uhrzeit" differ on purpose
        EXPECT_EQ(simText, reglerText) << sim;
    }
}

TEST(SimUnitMap, UnknownUnits)
{
    // Simulator numbers outside 0..49, including both int32 extremes, map to 0 with one assertion.
    for (int32_t sim : {-1, 50, INT32_MIN, INT32_MAX})
    {
        EXPECT_EQ(SimUnitToReglerUnit(sim).GetNr(), 0);
        const auto asserts = TakeAssertions();
        ASSERT_EQ(asserts.size(), 1u);
        EXPECT_EQ(asserts[0].msg, "Unknown unit!");
        EXPECT_EQ(asserts[0].func, "SimUnitToReglerUnit");
    }
    // These controller numbers have no row in the table, so each maps back to 0 with one
    // assertion.
    for (int32_t regler : {6, 7, 9, 43, 45, 68})
    {
        EXPECT_EQ(ReglerUnitToSimUnit(Einheit(regler)).m_Wert, 0) << regler;
        const auto asserts = TakeAssertions();
        ASSERT_EQ(asserts.size(), 1u);
        EXPECT_EQ(asserts[0].msg, "Unknown unit!");
        EXPECT_EQ(asserts[0].func, "ReglerUnitToSimUnit");
    }
}
