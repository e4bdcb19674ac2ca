/*
 * Gives the simulator-side values of the editing panel their behaviour: unit and mode texts by
 * index, a user-settable value whose unit change picks a range, and an input whose packed
 * room-sensor unit is kept as a flag plus a temperature unit. KestrelSimChoices::Init fills
 * function-local static lists that the accessors return by reference. Init must therefore run
 * before any accessor is read, and calling it again rebuilds the lists.
 */
#include "simulation/datasimulation.h"

#include <wx/debug.h>

#include "components/vearraystring.h"
#include "components/vetranslate.h"

const WertRange WertRangeDefault = {INT32_MIN, INT32_MAX};

namespace
{
constexpr int32_t kEinheitRas = 46;
constexpr int32_t kEinheitRasTemperatur = 1;

struct Listen
{
    wxArrayString einheiten, zweiZustaende, rasModi, modelle;
};

Listen& ChoiceListen()
{
    static Listen listen;
    return listen;
}
} // namespace

wxString KestrelSimEinheit::GetText(int32_t entry)
{
    // Casting to unsigned sends negative entries past the count, so one comparison rejects both
    // cases; a failed check reports and yields an empty text.
    const uint32_t wert = uint32_t(entry), Anz = SimEinheitAnzahl;
    wxCHECK_MSG(wert < Anz, wxString(), "no such simulator unit");
    return _(g_SimEinheiten[wert].text);
}

wxString KestrelSimRASModus::GetText(int32_t entry)
{
    const uint32_t wert = uint32_t(entry), Anz = WXSIZEOF(g_TexteSimRasModus);
    wxCHECK_MSG(wert < Anz, wxString(), "no such room-sensor mode");
    return _(g_TexteSimRasModus[wert]);
}

KestrelSimBenWert::KestrelSimBenWert()
    : m_Wert(0, Einheit(1), WertRangeS32, TypS32), m_Name("xyz"), m_Art(0), m_Selector(0), m_Geaendert(false),
      m_InBearbeitung(false)
{
}

KestrelSimBenWert::~KestrelSimBenWert() = default;

Einheit KestrelSimBenWert::GetEinheit() const
{
    return m_Wert.m_Eh;
}

void KestrelSimBenWert::SetEinheit(Einheit einheit, const WertRange& range)
{
    m_Wert.SetEinheit(einheit, range);
}

void KestrelSimBenWert::SetEinheitDefault(Einheit einheit, const WertRange& range)
{
    // WertRangeDefault is recognised by its address, so a different range object with the same
    // bounds is used as given.
    if (&range == &WertRangeDefault)
        SetEinheit(einheit, GetDefaultWertRange(einheit));
    else
        SetEinheit(einheit, range);
}

void KestrelSimBenWert::SetEinheitTyp(Einheit einheit, int32_t typ)
{
    // The type is set first because GetDefaultWertRange reads m_Wert.m_Typ to pick the range.
    m_Wert.m_Typ = typ;
    SetEinheit(einheit, GetDefaultWertRange(einheit));
}

WertRange KestrelSimBenWert::GetDefaultWertRange(Einheit einheit) const
{
    if (einheit.IsDigital())
        return WertRangeDigital;
    if (einheit == Einheit::Uhr)
        return WertRangeUhr;
    // Indexed by storage type, 0 giving S8 through 4 giving S32; for example, type 2 gives -32768
    // to 32767. Any other type is reported and falls back to the S32 range.
    static const WertRange* const kNachTyp[] = {&WertRangeS8, &WertRangeU8, &WertRangeS16, &WertRangeU16,
                                                &WertRangeS32};
    if (m_Wert.m_Typ >= 0 && m_Wert.m_Typ < int32_t(WXSIZEOF(kNachTyp)))
        return *kNachTyp[m_Wert.m_Typ];
    wxFAIL_MSG(wxString::Format("unknown storage type %d", m_Wert.m_Typ));
    return WertRangeS32;
}

KestrelSimBenEing::KestrelSimBenEing()
    : m_NichtVerfuegbar(false), m_EhFest(true), m_OhneSpin(false), m_MitRas(false), m_RasModus(0)
{
}

KestrelSimBenEing::~KestrelSimBenEing() = default;

Einheit KestrelSimBenEing::GetEinheit() const
{
    // With the room-sensor flag set, the unit reported is the packed one, even though m_Wert holds
    // the temperature unit.
    return m_MitRas ? Einheit(kEinheitRas) : m_Wert.m_Eh;
}

void KestrelSimBenEing::SetEinheit(Einheit einheit, const WertRange& range)
{
    // The mode lives in m_RasModus; the value itself keeps the temperature unit.
    m_MitRas = einheit == kEinheitRas;
    m_Wert.SetEinheit(m_MitRas ? Einheit(kEinheitRasTemperatur) : einheit, range);
}

void KestrelSimChoices::Init()
{
    Listen& l = ChoiceListen();
    // Resetting first lets a second Init rebuild the lists instead of appending duplicates.
    l = Listen();
    for (int32_t i = 0; i < KestrelSimEinheit::Anzahl; ++i)
        l.einheiten.Add(VeExtractBracketedText(KestrelSimEinheit::GetText(i), '[', ']'));
    l.zweiZustaende.Add(_("Aus / Ein"));
    l.zweiZustaende.Add(_("Nein / Ja"));
    l.zweiZustaende.Add(_("Geschlossen / Offen"));
    for (int32_t i = 0; i < KestrelSimRASModus::Anzahl; ++i)
        l.rasModi.Add(VeExtractBracketedText(KestrelSimRASModus::GetText(i), '[', ']'));
    for (const char* modell : {"Vulcor", "Vulcor-R", "Vulcor-6kW"})
        l.modelle.Add(modell);
}

const wxArrayString& KestrelSimChoices::Einheiten()
{
    return ChoiceListen().einheiten;
}

const wxArrayString& KestrelSimChoices::ZweiZustaende()
{
    return ChoiceListen().zweiZustaende;
}

const wxArrayString& KestrelSimChoices::RasModi()
{
    return ChoiceListen().rasModi;
}

const wxArrayString& KestrelSimChoices::Modelle()
{
    return ChoiceListen().modelle;
}
