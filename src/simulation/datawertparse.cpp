// Text input of values: the inverse of the number texts, in every form they are shown in.
#include <cmath>
#include <vector>

#include <wx/debug.h>

#include "simulation/datawert.h"

namespace
{
// The toolkit's strict conversion, limited to 32 bits.
bool ToInt32(const wxString& text, int32_t& out, int basis = 10)
{
    // wxString::ToLong succeeds only when the whole text is a number in the given base, so "12a"
    // fails. The range check matters where long is 64 bits and keeps the cast below exact.
    long v = 0;
    if (!text.ToLong(&v, basis) || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int32_t(v);
    return true;
}

// Rounds x scaled by `faktor`, halves away from zero. A result beyond 32 bits
// fails rather than being limited: a limited value would silently differ from
// what was typed.
bool SkaliertToInt32(double x, double faktor, int32_t& out)
{
    double y = x * faktor;
    // Adding or subtracting 0.5 before the truncating cast rounds half away from zero: 21.5 with
    // faktor 10 gives 215.5, cast to 215; -0.25 with faktor 10 gives -3.0, cast to -3.
    y = x > 0 ? y + 0.5 : y - 0.5;
    // The open bounds admit exactly the doubles that truncate into int32, for example
    // -2147483648.9 becomes INT32_MIN.
    if (!(y > -2147483649.0 && y < 2147483648.0)) // also false for NaN
        return false;
    out = int32_t(y); // truncates toward zero
    return true;
}

// Used for the duration sum, which is accumulated in 64 bits; a sum outside 32 bits fails instead
// of wrapping.
bool Int64ToInt32(int64_t v, int32_t& out)
{
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int32_t(v);
    return true;
}

std::vector<wxString> SplitAt(const wxString& text, wxUniChar trenner)
{
    // Starts with one empty field, so the result is never empty: "" gives one empty field, "a::b"
    // gives "a", "" and "b", and a trailing separator adds an empty last field.
    std::vector<wxString> felder(1);
    for (wxUniChar c : text)
    {
        if (c == trenner)
            felder.emplace_back();
        else
            felder.back() += c;
    }
    return felder;
}
} // namespace

// Chooses the parser by unit in a fixed order. The duration form comes first, so a duration unit
// never reaches the decimal branch; then clock time, day-month, date, hexadecimal, decimals and
// plain integers follow. Only parses, leaving the range check to the caller.
bool Wert::GetWertFromString(const wxString& text, int32_t& wert) const
{
    if (text.IsEmpty())
        return false;
    if (IsDauerForm())
        return GetWertDauerFromString(text, wert);
    if (m_Eh == Einheit::Uhr)
        return GetWertUhrzeitFromString(text, wert);
    if (m_Eh == Einheit::TagMonat)
        return GetWertTagMonatFromString(text, wert);
    if (m_Eh == Einheit::Datum)
        return GetWertDatumFromString(text, wert);
    if (m_Eh.IsHex())
        return ToInt32(text, wert, 16);
    const int32_t d = m_Eh.GetKommastellen();
    // With d decimals the typed number is scaled to the stored integer: "21.5" with d = 1 becomes
    // 215.
    if (d > 0)
    {
        double x = 0;
        if (!text.ToDouble(&x)) // decimal separator of the current locale
            return false;
        return SkaliertToInt32(x, EinheitZehnerPotenz(d), wert);
    }
    return ToInt32(text, wert, 10);
}

// m_Wert changes only when the text parses and the virtual ImBereich accepts it, so an override
// such as WertEnum's applies here too. On failure the old value stays.
bool Wert::SetWertFromString(const wxString& text)
{
    int32_t wert = 0;
    if (!GetWertFromString(text, wert) || !ImBereich(wert))
        return false;
    m_Wert = wert;
    return true;
}

bool Wert::GetWertUhrzeitFromString(const wxString& text, int32_t& wert) const
{
    wxASSERT(m_Eh == Einheit::Uhr);
    if (text.IsEmpty())
        return false;
    int32_t stunden = 0, minuten = 0;
    // Four digits without a colon are read as hhmm: "0730" gives 7 h 30 min, stored as 450 minutes
    // after midnight.
    if (text.Length() == 4 && text.Find(':') == wxNOT_FOUND)
    {
        if (!ToInt32(text.Left(2), stunden) || !ToInt32(text.Mid(2), minuten))
            return false;
    }
    else
    {
        // Otherwise hours come before a colon and minutes after it. Either part may be empty and
        // then counts as 0, so "7" gives 420 and ":30" gives 30, but minutes that are given need
        // exactly two digits.
        const int pos = text.Find(':');
        const wxString h = pos == wxNOT_FOUND ? text : text.Left(pos);
        const wxString m = pos == wxNOT_FOUND ? wxString() : text.Mid(pos + 1);
        if (!h.IsEmpty() && !ToInt32(h, stunden))
            return false;
        if (!m.IsEmpty() && (m.Length() != 2 || !ToInt32(m, minuten)))
            return false;
    }
    if (stunden < 0 || stunden > 24 || minuten < 0 || minuten > 59)
        return false;
    wert = stunden * 60 + minuten;
    return true;
}

bool Wert::GetWertTagMonatFromString(const wxString& text, int32_t& wert) const
{
    wxASSERT(m_Eh == Einheit::TagMonat);
    if (text.IsEmpty())
        return false;
    wxString t, m;
    // Four digits without a dot are ddmm. Otherwise day and month are the first two dot-separated
    // fields and further fields are ignored, so "24.12." is accepted.
    if (text.Length() == 4 && text.Find('.') == wxNOT_FOUND)
    {
        t = text.Left(2);
        m = text.Mid(2);
    }
    else
    {
        const std::vector<wxString> felder = SplitAt(text, '.');
        t = felder[0];
        if (felder.size() > 1)
            m = felder[1];
    }
    int32_t tag = 0, monat = 0;
    if (t.IsEmpty() || m.IsEmpty() || !ToInt32(t, tag) || !ToInt32(m, monat))
        return false;
    if (tag < 1 || tag > 31 || monat < 1 || monat > 12)
        return false;
    // Each month takes 31 slots whatever its length: 24.12. gives 11 * 31 + 23 = 364.
    wert = (monat - 1) * 31 + (tag - 1);
    return true;
}

bool Wert::GetWertDatumFromString(const wxString& text, int32_t& wert) const
{
    wxASSERT(m_Eh == Einheit::Datum);
    if (text.IsEmpty())
        return false;
    int32_t tag = 0, monat = 0, jahr = 0;
    // Eight digits without a dot are read as ddmmyyyy.
    if (text.Length() == 8 && text.Find('.') == wxNOT_FOUND)
    {
        if (!ToInt32(text.Left(2), tag) || !ToInt32(text.Mid(2, 2), monat) || !ToInt32(text.Mid(4), jahr))
            return false;
    }
    else
    {
        const int p1 = text.Find('.');
        if (p1 == wxNOT_FOUND)
            return false;
        const wxString rest = text.Mid(p1 + 1);
        const int p2 = rest.Find('.');
        if (p2 == wxNOT_FOUND)
            return false;
        const wxString t = text.Left(p1), m = rest.Left(p2), j = rest.Mid(p2 + 1);
        if (t.IsEmpty() || m.IsEmpty() || j.IsEmpty() || !ToInt32(t, tag) || !ToInt32(m, monat) || !ToInt32(j, jahr))
            return false;
        // In the dotted form a year below 1000 is counted from 2000: "1.2.24" gives 2024.
        if (jahr < 1000)
            jahr += 2000;
    }
    // The year lives in bits 16 to 31 and is read back unsigned.
    if (jahr < 0 || jahr > 0xFFFF || tag < 0 || monat < 0)
        return false;
    if (!WertDatumGueltig(uint32_t(tag), uint32_t(monat), uint32_t(jahr)))
        return false;
    // Day in bits 0 to 7, month in bits 8 to 15, year above: 24.12.2023 gives 24 + 12 * 256 + 2023
    // * 65536, computed unsigned so that large years wrap instead of overflowing a signed value.
    wert = int32_t(uint32_t(tag) + uint32_t(monat) * 256u + uint32_t(jahr) * 65536u);
    return true;
}

bool Wert::GetWertDauerFromString(const wxString& text, int32_t& wert) const
{
    if (text.IsEmpty())
        return false;
    int64_t vorzeichen = 1;
    wxString rest = text;
    // A minus sign is allowed only once and only in front. It applies to the whole sum, so "-1:30"
    // in seconds is -90.
    const int minus = text.Find('-');
    if (minus != wxNOT_FOUND)
    {
        if (minus != 0 || text.find('-', 1) != wxString::npos)
            return false;
        vorzeichen = -1;
        rest = text.Mid(1);
    }
    if (rest.IsEmpty())
        return false;

    // Weight of each field counted from the right; 0 ends the list of allowed fields.
    const bool zehntel = m_Eh.GetNr() == 57;
    static constexpr int64_t kZehntel[] = {1, 600, 36000};
    static constexpr int64_t kSekunden[] = {1, 60, 3600};
    static constexpr int64_t kMinuten[] = {1, 60, 0};
    // Fields are weighted from the right: in seconds "1:02:03" is 3 + 2 * 60 + 3600 = 3723. In
    // minutes a third field meets weight 0 and fails. In tenths "1:02.5" is 25 + 600 = 625.
    const int64_t* faktoren = zehntel ? kZehntel : m_Eh.GetNr() == 5 ? kMinuten : kSekunden;

    const std::vector<wxString> felder = SplitAt(rest, ':');
    // More than three fields fail before the loop would index past the three-entry weight table.
    if (felder.size() > 3)
        return false;
    int64_t summe = 0;
    for (size_t k = 0; k < felder.size(); ++k)
    {
        if (faktoren[k] == 0)
            return false;
        const wxString& feld = felder[felder.size() - 1 - k];
        int64_t v = 0;
        // An empty field counts as 0, so "1::" in seconds is 3600.
        if (feld.IsEmpty())
            v = 0;
        else if (k == 0 && zehntel)
        {
            double x = 0;
            if (!feld.ToDouble(&x))
                return false;
            // Only the rightmost field of tenths may have decimals, read with the locale's
            // separator and truncated, not rounded, to tenths: 2.57 gives 25.
            const double t = std::trunc(x * 10.0);
            if (!(t > -2147483649.0 && t < 2147483648.0))
                return false;
            v = int64_t(t);
        }
        else
        {
            int32_t i = 0;
            if (!ToInt32(feld, i))
                return false;
            v = i;
        }
        // Each field fits 32 bits and the largest weight is 36000: no 64-bit overflow.
        summe += v * faktoren[k];
    }
    return Int64ToInt32(vorzeichen * summe, wert);
}
