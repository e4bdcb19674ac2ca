/*
 * Checks how a Wert turns its integer into number text, unit text and both joined, across the
 * decimal, clock, day-month, date, hexadecimal, duration and packed room-sensor forms. Every test
 * runs once per locale, and the fixture prepares unit texts after the locale setup.
 */
#include <gtest/gtest.h>

#include "localescope.h"
#include "simulation/datawert.h"
#include "testsupport.h"

namespace
{
class WertFormat : public PerLocale
{
protected:
    // The locale base setup runs before Einheit::InitTexte, so each parameterised run initialises
    // the unit texts with its own locale already in place.
    void SetUp() override
    {
        PerLocale::SetUp();
        Einheit::InitTexte();
    }
};

// Packs a date as day plus month times 256 plus year times 65536, so Datum(24, 12, 2024) is 24 +
// 3072 + 132644864 = 132647960. Years above 32767 do not fit this signed product, so the
// year-65535 rows write their bits directly.
constexpr int32_t Datum(int32_t tag, int32_t monat, int32_t jahr)
{
    return tag + monat * 256 + jahr * 65536;
}
} // namespace

// Number and unit text of one value. Texts are written with a full stop as
// the decimal separator; "dec" rows switch it to the locale's.
TEST_P(WertFormat, NumberAndUnitTexts)
{
    // One row per value: eh is the unit number, max is the top of a range whose bottom is always
    // INT32_MIN, and why names the row in failure output.
    struct Case
    {
        int32_t eh;
        int32_t max;
        int32_t wert;
        const char* zahl;
        const char* einheit;
        bool dec;
        const char* why;
    } cases[] = {
        {0, INT32_MAX, -42, "-42", "", false, "plain"},
        {0, INT32_MAX, INT32_MIN, "-2147483648", "", false, "plain limit"},
        {1, 1000, 215, "21.5", "°C", true, "one decimal"},
        {1, 1000, -5, "-0.5", "°C", true, "negative below one"},
        {1, 1000, 0, "0.0", "°C", true, "zero keeps its decimal"},
        {24, INT32_MAX, 1234, "12.34", "", true, "decimals without text"},
        {53, INT32_MAX, 123456, "1.23456", "", true, "five decimals"},
        {56, INT32_MAX, -1, "-0.000001", "°", true, "six decimals"},
        {56, INT32_MAX, INT32_MIN, "-2147.483648", "°", true, "six decimals at the limit"},
        {77, INT32_MAX, 1005, "1.005", "ct/kWh", true, "three decimals"},
        {60, 1440, 615, "10:15", "Uhr", false, "clock"},
        {60, 1440, 1440, "24:00", "Uhr", false, "end of day"},
        {60, 1440, 5, "00:05", "Uhr", false, "clock pads"},
        {61, INT32_MAX, 0, "01.01.", "", false, "first day"},
        {61, INT32_MAX, 371, "31.12.", "", false, "last day"},
        {61, INT32_MAX, 372, "01.13.", "", false, "month not checked"},
        {62, INT32_MAX, Datum(24, 12, 2024), "24.12.2024", "", false, "date"},
        {62, INT32_MAX, Datum(29, 2, 2024), "29.02.2024", "", false, "leap day"},
        {62, INT32_MAX, int32_t(0xFFFF0C1Fu), "31.12.65535", "", false, "year read unsigned"},
        {68, INT32_MAX, -1, "FFFFFFFF", "", false, "hexadecimal of -1"},
        {68, INT32_MAX, 31, "0000001F", "", false, "hexadecimal pads"},
        {68, INT32_MAX, INT32_MIN, "80000000", "", false, "hexadecimal limit"},
        {4, 59, 45, "45", "Sek", false, "seconds below the duration form"},
        {4, 3599, 75, "01:15", "[mm:ss]", false, "minutes and seconds"},
        {4, 86399, -3725, "-01:02:05", "[hh:mm:ss]", false, "hours, negative"},
        {4, INT32_MAX, INT32_MIN, "-596523:14:08", "[hh:mm:ss]", false, "magnitude of INT32_MIN"},
        {5, 59, 45, "45", "Min", false, "minutes below the duration form"},
        {5, 1440, 90, "01:30", "[hh:mm]", false, "hours and minutes"},
        {5, 1440, -90, "-01:30", "[hh:mm]", false, "negative hours and minutes"},
        {57, 71999, 12345, "1234.5", "Sek", true, "tenths below the duration form"},
        {57, 864000, 12345, "00:20:34.5", "[hh:mm:ss]", true, "tenths as a duration"},
        {57, 864000, -50, "-00:00:05.0", "[hh:mm:ss]", true, "negative tenths"},
        {57, INT32_MAX, INT32_MIN, "-59652:19:24.8", "[hh:mm:ss]", true, "tenths at the limit"},
    };
    for (const Case& c : cases)
    {
        // For duration units the maximum picks the form. Unit 4 shows 45 as "45" Sek at a maximum
        // of 59. At 86399, -3725 splits into 1 hour, 2 minutes and 5 seconds and gives
        // "-01:02:05".
        const Wert w(c.wert, Einheit(c.eh), WertRange{INT32_MIN, c.max});
        // Clock, day-month and date texts keep their dots as written because those dots belong to
        // the form; only rows with dec set go through Dez.
        const wxString zahl = c.dec ? Dez(c.zahl) : wxString::FromUTF8(c.zahl);
        const wxString eh = wxString::FromUTF8(c.einheit);
        EXPECT_EQ(w.GetTextZahl(), zahl) << c.why;
        EXPECT_EQ(w.GetTextEh(), eh) << c.why;
        // The joined text puts one space between number and unit; with an empty unit it is the
        // number alone.
        EXPECT_EQ(w.GetTextZahlEh(), eh.IsEmpty() ? zahl : zahl + " " + eh) << c.why;
    }
}

TEST_P(WertFormat, DurationFormsOfTheUnitAlone)
{
    // Forms only reachable through Einheit directly: unit 57 below one hour.
    struct Case
    {
        int32_t eh;
        int32_t max;
        int32_t wert;
        const char* zahl;
        const char* einheit;
    } cases[] = {
        {57, 599, 53, "5.3", "Sek"},
        {57, 35999, 6053, "10:05.3", "[mm:ss]"},
        {57, 35999, 36010, "00:01.0", "[mm:ss]"}, // hours are not shown in this form
        {57, 36000, 36010, "01:00:01.0", "[hh:mm:ss]"},
        {4, 3600, 3600, "01:00:00", "[hh:mm:ss]"},
        {4, 60, 59, "00:59", "[mm:ss]"},
        {5, 60, 60, "01:00", "[hh:mm]"},
    };
    for (const Case& c : cases)
    {
        // Unit 57 counts tenths, so 36010 is 3601.0 seconds. Under a maximum of 35999 the mm:ss
        // form shows only "00:01.0", while a maximum of 36000 switches to hh:mm:ss.
        EXPECT_EQ(Einheit(c.eh).GetTextDauerZahl(c.wert, c.max), Dez(c.zahl)) << c.eh << " " << c.wert;
        EXPECT_EQ(Einheit(c.eh).GetTextDauerEh(c.max), c.einheit) << c.eh << " " << c.max;
    }
}

TEST_P(WertFormat, RoomSensorValue)
{
    // The low 16 bits hold the temperature in tenths and the bits from 16 up hold the mode, here
    // 21.5 and mode 1.
    const int32_t packed = 215 | (1 << 16);
    const Wert w(packed, Einheit(46), WertRange{INT32_MIN, INT32_MAX});
    // With true the mode appears by name and the temperature gets its unit; with false both stay
    // bare numbers. GetTextZahl uses the bare form and GetTextZahlEh uses the named one.
    EXPECT_EQ(w.GetTextCompositeZahl(packed, true), Dez("21.5 °C / Normal"));
    EXPECT_EQ(w.GetTextCompositeZahl(packed, false), Dez("21.5 / 1"));
    EXPECT_EQ(w.GetTextZahl(), Dez("21.5 / 1"));
    EXPECT_EQ(w.GetTextZahlEh(), Dez("21.5 °C / Normal"));

    // Negative temperature in the low half, mode 3.
    const int32_t kalt = (-55 & 0xFFFF) | (3 << 16);
    // -55 masked to 16 bits is 65481, which the formatter reads back as a signed -55 and shows as
    // -5.5.
    EXPECT_EQ(w.GetTextZahlEh(kalt), Dez("-5.5 °C / Standby"));

    // A packed value has no single unit.
    EXPECT_EQ(w.GetTextEh(), "");
    // TakeAssertions hands over the assertion failures recorded so far, here the single one
    // GetTextEh reports for the packed unit.
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].cond, "false");
    EXPECT_EQ(asserts[0].func, "GetTextEh");

    // Only the packed unit has parts.
    EXPECT_EQ(Wert(215, Einheit(1)).GetTextCompositeZahl(215, true), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, WertFormat, testing::ValuesIn(kTestLocales), LocaleName);
