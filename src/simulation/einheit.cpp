/*
 * Describes the controller's units 0 to 79 in a constant table of untranslated text, number of
 * decimals and a role that selects a special reading of the stored integer, and maps the
 * simulator's 50 selectable units onto controller units. The queries other than GetTextEh read
 * their row through Def, which indexes the table by the number the Einheit constructor already
 * limited to 0 to 79. InitTexte must run once the user-interface language is set; until then
 * GetTextEh yields an empty string. GetTextZahl formats a value by role and decimals. Duration
 * units are formatted by GetTextDauerZahl and GetTextDauerEh instead, and their caller passes the
 * range maximum that picks the layout.
 */
#include "simulation/einheit.h"

#include <cstdlib>

#include <wx/debug.h>
#include <wx/translation.h>

#include "components/vearraystring.h"

namespace
{
// Special readings of a unit's integer; Keine means a plain number scaled by the row's decimals.
// The duration roles decide IsDauer and GetDauerSchwelle, and the others select the branches of
// GetTextZahl, IsDigital and IsHex.
enum class Rolle
{
    Keine,
    DauerSek,     // seconds
    DauerMin,     // minutes
    DauerZehntel, // tenths of a second
    Digital,      // default range 0 to 1
    Ras,          // temperature and operating mode packed in one value
    Uhr,          // minutes after midnight
    TagMonat,     // (month - 1) * 31 + (day - 1)
    Datum,        // day + month * 256 + year * 65536
    Hex,          // 8 upper-case hexadecimal digits
};

// One table row; kommastellen is the number of decimal digits implied in the stored integer, kept
// within the 0 to 6 that EinheitZehnerPotenz can scale.
struct EinheitDef
{
    const char* text; // untranslated, with brackets; null: no unit text
    int32_t kommastellen;
    Rolle rolle;
};

// Row n is unit number n.
constexpr EinheitDef kEinheiten[Einheit::Anzahl] = {
    /*  0 */ {nullptr, 0, Rolle::Keine},
    /*  1 */ {wxTRANSLATE("[°C]"), 1, Rolle::Keine},
    /*  2 */ {wxTRANSLATE("[W/m²]"), 0, Rolle::Keine},
    /*  3 */ {wxTRANSLATE("[l/h]"), 0, Rolle::Keine},
    /*  4 */ {wxTRANSLATE("[Sek]"), 0, Rolle::DauerSek},
    /*  5 */ {wxTRANSLATE("[Min]"), 0, Rolle::DauerMin},
    /*  6 */ {wxTRANSLATE("[l/Imp]"), 1, Rolle::Keine},
    /*  7 */ {wxTRANSLATE("[K]"), 1, Rolle::Keine},
    /*  8 */ {wxTRANSLATE("[%]"), 1, Rolle::Keine},
    /*  9 */ {wxTRANSLATE("[:]"), 0, Rolle::Keine},
    /* 10 */ {wxTRANSLATE("[kW]"), 2, Rolle::Keine},
    /* 11 */ {wxTRANSLATE("[kWh]"), 1, Rolle::Keine},
    /* 12 */ {wxTRANSLATE("[MWh]"), 0, Rolle::Keine},
    /* 13 */ {wxTRANSLATE("[V]"), 2, Rolle::Keine},
    /* 14 */ {wxTRANSLATE("[mA]"), 1, Rolle::Keine},
    /* 15 */ {wxTRANSLATE("[Std]"), 0, Rolle::Keine},
    /* 16 */ {wxTRANSLATE("[Tage]"), 0, Rolle::Keine},
    /* 17 */ {wxTRANSLATE("[Imp]"), 0, Rolle::Keine},
    /* 18 */ {wxTRANSLATE("[kΩ]"), 2, Rolle::Keine},
    /* 19 */ {wxTRANSLATE("[l]"), 0, Rolle::Keine},
    /* 20 */ {wxTRANSLATE("[km/h]"), 0, Rolle::Keine},
    /* 21 */ {wxTRANSLATE("[Hz]"), 2, Rolle::Keine},
    /* 22 */ {wxTRANSLATE("[l/min]"), 0, Rolle::Keine},
    /* 23 */ {wxTRANSLATE("[bar]"), 2, Rolle::Keine},
    /* 24 */ {nullptr, 2, Rolle::Keine},
    /* 25 */ {wxTRANSLATE("[km]"), 0, Rolle::Keine},
    /* 26 */ {wxTRANSLATE("[m]"), 1, Rolle::Keine},
    /* 27 */ {wxTRANSLATE("[mm]"), 1, Rolle::Keine},
    /* 28 */ {wxTRANSLATE("[m³]"), 0, Rolle::Keine},
    /* 29 */ {wxTRANSLATE("[Hz/km/h]"), 5, Rolle::Keine},
    /* 30 */ {wxTRANSLATE("[Hz/m/s]"), 5, Rolle::Keine},
    /* 31 */ {wxTRANSLATE("[kWh/Imp]"), 5, Rolle::Keine},
    /* 32 */ {wxTRANSLATE("[m³/Imp]"), 5, Rolle::Keine},
    /* 33 */ {wxTRANSLATE("[mm/Imp]"), 5, Rolle::Keine},
    /* 34 */ {wxTRANSLATE("[l/Imp]"), 5, Rolle::Keine},
    /* 35 */ {wxTRANSLATE("[l/d]"), 0, Rolle::Keine},
    /* 36 */ {wxTRANSLATE("[m/s]"), 0, Rolle::Keine},
    /* 37 */ {wxTRANSLATE("[m³/min]"), 0, Rolle::Keine},
    /* 38 */ {wxTRANSLATE("[m³/h]"), 0, Rolle::Keine},
    /* 39 */ {wxTRANSLATE("[m³/d]"), 0, Rolle::Keine},
    /* 40 */ {wxTRANSLATE("[mm/min]"), 1, Rolle::Keine},
    /* 41 */ {wxTRANSLATE("[mm/h]"), 1, Rolle::Keine},
    /* 42 */ {wxTRANSLATE("[mm/d]"), 1, Rolle::Keine},
    /* 43 */ {nullptr, 0, Rolle::Digital},
    /* 44 */ {nullptr, 0, Rolle::Digital},
    /* 45 */ {nullptr, 0, Rolle::Keine},
    /* 46 */ {wxTRANSLATE("[°C]"), 1, Rolle::Ras},
    /* 47 */ {nullptr, 0, Rolle::Keine},
    /* 48 */ {nullptr, 0, Rolle::Keine},
    /* 49 */ {nullptr, 0, Rolle::Keine},
    /* 50 */ {wxTRANSLATE("[€]"), 2, Rolle::Keine},
    /* 51 */ {wxTRANSLATE("[$]"), 2, Rolle::Keine},
    /* 52 */ {wxTRANSLATE("[g/m³]"), 1, Rolle::Keine},
    /* 53 */ {nullptr, 5, Rolle::Keine},
    /* 54 */ {wxTRANSLATE("[°]"), 1, Rolle::Keine},
    /* 55 */ {nullptr, 0, Rolle::Keine},
    /* 56 */ {wxTRANSLATE("[°]"), 6, Rolle::Keine},
    /* 57 */ {wxTRANSLATE("[Sek]"), 1, Rolle::DauerZehntel},
    /* 58 */ {nullptr, 1, Rolle::Keine},
    /* 59 */ {wxTRANSLATE("[%]"), 0, Rolle::Keine},
    /* 60 */ {wxTRANSLATE("[Uhr]"), 0, Rolle::Uhr},
    /* 61 */ {nullptr, 0, Rolle::TagMonat},
    /* 62 */ {nullptr, 0, Rolle::Datum},
    /* 63 */ {wxTRANSLATE("[A]"), 1, Rolle::Keine},
    /* 64 */ {nullptr, 0, Rolle::Keine},
    /* 65 */ {wxTRANSLATE("[mbar]"), 1, Rolle::Keine},
    /* 66 */ {wxTRANSLATE("[Pa]"), 0, Rolle::Keine},
    /* 67 */ {wxTRANSLATE("[ppm]"), 0, Rolle::Keine},
    /* 68 */ {nullptr, 0, Rolle::Hex},
    /* 69 */ {wxTRANSLATE("[W]"), 0, Rolle::Keine},
    /* 70 */ {wxTRANSLATE("[t]"), 2, Rolle::Keine},
    /* 71 */ {wxTRANSLATE("[kg]"), 1, Rolle::Keine},
    /* 72 */ {wxTRANSLATE("[g]"), 1, Rolle::Keine},
    /* 73 */ {wxTRANSLATE("[cm]"), 1, Rolle::Keine},
    /* 74 */ {wxTRANSLATE("[K]"), 0, Rolle::Keine},
    /* 75 */ {wxTRANSLATE("[lx]"), 1, Rolle::Keine},
    /* 76 */ {wxTRANSLATE("[Bq/m³]"), 0, Rolle::Keine},
    /* 77 */ {wxTRANSLATE("[ct/kWh]"), 3, Rolle::Keine},
    /* 78 */ {nullptr, 0, Rolle::Digital},
    /* 79 */ {wxTRANSLATE("[ppb]"), 0, Rolle::Keine},
};

const EinheitDef& Def(int32_t nr)
{
    return kEinheiten[nr]; // Einheit keeps nr within the table
}

// Filled by InitTexte in the user-interface language.
wxArrayString& Texte()
{
    // Function-local static, so it is created on first use; it stays empty until InitTexte assigns
    // it.
    static wxArrayString texte;
    return texte;
}
} // namespace

// Row n is simulator unit n.
const SimEinheitDef g_SimEinheiten[SimEinheitAnzahl] = {
    /*  0 */ {wxTRANSLATE("[dim.los]"), 0},
    /*  1 */ {wxTRANSLATE("[dim.los(,1)]"), 58},
    /*  2 */ {wxTRANSLATE("[dim.los(,2)]"), 24},
    /*  3 */ {wxTRANSLATE("[dim.los(,5)]"), 53},
    /*  4 */ {wxTRANSLATE("[°C]"), 1},
    /*  5 */ {wxTRANSLATE("[°C (RAS)]"), 46},
    /*  6 */ {wxTRANSLATE("[W/m²]"), 2},
    /*  7 */ {wxTRANSLATE("[ppm]"), 67},
    /*  8 */ {wxTRANSLATE("[ppb]"), 79},
    /*  9 */ {wxTRANSLATE("[%]"), 8},
    /* 10 */ {wxTRANSLATE("[g/m³]"), 52},
    /* 11 */ {wxTRANSLATE("[bar]"), 23},
    /* 12 */ {wxTRANSLATE("[mbar]"), 65},
    /* 13 */ {wxTRANSLATE("[Pa]"), 66},
    /* 14 */ {wxTRANSLATE("[l/min]"), 22},
    /* 15 */ {wxTRANSLATE("[l/h]"), 3},
    /* 16 */ {wxTRANSLATE("[l/d]"), 35},
    /* 17 */ {wxTRANSLATE("[m³/min]"), 37},
    /* 18 */ {wxTRANSLATE("[m³/h]"), 38},
    /* 19 */ {wxTRANSLATE("[m³/d]"), 39},
    /* 20 */ {wxTRANSLATE("[kW]"), 10},
    /* 21 */ {wxTRANSLATE("[kWh]"), 11},
    /* 22 */ {wxTRANSLATE("[MWh]"), 12},
    /* 23 */ {wxTRANSLATE("[V]"), 13},
    /* 24 */ {wxTRANSLATE("[mA]"), 14},
    /* 25 */ {wxTRANSLATE("[A]"), 63},
    /* 26 */ {wxTRANSLATE("[kΩ]"), 18},
    /* 27 */ {wxTRANSLATE("[Hz]"), 21},
    /* 28 */ {wxTRANSLATE("[km/h]"), 20},
    /* 29 */ {wxTRANSLATE("[m/s]"), 36},
    /* 30 */ {wxTRANSLATE("[°]"), 54},
    /* 31 */ {wxTRANSLATE("[W]"), 69},
    /* 32 */ {wxTRANSLATE("[t]"), 70},
    /* 33 */ {wxTRANSLATE("[kg]"), 71},
    /* 34 */ {wxTRANSLATE("[g]"), 72},
    /* 35 */ {wxTRANSLATE("[m]"), 26},
    /* 36 */ {wxTRANSLATE("[cm]"), 73},
    /* 37 */ {wxTRANSLATE("[mm]"), 27},
    /* 38 */ {wxTRANSLATE("[Sek]"), 4},
    /* 39 */ {wxTRANSLATE("[Min]"), 5},
    /* 40 */ {wxTRANSLATE("[Std]"), 15},
    /* 41 */ {wxTRANSLATE("[Tage]"), 16},
    /* 42 */ {wxTRANSLATE("[l]"), 19},
    /* 43 */ {wxTRANSLATE("[m³]"), 28},
    /* 44 */ {wxTRANSLATE("[Imp]"), 17},
    /* 45 */ {wxTRANSLATE("[€]"), 50},
    /* 46 */ {wxTRANSLATE("[$]"), 51},
    /* 47 */ {wxTRANSLATE("[Uhrzeit]"), 60},
    /* 48 */ {wxTRANSLATE("[Bq/m³]"), 76},
    /* 49 */ {wxTRANSLATE("[ct/kWh]"), 77},
};

// Entry 0 is the text of value 0 and entry 1 that of value 1; wxTRANSLATE only marks the strings
// for extraction, so translation happens where they are shown.
const char* const g_TexteAusEin[2] = {wxTRANSLATE("Aus"), wxTRANSLATE("Ein")};
const char* const g_TexteNeinJa[2] = {wxTRANSLATE("Nein"), wxTRANSLATE("Ja")};
const char* const g_TexteGeschlOffen[2] = {wxTRANSLATE("Geschlossen"), wxTRANSLATE("Offen")};
const char* const g_TexteRasModus[4] = {wxTRANSLATE("Zeit/Auto"), wxTRANSLATE("Normal"), wxTRANSLATE("Abgesenkt"),
                                        wxTRANSLATE("Standby")};
// The same modes as g_TexteRasModus, but with brackets like the unit texts.
const char* const g_TexteSimRasModus[4] = {wxTRANSLATE("[Zeit/Auto]"), wxTRANSLATE("[Normal]"),
                                           wxTRANSLATE("[Abgesenkt]"), wxTRANSLATE("[Standby]")};

double EinheitZehnerPotenz(int32_t kommastellen)
{
    // Covers 0 to 6 decimals, the most any row of kEinheiten uses (unit 56); an out-of-range count
    // asserts and returns 1.0, leaving the value unscaled.
    static constexpr double kPotenzen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
    wxCHECK_MSG(kommastellen >= 0 && kommastellen < int32_t(WXSIZEOF(kPotenzen)), 1.0, "no such number of decimals");
    return kPotenzen[kommastellen];
}

void Einheit::InitTexte()
{
    // Rows with a null text stay empty strings, so the input keeps one slot per unit number and
    // the order of kEinheiten.
    wxString roh[Anzahl];
    for (int32_t nr = 0; nr < Anzahl; ++nr)
        if (kEinheiten[nr].text)
            roh[nr] = wxString::FromUTF8(kEinheiten[nr].text);
    // Assigns the whole list anew, so a later call rebuilds it from the raw texts rather than
    // appending.
    Texte() = VeArrayString(Anzahl, roh, TRANSLATE_BRACKETED);
}

wxString Einheit::GetTextEh() const
{
    const wxArrayString& texte = Texte();
    // Before InitTexte the list is empty, so this check fails and an empty text is returned
    // instead of indexing out of range.
    wxCHECK_MSG(size_t(m_Nr) < texte.size(), wxString(), "Einheit::InitTexte has not run");
    return texte[m_Nr];
}

int32_t Einheit::GetKommastellen() const
{
    return Def(m_Nr).kommastellen;
}

bool Einheit::IsDigital() const
{
    return Def(m_Nr).rolle == Rolle::Digital;
}

bool Einheit::IsDauer() const
{
    const Rolle r = Def(m_Nr).rolle;
    return r == Rolle::DauerSek || r == Rolle::DauerMin || r == Rolle::DauerZehntel;
}

int32_t Einheit::GetDauerSchwelle() const
{
    // Thresholds are in the unit's own counts: 60 seconds or 60 minutes, and 72000 tenths.
    // Non-duration units get INT32_MAX, which no range maximum exceeds, so they never switch form.
    switch (Def(m_Nr).rolle)
    {
    case Rolle::DauerSek:
    case Rolle::DauerMin:
        return 60;
    case Rolle::DauerZehntel:
        return 72000; // 7200.0 s
    default:
        return INT32_MAX;
    }
}

bool Einheit::IsHex() const
{
    return Def(m_Nr).rolle == Rolle::Hex;
}

// Special roles are handled before decimals: unit 60 shows 450 as "07:30", unit 61 shows 364 as
// "24.12." and unit 68 shows 255 as "000000FF". All other units fall through to decimal or integer
// output.
wxString Einheit::GetTextZahl(int32_t wert) const
{
    switch (Def(m_Nr).rolle)
    {
    case Rolle::Uhr:
        return wxString::Format("%02d:%02d", wert / 60, wert % 60);
    case Rolle::TagMonat:
        return wxString::Format("%02d.%02d.", wert % 31 + 1, wert / 31 + 1);
    case Rolle::Datum:
        // Day and month are the low two bytes. Dividing the unsigned value by 65536 shows years
        // from 32768 as positive, matching how GetWertDatumFromString packs them.
        return wxString::Format("%02d.%02d.%04u", wert & 0xFF, (wert >> 8) & 0xFF, uint32_t(wert) / 65536u);
    case Rolle::Hex:
        return wxString::Format("%08X", uint32_t(wert));
    default:
        break;
    }
    const int32_t d = GetKommastellen();
    if (d > 0)
        return wxString::Format(wxString::Format("%%0.0%df", d), wert / EinheitZehnerPotenz(d));
    return wxString::Format("%d", wert);
}

// The range maximum, not the value, picks the layout, so every value of one field is shown alike.
// In seconds with max 7200, 3725 gives "01:02:05"; with max 120, -90 gives "-01:30". In tenths
// with max 72000, 625 gives "00:01:02.5".
wxString Einheit::GetTextDauerZahl(int32_t wert, int32_t max) const
{
    // 64 bits: the magnitude of INT32_MIN does not fit 32.
    const wxString sign = wert < 0 ? "-" : "";
    const int64_t s = std::llabs(int64_t(wert));
    switch (Def(m_Nr).rolle)
    {
    case Rolle::DauerZehntel:
        if (max >= 36000)
            return wxString::Format("%s%02d:%02d:%04.1f", sign, int(s / 36000), int((s % 36000) / 600),
                                    (s % 600) / 10.0);
        // Below 600 tenths (60.0 s) the plain decimal form prints the signed value directly, so
        // the separate sign is not used.
        if (max < 600)
            return wxString::Format("%0.1f", wert / 10.0);
        // The middle form has no hours field; minutes are taken modulo an hour.
        return wxString::Format("%s%02d:%04.1f", sign, int((s % 36000) / 600), (s % 600) / 10.0);
    case Rolle::DauerSek:
        if (max >= 3600)
            return wxString::Format("%s%02d:%02d:%02d", sign, int(s / 3600), int((s % 3600) / 60), int(s % 60));
        if (max < 60)
            return wxString::Format("%d", wert);
        return wxString::Format("%s%02d:%02d", sign, int((s % 3600) / 60), int(s % 60));
    case Rolle::DauerMin:
        if (max >= 60)
            return wxString::Format("%s%02d:%02d", sign, int(s / 60), int(s % 60));
        return wxString::Format("%d", wert);
    default:
        wxFAIL_MSG(wxString::Format("unit %d is no duration", m_Nr));
        return wxString();
    }
}

// Uses the same thresholds as GetTextDauerZahl, so the unit text names the layout of the number
// shown beside it. Below the thresholds the unit's own text is returned.
wxString Einheit::GetTextDauerEh(int32_t max) const
{
    switch (Def(m_Nr).rolle)
    {
    case Rolle::DauerZehntel:
        if (max >= 36000)
            return _("[hh:mm:ss]");
        if (max < 600)
            return GetTextEh();
        return _("[mm:ss]");
    case Rolle::DauerSek:
        if (max >= 3600)
            return _("[hh:mm:ss]");
        if (max < 60)
            return GetTextEh();
        return _("[mm:ss]");
    case Rolle::DauerMin:
        if (max >= 60)
            return _("[hh:mm]");
        return GetTextEh();
    default:
        wxFAIL_MSG(wxString::Format("unit %d is no duration", m_Nr));
        return wxString();
    }
}
