/*
 * Implements the value model: Wert holds a 32-bit value with a unit, a storage type and a closed
 * range, and both SetWert and SetEinheit move an out-of-range value to one end of that range. For
 * the packed room-sensor unit, kComposites describes the bit fields, and range checks and texts
 * are done part by part through ExtractPart and CreateCompositePartWert. WertEnum narrows the
 * range to 0 to count-1, and with a WertEnumMask to a listed subset; the static GetText functions
 * map entries to translated texts.
 */
#include "simulation/datawert.h"

#include <algorithm>

#include <wx/debug.h>

#include "components/vetranslate.h"

const WertRange WertRangeS8 = {-128, 127};
const WertRange WertRangeU8 = {0, 255};
const WertRange WertRangeS16 = {-32768, 32767};
const WertRange WertRangeU16 = {0, 65535};
const WertRange WertRangeS32 = {INT32_MIN, INT32_MAX};
const WertRange WertRangeDigital = {0, 1};
const WertRange WertRangeUhr = {0, 1440};

namespace
{
constexpr int32_t kEinheitRas = 46;
constexpr int32_t kEinheitRasTemperatur = 1;

// Inclusive bit positions, bit 0 the lowest; vorzeichen reads the field as two's complement.
struct BitRange
{
    int first;
    int last;
    bool vorzeichen;
};

// Units whose value packs several parts into the 32 bits.
struct CompositeDef
{
    int32_t einheit;
    BitRange parts[2];
};

// Lookups scan the table and return the first matching entry, so a unit may appear at most once.
constexpr CompositeDef kComposites[] = {
    {kEinheitRas, {{0, 15, true}, {16, 17, false}}}, // temperature in tenths, operating mode
};

const CompositeDef* FindComposite(int32_t einheit)
{
    for (const CompositeDef& c : kComposites)
        if (c.einheit == einheit)
            return &c;
    return nullptr;
}

int32_t ExtractPart(int32_t v, const BitRange& r)
{
    const int breite = r.last - r.first + 1;
    // Shifting 1u by 32 would be undefined, so the full-width mask is written out.
    const uint32_t maske = breite >= 32 ? 0xFFFFFFFFu : (1u << breite) - 1u;
    const uint32_t teil = (uint32_t(v) >> r.first) & maske;
    // Example for bits 0 to 15 signed: 0x0001FFFF gives teil 0xFFFF with its top bit set, so the
    // result is 65535 - 65536 = -1; bits 16 to 17 of the same value give 1.
    if (r.vorzeichen && (teil >> (breite - 1)) & 1u)
        return int32_t(int64_t(teil) - (int64_t(1) << breite));
    return int32_t(teil);
}

bool IsLeapYear(uint32_t jahr)
{
    return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
}
} // namespace

bool WertDatumGueltig(uint32_t tag, uint32_t monat, uint32_t jahr)
{
    static constexpr uint32_t kTage[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Day 0, month 0 and months above 12 are rejected before the table is indexed.
    if (monat < 1 || monat > 12 || tag < 1)
        return false;
    // February gains a day in leap years: 29.2.2000 is valid (divisible by 400), while 29.2.1900
    // is not (divisible by 100 only).
    const uint32_t max = kTage[monat - 1] + (monat == 2 && IsLeapYear(jahr) ? 1 : 0);
    return tag <= max;
}

WertBase::~WertBase() = default;

Wert::Wert(int32_t wert, Einheit eh, const WertRange& range, int32_t typ)
    : m_Wert(wert), m_Typ(typ), m_Eh(eh), m_Min(range.m_Min), m_Max(range.m_Max)
{
}

Wert::~Wert() = default;

bool Wert::ImBereich(int32_t wert) const
{
    if (const CompositeDef* c = FindComposite(m_Eh))
    {
        // The whole-value range means nothing for packed parts: each part has its own.
        for (const BitRange& r : c->parts)
        {
            const int32_t teil = ExtractPart(wert, r);
            // Each part is bounded by the same field of m_Min and m_Max, so the range of a packed
            // unit must itself be given as packed bounds.
            if (teil < ExtractPart(m_Min, r) || teil > ExtractPart(m_Max, r))
                return false;
        }
        return true;
    }
    if (m_Eh == Einheit::Datum)
    {
        const uint32_t u = uint32_t(wert);
        // A date packs the day in bits 0 to 7, the month in 8 to 15 and the year in 16 to 31; for
        // example, 0x07E8021D is 29.2.2024 and passes, after which the whole-value range still
        // applies.
        if (!WertDatumGueltig(u & 0xFF, (u >> 8) & 0xFF, u >> 16))
            return false;
    }
    return m_Min <= wert && wert <= m_Max;
}

void Wert::SetWert(int32_t wert)
{
    // A packed value cannot be compared as a whole, so when out of range it always falls back to
    // m_Min. Other values below m_Min go to m_Min and everything else goes to m_Max, including an
    // invalid date that lies within the range.
    if (ImBereich(wert))
        m_Wert = wert;
    else if (m_Eh == kEinheitRas || wert < m_Min)
        m_Wert = m_Min;
    else
        m_Wert = m_Max;
}

void Wert::SetEinheit(Einheit einheit, const WertRange& range)
{
    m_Eh = einheit;
    m_Min = range.m_Min;
    m_Max = range.m_Max;
    // A changed range keeps the old value when it still fits. Otherwise the value goes to m_Max if
    // it was at or above m_Min, else to m_Min; for example, 300 under the U8 range becomes 255.
    if (ImBereich(m_Wert))
        return;
    if (m_Eh != kEinheitRas && m_Wert >= m_Min)
        m_Wert = m_Max;
    else
        m_Wert = m_Min;
}

// Returns a new object that the caller owns (GetTextCompositeZahl holds it in a unique_ptr), or
// nullptr for an unpacked unit or for an index other than 0 or 1.
Wert* Wert::CreateCompositePartWert(int index) const
{
    const CompositeDef* bitRange = FindComposite(m_Eh);
    wxCHECK_MSG(bitRange, nullptr, "the unit packs no parts");
    switch (index)
    {
    case 0:
    {
        const BitRange& r = bitRange->parts[0];
        return new Wert(ExtractPart(m_Wert, r), Einheit(kEinheitRasTemperatur),
                        WertRange{ExtractPart(m_Min, r), ExtractPart(m_Max, r)}, TypS32);
    }
    case 1:
        return new WertRasModus(ExtractPart(m_Wert, bitRange->parts[1]), TypU8);
    default:
        wxFAIL_MSG(wxString::Format("no part %d", index));
        return nullptr;
    }
}

bool Wert::IsDauerForm() const
{
    // Duration layout is used only when the unit is a duration and the maximum reaches the unit's
    // threshold; m_Max is then passed on to the duration text calls.
    return m_Eh.IsDauer() && m_Max >= m_Eh.GetDauerSchwelle();
}

wxString Wert::GetTextZahl(int32_t wert) const
{
    if (IsDauerForm())
        return m_Eh.GetTextDauerZahl(wert, m_Max);
    if (m_Eh == kEinheitRas)
        return GetTextCompositeZahl(wert, false);
    return m_Eh.GetTextZahl(wert);
}

wxString Wert::GetTextEh() const
{
    if (IsDauerForm())
        return m_Eh.GetTextDauerEh(m_Max);
    if (m_Eh == kEinheitRas)
    {
        // A packed value has no single unit; its parts carry theirs.
        wxASSERT_MSG(false, "packed value has no unit text");
        return wxString();
    }
    return m_Eh.GetTextEh();
}

wxString Wert::GetTextZahlEh(int32_t wert) const
{
    wxString zahl, eh;
    if (IsDauerForm())
    {
        zahl = m_Eh.GetTextDauerZahl(wert, m_Max);
        eh = m_Eh.GetTextDauerEh(m_Max);
    }
    else if (m_Eh == kEinheitRas)
        return GetTextCompositeZahl(wert, true);
    else
    {
        zahl = m_Eh.GetTextZahl(wert);
        eh = m_Eh.GetTextEh();
    }
    return eh.IsEmpty() ? zahl : zahl + " " + eh;
}

wxString Wert::GetTextCompositeZahl(int32_t wert, bool mitEinheit) const
{
    const CompositeDef* c = FindComposite(m_Eh);
    if (!c)
        return wxString();
    wxString text;
    for (int i = 0; i < int(WXSIZEOF(c->parts)); ++i)
    {
        std::unique_ptr<Wert> teil(CreateCompositePartWert(i));
        if (!teil)
            return wxString();
        // The part's value is replaced by the field of the given wert rather than of m_Wert, so
        // any packed value can be formatted.
        teil->m_Wert = ExtractPart(wert, c->parts[i]);
        const WertEnum* e = dynamic_cast<const WertEnum*>(teil.get());
        wxString teilText;
        // Without units each part is a bare number; with units, an enumerated part in range shows
        // its text, and any other part shows number plus unit. Parts are joined by " / ".
        if (!mitEinheit)
            teilText = teil->GetTextZahl();
        else if (e && e->ImBereich())
            teilText = e->GetText();
        else
            teilText = teil->GetTextZahlEh();
        if (i > 0)
            text += " / ";
        text += teilText;
    }
    return text;
}

// A null array gives an empty mask whatever size says; an empty mask places no restriction on the
// enum.
WertEnumMask::WertEnumMask(const int32_t* werte, size_t size) : m_Size(werte ? size : 0)
{
    if (m_Size > 0)
    {
        m_pWerte.reset(new int32_t[m_Size]);
        std::copy(werte, werte + m_Size, m_pWerte.get());
    }
}

WertEnumMask::WertEnumMask(const WertEnumMask& other) : WertEnumMask(other.m_pWerte.get(), other.m_Size) {}

WertEnumMask& WertEnumMask::operator=(const WertEnumMask& other)
{
    if (this != &other)
    {
        // Copy first, then swap, so that a throwing copy leaves this mask unchanged.
        WertEnumMask kopie(other);
        m_pWerte.swap(kopie.m_pWerte);
        std::swap(m_Size, kopie.m_Size);
    }
    return *this;
}

int32_t WertEnumMask::GetWert(size_t index) const
{
    wxCHECK_MSG(index < m_Size, 0, "mask index beyond the mask");
    return m_pWerte[index];
}

size_t WertEnumMask::GetIndex(int32_t wert) const
{
    for (size_t i = 0; i < m_Size; ++i)
        if (m_pWerte[i] == wert)
            return i;
    wxFAIL_MSG(wxString::Format("%d is not in the mask", wert));
    return 0;
}

bool WertEnumMask::Enthaelt(int32_t wert) const
{
    return std::find(m_pWerte.get(), m_pWerte.get() + m_Size, wert) != m_pWerte.get() + m_Size;
}

WertEnum::WertEnum(int32_t wert, int32_t anzahl, int32_t typ, const WertEnumMask& mask)
    : Wert(wert, Einheit(0), WertRange{0, anzahl - 1}, typ), m_Mask(mask)
{
}

bool WertEnum::ImBereich(int32_t wert) const
{
    if (m_Mask.m_Size > 0 && !m_Mask.Enthaelt(wert))
        return false;
    return m_Min <= wert && wert <= m_Max;
}

void WertEnum::SetWert(int32_t wert)
{
    if (ImBereich(wert))
        m_Wert = wert;
    else
        m_Wert = m_Mask.m_Size > 0 ? m_Mask.m_pWerte[0] : 0;
}

int32_t WertEnum::GetAnzahlMitMaske(int32_t anzahlVoll) const
{
    // With a mask, the count is the number of listed values, which FillTexte lists in the mask's
    // order.
    return m_Mask.m_Size > 0 ? int32_t(m_Mask.m_Size) : anzahlVoll;
}

void WertEnum::FillTexte(wxArrayString& list, int32_t anzahlVoll, wxString (*text)(int32_t)) const
{
    list.Clear();
    if (m_Mask.m_Size == 0)
    {
        for (int32_t i = 0; i < anzahlVoll; ++i)
            list.Add(text(i));
        return;
    }
    for (size_t i = 0; i < m_Mask.m_Size; ++i)
        list.Add(text(m_Mask.m_pWerte[i]));
}

// Entries beyond a list are reported and give the empty text; the unsigned
// comparison also catches negative entries.
wxString WertRasModus::GetText(int32_t entry)
{
    const uint32_t wert = uint32_t(entry), Anz = WXSIZEOF(g_TexteRasModus);
    wxCHECK_MSG(wert < Anz, wxString(), "no such room-sensor mode");
    return _(g_TexteRasModus[wert]);
}

wxString WertAusEin::GetText(int32_t entry)
{
    const uint32_t wert = uint32_t(entry), Anz = WXSIZEOF(g_TexteAusEin);
    wxCHECK_MSG(wert < Anz, wxString(), "no such entry");
    return _(g_TexteAusEin[wert]);
}

wxString WertNeinJa::GetText(int32_t entry)
{
    const uint32_t wert = uint32_t(entry), Anz = WXSIZEOF(g_TexteNeinJa);
    wxCHECK_MSG(wert < Anz, wxString(), "no such entry");
    return _(g_TexteNeinJa[wert]);
}

wxString WertGeschlOffen::GetText(int32_t entry)
{
    const uint32_t wert = uint32_t(entry), Anz = WXSIZEOF(g_TexteGeschlOffen);
    wxCHECK_MSG(wert < Anz, wxString(), "no such entry");
    return _(g_TexteGeschlOffen[wert]);
}
