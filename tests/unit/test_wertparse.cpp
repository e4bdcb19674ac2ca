/*
 * Checks the reverse of formatting. GetWertFromString turns text into a unit's integer by per-form
 * rules for rounding, overflow and the calendar. SetWertFromString adds the range check and keeps
 * the old value on failure. Further tests feed extreme texts to every unit and maximum, and run
 * formatted values back through the parser, all once per locale.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "localescope.h"
#include "simulation/datasimulation.h"
#include "simulation/datawert.h"
#include "testsupport.h"

namespace
{
class WertParse : public PerLocale
{
protected:
    // The locale base setup runs before the unit texts are initialised, as in the formatting
    // tests.
    void SetUp() override
    {
        PerLocale::SetUp();
        Einheit::InitTexte();
    }
};

// Same packing as the formatting tests: day, month times 256, year times 65536.
constexpr int32_t Datum(int32_t tag, int32_t monat, int32_t jahr)
{
    return tag + monat * 256 + jahr * 65536;
}

// Rows carrying this marker must fail. The output also starts at it, so a failure message shows
// whether the parser overwrote it.
constexpr int32_t kFail = 0x7ABCDEF0; // marks rows whose text must not parse
} // namespace

// Text to integer by unit. Number texts are written with a full stop; "dec"
// rows switch it to the locale's separator.
TEST_P(WertParse, TextsByUnit)
{
    struct Case
    {
        int32_t eh;
        // The maximum picks the duration form. At 59, unit 4 takes plain numbers and refuses
        // "1:00"; at 86399 it reads "1:02:03" as 3600 + 120 + 3 = 3723.
        int32_t max;
        const char* text;
        int32_t wert; // kFail: must fail
        // Decimals round half away from zero. "-0.05" with one decimal is -0.5 and becomes -1, and
        // "12.345" with unit 10 becomes 1235. "2147.4836475" with six decimals rounds to
        // 2147483648, past INT32_MAX, so it fails.
        bool dec;
    } cases[] = {
        // plain integers
        {0, INT32_MAX, "123", 123, false},
        {0, INT32_MAX, " -17", -17, false},
        {0, INT32_MAX, "+5", 5, false},
        {0, INT32_MAX, "2147483647", INT32_MAX, false},
        {0, INT32_MAX, "-2147483648", INT32_MIN, false},
        {0, INT32_MAX, "2147483648", kFail, false},
        {0, INT32_MAX, "-2147483649", kFail, false},
        {0, INT32_MAX, "12a", kFail, false},
        {0, INT32_MAX, "", kFail, false},
        {0, INT32_MAX, "1.5", kFail, false},
        // decimals, halves away from zero
        {1, INT32_MAX, "21.5", 215, true},
        {1, INT32_MAX, "-0.05", -1, true},
        {1, INT32_MAX, "0.05", 1, true},
        {1, INT32_MAX, "0.04", 0, true},
        {1, INT32_MAX, "-0.04", 0, true},
        {1, INT32_MAX, "7", 70, false},
        {10, INT32_MAX, "12.345", 1235, true},
        {10, INT32_MAX, "-12.345", -1235, true},
        {56, INT32_MAX, "2147.483647", INT32_MAX, true},
        {56, INT32_MAX, "-2147.483648", INT32_MIN, true},
        {56, INT32_MAX, "2147.4836475", kFail, true}, // rounds beyond 32 bits
        {56, INT32_MAX, "-2147.4836485", kFail, true},
        {1, INT32_MAX, "214748364.8", kFail, true},
        {1, INT32_MAX, "1e300", kFail, false},
        {1, INT32_MAX, "-1e400", kFail, false},
        {1, INT32_MAX, "inf", kFail, false},
        {1, INT32_MAX, "nan", kFail, false},
        {1, INT32_MAX, "2,5x", kFail, false},
        // hexadecimal
        {68, INT32_MAX, "1f", 31, false},
        {68, INT32_MAX, "7FFFFFFF", INT32_MAX, false},
        {68, INT32_MAX, "FFFFFFFF", kFail, false},
        {68, INT32_MAX, "-80000000", INT32_MIN, false},
        {68, INT32_MAX, "g", kFail, false},
        // clock
        {60, 1440, "0930", 570, false},
        {60, 1440, "9:30", 570, false},
        {60, 1440, "9:5", kFail, false},
        {60, 1440, ":30", 30, false},
        {60, 1440, "9:", 540, false},
        {60, 1440, "9", 540, false},
        {60, 1440, "24:00", 1440, false},
        {60, 1440, "24:59", 1499, false}, // parses; the range refuses it
        {60, 1440, "25:00", kFail, false},
        {60, 1440, "12:60", kFail, false},
        {60, 1440, "2500", kFail, false},
        {60, 1440, "12:3x", kFail, false},
        {60, 1440, "99999999999:00", kFail, false},
        // day and month
        {61, INT32_MAX, "3112", 371, false},
        {61, INT32_MAX, "31.12.", 371, false},
        {61, INT32_MAX, "31.12", 371, false},
        {61, INT32_MAX, "1.1", 0, false},
        {61, INT32_MAX, "0.5.", kFail, false},
        {61, INT32_MAX, "32.1.", kFail, false},
        {61, INT32_MAX, "1.13.", kFail, false},
        {61, INT32_MAX, "5", kFail, false},
        {61, INT32_MAX, ".5", kFail, false},
        // dates around leap years
        {62, INT32_MAX, "29.02.2024", Datum(29, 2, 2024), false},
        {62, INT32_MAX, "29.02.23", kFail, false},
        {62, INT32_MAX, "29.02.2000", Datum(29, 2, 2000), false},
        {62, INT32_MAX, "29.02.2100", kFail, false},
        {62, INT32_MAX, "28.2.2100", Datum(28, 2, 2100), false},
        {62, INT32_MAX, "31.04.2024", kFail, false},
        {62, INT32_MAX, "01012024", Datum(1, 1, 2024), false},
        {62, INT32_MAX, "1.1.0124", Datum(1, 1, 2124), false},
        {62, INT32_MAX, "1.1.24", Datum(1, 1, 2024), false},
        {62, INT32_MAX, "31.12.65535", int32_t(0xFFFF0C1Fu), false},
        {62, INT32_MAX, "1.1.65536", kFail, false}, // the year has 16 bits
        {62, INT32_MAX, "1.1.2147483647", kFail, false},
        {62, INT32_MAX, "1.1.", kFail, false},
        {62, INT32_MAX, "1.1", kFail, false},
        {62, INT32_MAX, "0.1.2024", kFail, false},
        {62, INT32_MAX, "1.0.2024", kFail, false},
        {62, INT32_MAX, "1.13.2024", kFail, false},
        // durations in seconds (form from a maximum of 60 on)
        {4, 86399, "1:02:03", 3723, false},
        {4, 86399, "-1:00", -60, false},
        {4, 86399, "1:-2", kFail, false},
        {4, 86399, "--1", kFail, false},
        {4, 86399, "-", kFail, false},
        {4, 86399, "1:2:3:4", kFail, false},
        {4, 86399, "1:75", 135, false}, // fields are not limited
        {4, 86399, "1::", 3600, false},
        {4, 86399, ":", 0, false},
        {4, 86399, "596523:14:07", INT32_MAX, false},
        {4, 86399, "-596523:14:08", INT32_MIN, false},
        {4, 86399, "596523:14:08", kFail, false},
        {4, 86399, "2147483647:59:59", kFail, false},
        {4, 86399, "1:x", kFail, false},
        {4, 59, "1:00", kFail, false}, // plain number below the duration form
        {4, 59, "-7", -7, false},
        // durations in minutes
        {5, 1440, "1:30", 90, false},
        {5, 1440, "1:0:0", kFail, false},
        {5, 1440, "90", 90, false},
        // durations in tenths of a second
        {57, 864000, "1:05.3", 653, true},
        {57, 864000, "0:20:34.5", 12345, true},
        {57, 864000, "-00:00:05.0", -50, true},
        {57, 864000, "5", 50, false},
        {57, 864000, "1:02:03:04", kFail, false},
        {57, 864000, "214748364.8", kFail, true},
        {57, 864000, "59652:19:24.7", INT32_MAX, true},
        {57, 864000, "-59652:19:24.8", INT32_MIN, true},
        {57, 864000, "1e300", kFail, false},
        {57, 864000, "nan", kFail, false},
        {57, 71999, "1234.5", 12345, true}, // below the form: a decimal number
    };
    // In the clock rows, "0930" and "9:30" both give 570 and a one-digit minute like "9:5" fails.
    // Hours up to 24 parse, so "24:59" gives 1499.
    for (const Case& c : cases)
    {
        // Day-month values count (month - 1) * 31 + (day - 1), so "31.12." is 371 and "1.1" is 0.
        // Dates add 2000 to years below 1000, so "1.1.24" is 2024 and "1.1.0124" is 2124. Years
        // above 65535 are refused.
        const Wert w(0, Einheit(c.eh), WertRange{INT32_MIN, c.max});
        const wxString text = c.dec ? Dez(c.text) : wxString::FromUTF8(c.text);
        int32_t wert = kFail;
        // In the duration rows, fields are not limited and empty fields count as 0. "1:75" is 60 +
        // 75 = 135 and "1::" is 3600. "596523:14:07" is 2147482800 + 840 + 7 = INT32_MAX, and one
        // second more fails.
        const bool ok = w.GetWertFromString(text, wert);
        if (c.wert == kFail)
            EXPECT_FALSE(ok) << "unit " << c.eh << " text '" << text << "' gave " << wert;
        else
        {
            // For unit 57, "1:05.3" is 65.3 seconds or 653 tenths. "59652:19:24.7" is 2147472000 +
            // 11400 + 247 = INT32_MAX.
            EXPECT_TRUE(ok) << "unit " << c.eh << " text '" << text << "'";
            EXPECT_EQ(wert, c.wert) << "unit " << c.eh << " text '" << text << "'";
        }
    }
}

TEST_P(WertParse, TheOtherSeparatorIsNoDecimalPoint)
{
    const Wert w(0, Einheit(1));
    int32_t wert = 0;
    // m_sep comes from the locale fixture. The separator of the other convention must be refused,
    // not read as a decimal point.
    const wxString fremd = m_sep == '.' ? "21,5" : "21.5";
    EXPECT_FALSE(w.GetWertFromString(fremd, wert)) << fremd;
}

TEST_P(WertParse, SetWertFromStringChecksTheRange)
{
    Wert uhr(600, Einheit(Einheit::Uhr), WertRangeUhr);
    // "24:59" parses to 1499 but lies above the clock range, so SetWertFromString fails and the
    // value stays 600. It stays 600 for unparsable text too.
    EXPECT_FALSE(uhr.SetWertFromString("24:59"));
    EXPECT_EQ(uhr.m_Wert, 600);
    EXPECT_FALSE(uhr.SetWertFromString("nonsense"));
    EXPECT_EQ(uhr.m_Wert, 600);
    EXPECT_TRUE(uhr.SetWertFromString("24:00"));
    EXPECT_EQ(uhr.m_Wert, 1440);

    Wert prozent(0, Einheit(8), WertRange{0, 1000});
    // Unit 8 reads one decimal, so 99.9 is 999 inside 0..1000. 100.1 is 1001, which is refused and
    // the value is kept.
    EXPECT_TRUE(prozent.SetWertFromString(Dez("99.9")));
    EXPECT_EQ(prozent.m_Wert, 999);
    EXPECT_FALSE(prozent.SetWertFromString(Dez("100.1")));
    EXPECT_EQ(prozent.m_Wert, 999);

    // The 8-digit form passes the parser's calendar too: 30 February is refused.
    Wert datum(Datum(1, 1, 2024), Einheit(Einheit::Datum));
    EXPECT_FALSE(datum.SetWertFromString("30022024"));
    EXPECT_EQ(datum.m_Wert, Datum(1, 1, 2024));
}

TEST_P(WertParse, SpecialParserForAnotherUnitReportsAndStillParses)
{
    const Wert w(0, Einheit(1));
    int32_t wert = 0;
    // Each special parser called on unit 1 records one assertion failure naming the unit it
    // expects, but still returns its result. "01:30" is 90 minutes and "2.1." is day-month value
    // 1.
    EXPECT_TRUE(w.GetWertUhrzeitFromString("01:30", wert));
    EXPECT_EQ(wert, 90);
    EXPECT_TRUE(w.GetWertTagMonatFromString("2.1.", wert));
    EXPECT_EQ(wert, 1);
    EXPECT_TRUE(w.GetWertDatumFromString("1.1.2024", wert));
    EXPECT_EQ(wert, Datum(1, 1, 2024));
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 3u);
    EXPECT_EQ(asserts[0].cond, "m_Eh == Einheit::Uhr");
    EXPECT_EQ(asserts[1].cond, "m_Eh == Einheit::TagMonat");
    EXPECT_EQ(asserts[2].cond, "m_Eh == Einheit::Datum");
}

// Whatever is typed, parsing ends in a clean yes or no (the sanitizer build
// turns any overflow on the way into a failure).
TEST_P(WertParse, ExtremeTextsFailCleanly)
{
    // Four hundred nines exceed any 64-bit integer and any finite double; the list joins them into
    // every shape the parsers split on: sign, decimal point, colon and date dots.
    const wxString lang(400, '9');
    const wxString mussScheitern[] = {
        lang,
        "-" + lang,
        lang + "." + lang,
        lang + ":" + lang,
        lang + ":" + lang + ":" + lang,
        "-" + lang + ":00",
        ":" + lang,
        lang + "." + lang + "." + lang,
        "0x1p99",
        "\t",
        " ",
        "..",
        wxString(1000, ':'),
        wxString(1000, '.'),
        wxString(1000, '-'),
    };
    // Tiny or empty numbers that some forms take as 0 or as one step.
    const wxString darfGelingen[] = {"0." + lang, "1e-400", "-:", "::", ":"};
    // The maxima fall on both sides of the form thresholds. 59 sits below every duration form, and
    // 71999 and 864000 give the tenths unit its plain and hh:mm:ss forms.
    const int32_t maxima[] = {59, 1440, 71999, 864000, INT32_MAX};
    for (int32_t eh = 0; eh < Einheit::Anzahl; ++eh)
        for (int32_t max : maxima)
        {
            const Wert w(0, Einheit(eh), WertRange{INT32_MIN, max});
            int32_t wert = 0;
            for (const wxString& t : mussScheitern)
                EXPECT_FALSE(w.GetWertFromString(t, wert))
                    << "unit " << eh << " max " << max << " took '" << t.Left(20) << "' as " << wert;
            for (const wxString& t : darfGelingen)
            {
                if (w.GetWertFromString(t, wert))
                {
                    // A text that parses must yield a small value, so no overflow or stray large
                    // result gets through.
                    EXPECT_LE(std::abs(wert), 1000000) << "unit " << eh << " '" << t.Left(20) << "'";
                }
            }
        }
}

// Property: for every unit, the text of a value in range parses back to the value.
TEST_P(WertParse, FormattedTextParsesBack)
{
    std::vector<int32_t> spread = {0,
                                   1,
                                   -1,
                                   7,
                                   -7,
                                   59,
                                   60,
                                   61,
                                   99,
                                   100,
                                   599,
                                   600,
                                   1439,
                                   1440,
                                   3599,
                                   3600,
                                   32767,
                                   -32768,
                                   65535,
                                   86399,
                                   123456,
                                   -987654,
                                   72000,
                                   864000,
                                   INT32_MAX,
                                   INT32_MIN,
                                   INT32_MAX - 1,
                                   INT32_MIN + 1};
    // Adds 1, 10, 73, 514 and so on up to 423712873, with their negatives. The 64-bit variable
    // lets the last step pass INT32_MAX without overflow.
    for (int64_t v = 1; v < INT32_MAX; v = v * 7 + 3)
    {
        spread.push_back(int32_t(v));
        spread.push_back(int32_t(-v));
    }
    const WertRange ranges[] = {WertRangeS32,
                                WertRangeS16,
                                WertRangeU8,
                                WertRange{0, 59},
                                WertRange{0, 3599},
                                WertRange{0, 86399},
                                WertRange{-100000, 864000},
                                WertRangeUhr};
    int geprueft = 0;
    for (int32_t eh = 0; eh < Einheit::Anzahl; ++eh)
    {
        if (eh == 46 || eh == Einheit::TagMonat || eh == Einheit::Datum)
            continue; // packed parts have no combined input; calendar units below
        for (const WertRange& r : ranges)
        {
            const Wert w(0, Einheit(eh), r);
            for (int32_t v : spread)
            {
                // Only values the range and the unit's own rules accept are checked.
                if (!w.ImBereich(v))
                    continue;
                if (eh == 68 && v < 0)
                    continue; // shown as FFFFFFFF and the like, which do not fit a signed number
                if (eh == 60 && (v < 0 || v > 1440))
                    continue;
                if (eh == 4 && w.IsDauerForm() && r.m_Max < 3600 && (v <= -3600 || v >= 3600))
                    continue; // the mm:ss form shows no hours
                // GetTextZahl(v) formats the given value with the unit and range of w, not its
                // stored value.
                const wxString text = w.GetTextZahl(v);
                int32_t zurueck = 0;
                EXPECT_TRUE(w.GetWertFromString(text, zurueck)) << "unit " << eh << " '" << text << "'";
                EXPECT_EQ(zurueck, v) << "unit " << eh << " max " << r.m_Max << " '" << text << "'";
                ++geprueft;
            }
        }
    }
    // Guards against the filters skipping almost every value and leaving the property untested.
    EXPECT_GT(geprueft, 1000);
}

TEST_P(WertParse, TenthsOfASecondParseBackExactly)
{
    // The seconds field is cut, not rounded, to tenths: every tenth must survive.
    const Wert w(0, Einheit(57), WertRange{INT32_MIN, 864000});
    // From -7200 to 108010 tenths, all formatted in the hh:mm:ss form that a maximum of 864000
    // selects.
    for (int32_t v = -7200; v <= 36000 * 3 + 10; ++v)
    {
        int32_t zurueck = 0;
        const wxString text = w.GetTextZahl(v);
        ASSERT_TRUE(w.GetWertFromString(text, zurueck)) << text;
        ASSERT_EQ(zurueck, v) << text;
    }
}

TEST_P(WertParse, CalendarValuesParseBack)
{
    const Wert uhr(0, Einheit(Einheit::Uhr), WertRangeUhr);
    for (int32_t v = 0; v <= 1440; ++v)
    {
        int32_t zurueck = -1;
        ASSERT_TRUE(uhr.GetWertFromString(uhr.GetTextZahl(v), zurueck)) << v;
        ASSERT_EQ(zurueck, v);
    }
    const Wert tagMonat(0, Einheit(Einheit::TagMonat));
    // All 372 day-month codes, twelve months of 31 days each, must come back unchanged.
    for (int32_t v = 0; v < 12 * 31; ++v)
    {
        int32_t zurueck = -1;
        ASSERT_TRUE(tagMonat.GetWertFromString(tagMonat.GetTextZahl(v), zurueck)) << v;
        ASSERT_EQ(zurueck, v);
    }
    // Years below 1000 read as 2000 and later, so the dates start at 1000.
    const Wert datum(0, Einheit(Einheit::Datum));
    for (int32_t jahr : {1000, 1900, 1999, 2000, 2023, 2024, 2100, 2400, 9999, 65535})
        for (int32_t monat = 1; monat <= 12; ++monat)
            for (int32_t tag = 1; tag <= 31; ++tag)
            {
                // Unsigned arithmetic lets year 65535 times 65536 set the sign bit without signed
                // overflow.
                const int32_t v = int32_t(uint32_t(tag) + uint32_t(monat) * 256u + uint32_t(jahr) * 65536u);
                // Days a month lacks, such as 31 April or 29 February 2100, fail ImBereich and are
                // skipped.
                if (!datum.ImBereich(v))
                    continue;
                int32_t zurueck = -1;
                ASSERT_TRUE(datum.GetWertFromString(datum.GetTextZahl(v), zurueck)) << datum.GetTextZahl(v);
                ASSERT_EQ(zurueck, v);
            }
}

INSTANTIATE_TEST_SUITE_P(Locales, WertParse, testing::ValuesIn(kTestLocales), LocaleName);
