/*
 * Checks the value rules of Wert and its enum kinds: clamping on SetWert and SetEinheit, calendar
 * validity of dates, and the room-sensor value whose temperature and mode parts are ranged
 * separately. It also covers building a Wert for each part, and enum masks that restrict, copy and
 * name entries. Tests read the public fields m_Wert, m_Min, m_Max and m_Eh directly. They use
 * TakeAssertions to see which assertion failures a call recorded.
 */
#include <memory>

#include <gtest/gtest.h>

#include "simulation/datasimulation.h"
#include "simulation/datawert.h"
#include "testsupport.h"

namespace
{
constexpr int32_t Datum(int32_t tag, int32_t monat, int32_t jahr)
{
    return tag + monat * 256 + jahr * 65536;
}

// Packs a room-sensor value: temperature in tenths (16 bits, signed), mode in bits 16 and 17.
constexpr int32_t Ras(int32_t zehntel, int32_t modus)
{
    // Casting to unsigned keeps only the low 16 bits of a negative temperature, so it cannot spill
    // into the mode. Ras(-200, 0) is 65336, and Ras(400, 3) is 196608 + 400 = 197008.
    return int32_t((uint32_t(zehntel) & 0xFFFFu) | (uint32_t(modus) << 16));
}
} // namespace

TEST(WertModel, SetWertClampsToTheNearerEnd)
{
    struct Case
    {
        int32_t min, max, eingabe, ergebnis;
    } cases[] = {
        {0, 100, 50, 50},
        {0, 100, 200, 100},
        {0, 100, -5, 0},
        {0, 100, 100, 100},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN},
        {-10, -5, INT32_MAX, -5},
        {-10, -5, INT32_MIN, -10},
    };
    for (const Case& c : cases)
    {
        Wert w(0, Einheit(0), WertRange{c.min, c.max});
        w.SetWert(c.eingabe);
        // Values outside go to the nearer bound: 200 in 0..100 gives 100, and INT32_MAX in -10..-5
        // gives -5.
        EXPECT_EQ(w.m_Wert, c.ergebnis) << c.eingabe << " in " << c.min << ".." << c.max;
    }
}

TEST(WertModel, DatesFollowTheGregorianCalendar)
{
    const Wert d(0, Einheit(Einheit::Datum));
    struct Case
    {
        int32_t wert;
        bool gueltig;
    } cases[] = {
        {Datum(29, 2, 2023), false},
        {Datum(29, 2, 2024), true},
        {Datum(29, 2, 1900), false},
        {Datum(29, 2, 2000), true},
        {Datum(28, 2, 2023), true},
        {Datum(31, 4, 2024), false},
        {Datum(30, 4, 2024), true},
        {Datum(31, 12, 2024), true},
        {Datum(32, 1, 2024), false},
        {Datum(0, 1, 2024), false},
        {Datum(1, 0, 2024), false},
        {Datum(1, 13, 2024), false},
        {int32_t(0xFFFF0C1Fu), true}, // 31.12.65535, a negative integer
        {-1, false},
    };
    // A date passes only with a real calendar day. 29 February is valid in 2024 and 2000 but not
    // in 2023 or 1900. Day 0 and month 13 fail, and -1 sets day and month bytes to 255.
    for (const Case& c : cases)
        EXPECT_EQ(d.ImBereich(c.wert), c.gueltig) << std::hex << c.wert;

    // The plain range test still applies to valid dates.
    const Wert begrenzt(0, Einheit(Einheit::Datum), WertRange{Datum(1, 1, 2024), Datum(31, 12, 2024)});
    EXPECT_TRUE(begrenzt.ImBereich(Datum(29, 2, 2024)));
    EXPECT_FALSE(begrenzt.ImBereich(Datum(1, 1, 2025)));
}

TEST(WertModel, RoomSensorPartsHaveTheirOwnRanges)
{
    // Temperature -20.0 to 40.0, modes 0 to 3.
    Wert w(Ras(215, 1), Einheit(46), WertRange{Ras(-200, 0), Ras(400, 3)});
    // The parts are compared one by one. Ras(-200, 3) is 261944, above the whole maximum of
    // 197008, yet it passes because -200 and mode 3 each lie in their own range.
    EXPECT_TRUE(w.ImBereich());
    EXPECT_TRUE(w.ImBereich(Ras(-200, 3)));
    EXPECT_FALSE(w.ImBereich(Ras(401, 0)));
    EXPECT_FALSE(w.ImBereich(Ras(-201, 0)));
    // Bits above the parts are ignored.
    EXPECT_TRUE(w.ImBereich(Ras(215, 1) | int32_t(0xFFFC0000u)));

    // A part outside its range clamps the whole value to the minimum, even above it.
    w.SetWert(Ras(500, 2));
    // Temperature 500 exceeds 400, so the whole value drops to the minimum Ras(-200, 0), not to
    // the nearer end.
    EXPECT_EQ(w.m_Wert, Ras(-200, 0));
    w.SetEinheit(Einheit(46), WertRange{Ras(0, 0), Ras(100, 3)});
    // SetEinheit re-checks the current value against the new range: temperature -200 lies below
    // the new 0, so the value becomes Ras(0, 0).
    EXPECT_EQ(w.m_Wert, Ras(0, 0));
}

TEST(WertModel, SetEinheitKeepsTheValueInItsNewRange)
{
    struct Case
    {
        int32_t wert;
        int32_t einheit;
        WertRange range;
        int32_t ergebnis;
    } cases[] = {
        {5, 43, WertRangeDigital, 1},
        {-5, 43, WertRangeDigital, 0},
        {1, 44, WertRangeDigital, 1},
        {2000, 60, WertRangeUhr, 1440},
        {Datum(29, 2, 2023), 62, WertRangeS32, INT32_MAX}, // an impossible date is not below the minimum
    };
    for (const Case& c : cases)
    {
        Wert w(c.wert, Einheit(1));
        w.SetEinheit(Einheit(c.einheit), c.range);
        EXPECT_EQ(w.m_Eh.GetNr(), c.einheit);
        EXPECT_EQ(w.m_Min, c.range.m_Min);
        EXPECT_EQ(w.m_Max, c.range.m_Max);
        // 2000 minutes on the clock clamps to 1440. The impossible date is not below INT32_MIN, so
        // it goes to the maximum INT32_MAX.
        EXPECT_EQ(w.m_Wert, c.ergebnis) << c.wert << " unit " << c.einheit;
    }
}

TEST(WertModel, CompositeParts)
{
    const Wert w(Ras(-55, 2), Einheit(46), WertRange{Ras(-300, 0), Ras(500, 3)});
    // Part 0 is the temperature as a plain Wert of unit 1. Its value and bounds come from the low
    // 16 bits of the packed value and bounds, so Ras(-300, 0) gives a minimum of -300.
    std::unique_ptr<Wert> temp(w.CreateCompositePartWert(0));
    ASSERT_TRUE(temp);
    EXPECT_EQ(dynamic_cast<WertEnum*>(temp.get()), nullptr);
    EXPECT_EQ(temp->m_Wert, -55);
    EXPECT_EQ(temp->m_Eh.GetNr(), 1);
    EXPECT_EQ(temp->m_Typ, TypS32);
    EXPECT_EQ(temp->m_Min, -300);
    EXPECT_EQ(temp->m_Max, 500);

    std::unique_ptr<Wert> modus(w.CreateCompositePartWert(1));
    // Part 1 is the mode as a WertRasModus with bounds 0 to 3 and four entries, mode 2 being named
    // Abgesenkt.
    auto* ras = dynamic_cast<WertRasModus*>(modus.get());
    ASSERT_TRUE(ras);
    EXPECT_EQ(ras->m_Wert, 2);
    EXPECT_EQ(ras->m_Typ, TypU8);
    EXPECT_EQ(ras->m_Min, 0);
    EXPECT_EQ(ras->m_Max, 3);
    EXPECT_EQ(ras->GetAnzahl(), 4);
    EXPECT_EQ(ras->GetText(), "Abgesenkt");
    EXPECT_TRUE(TakeAssertions().empty());

    // The sign extension of the temperature part at its limits.
    const Wert grenzen(Ras(-32768, 0), Einheit(46), WertRange{Ras(-32768, 0), Ras(32767, 3)});
    // The low half 0x8000 must come back as -32768 and 0x7FFF as 32767, the ends of a signed
    // 16-bit number.
    std::unique_ptr<Wert> t(grenzen.CreateCompositePartWert(0));
    EXPECT_EQ(t->m_Wert, -32768);
    EXPECT_EQ(t->m_Min, -32768);
    EXPECT_EQ(t->m_Max, 32767);
}

TEST(WertModel, CompositePartsOnlyForThePackedUnit)
{
    const Wert w(Ras(1, 1), Einheit(46));
    // Only indexes 0 and 1 exist for the packed unit. Any other index gives null and records one
    // assertion failure each.
    EXPECT_EQ(w.CreateCompositePartWert(2), nullptr);
    EXPECT_EQ(w.CreateCompositePartWert(-1), nullptr);
    auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 2u);
    EXPECT_NE(asserts[0].cond.find("Assert failure"), std::string::npos);

    EXPECT_EQ(Wert(5, Einheit(1)).CreateCompositePartWert(0), nullptr);
    asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("bitRange"), std::string::npos);
    EXPECT_EQ(asserts[0].func, "CreateCompositePartWert");
}

TEST(WertModel, EnumMaskRestrictsEntries)
{
    const int32_t werte[] = {2, 5};
    // The enum spans entries 0 to 49 but the mask allows only 2 and 5. Other values are out of
    // range, SetWert(3) falls back to the first mask entry, and GetAnzahl counts mask entries.
    KestrelSimEinheit e(0, WertEnumMask(werte, 2));
    EXPECT_EQ(e.m_Min, 0);
    EXPECT_EQ(e.m_Max, 49);
    EXPECT_EQ(e.m_Eh.GetNr(), 0);
    EXPECT_FALSE(e.ImBereich(3));
    EXPECT_TRUE(e.ImBereich(5));
    e.SetWert(3);
    EXPECT_EQ(e.m_Wert, 2); // the first mask entry
    e.SetWert(5);
    EXPECT_EQ(e.m_Wert, 5);
    EXPECT_EQ(e.GetAnzahl(), 2);

    const int32_t ausserhalb[] = {7, 60};
    KestrelSimEinheit f(7, WertEnumMask(ausserhalb, 2));
    EXPECT_FALSE(f.ImBereich(60)) << "a mask entry beyond the entries is still out of range";

    KestrelSimRASModus ohne;
    ohne.SetWert(9);
    EXPECT_EQ(ohne.m_Wert, 0); // no mask: 0
    EXPECT_EQ(ohne.GetAnzahl(), 4);
}

TEST(WertModel, EnumMaskCopiesItsEntries)
{
    int32_t werte[] = {4, 8, 15};
    WertEnumMask a(werte, 3);
    // The mask keeps its own copy, so changing the source array afterwards leaves a at 4. Copy
    // construction, assignment and self-assignment all keep the three entries.
    werte[0] = 99; // the mask owns a copy
    WertEnumMask b(a);
    WertEnumMask c;
    c = b;
    const WertEnumMask& selbst = c;
    c = selbst;
    b = WertEnumMask();
    EXPECT_EQ(a.GetWert(0), 4);
    EXPECT_EQ(c.m_Size, 3u);
    EXPECT_EQ(c.GetWert(2), 15);
    EXPECT_EQ(c.GetIndex(8), 1u);
    EXPECT_EQ(b.m_Size, 0u);
    EXPECT_TRUE(TakeAssertions().empty());

    // Reading past the end returns 0 and records an index < m_Size failure. GetIndex of a value
    // not in the mask returns 0 and reports from GetIndex.
    EXPECT_EQ(c.GetWert(3), 0);
    auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("index < m_Size"), std::string::npos);

    EXPECT_EQ(c.GetIndex(16), 0u);
    asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("Assert failure"), std::string::npos);
    EXPECT_EQ(asserts[0].func, "GetIndex");
}

TEST(WertModel, EnumTextsFollowTheMask)
{
    wxArrayString list;
    list.Add("stale");
    WertRasModus alle;
    // GetTexte replaces the list's contents, so the stale entry is gone and all four mode texts
    // follow.
    alle.GetTexte(list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], "Zeit/Auto");
    EXPECT_EQ(list[3], "Standby");

    const int32_t werte[] = {3, 1, 4};
    WertRasModus maskiert(3, TypU8, WertEnumMask(werte, 3));
    // With a mask the texts follow mask order, 3 then 1. Entry 4 lies past the four texts and
    // yields an empty string with a wert < Anz failure.
    maskiert.GetTexte(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "Standby");
    EXPECT_EQ(list[1], "Normal");
    EXPECT_EQ(list[2], ""); // beyond the list: reported, never read
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("wert < Anz"), std::string::npos);
}

TEST(WertModel, CopiesAreIndependent)
{
    Wert a(5, Einheit(1), WertRange{0, 10});
    Wert b(a);
    b.SetWert(7);
    b.SetEinheit(Einheit(60), WertRangeUhr);
    EXPECT_EQ(a.m_Wert, 5);
    EXPECT_EQ(a.m_Eh.GetNr(), 1);
    EXPECT_EQ(a.m_Max, 10);
}
