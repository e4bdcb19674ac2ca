#pragma once

#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "simulation/datawert.h"

// Passing this object as a range selects the default range of the unit. It is
// recognised by its address, never by its contents.
extern const WertRange WertRangeDefault;

// A simulator unit number 0 to 49 as an enumerated value.
class KestrelSimEinheit : public WertEnum
{
public:
    static constexpr int32_t Anzahl = SimEinheitAnzahl;
    explicit KestrelSimEinheit(int32_t wert = 0, const WertEnumMask& mask = WertEnumMask())
        : WertEnum(wert, Anzahl, TypU8, mask)
    {
    }

    int32_t GetAnzahl() const override { return GetAnzahlMitMaske(Anzahl); }
    wxString GetText() const override { return GetText(m_Wert); }
    void GetTexte(wxArrayString& list) const override { FillTexte(list, Anzahl, &KestrelSimEinheit::GetText); }
    // Translated text of a simulator unit, brackets included.
    static wxString GetText(int32_t wert);
};

// A room-sensor operating mode on the simulator side.
class KestrelSimRASModus : public WertEnum
{
public:
    static constexpr int32_t Anzahl = 4;
    explicit KestrelSimRASModus(int32_t wert = 0, const WertEnumMask& mask = WertEnumMask())
        : WertEnum(wert, Anzahl, TypU8, mask)
    {
    }

    int32_t GetAnzahl() const override { return GetAnzahlMitMaske(Anzahl); }
    wxString GetText() const override { return GetText(m_Wert); }
    void GetTexte(wxArrayString& list) const override { FillTexte(list, Anzahl, &KestrelSimRASModus::GetText); }
    // Translated mode text, brackets included.
    static wxString GetText(int32_t wert);
};

// One value of a simulated controller that the user may set.
class KestrelSimBenWert
{
public:
    KestrelSimBenWert();
    virtual ~KestrelSimBenWert();

    virtual Einheit GetEinheit() const;
    virtual void SetEinheit(Einheit einheit, const WertRange& range);

    void SetEinheitDefault(Einheit einheit, const WertRange& range);
    void SetEinheitTyp(Einheit einheit, int32_t typ);
    WertRange GetDefaultWertRange(Einheit einheit) const;

    Wert m_Wert;
    wxString m_Name;
    int32_t m_Art;
    int8_t m_Selector;
    bool m_Geaendert;
    bool m_InBearbeitung;
};

// A simulated input: adds availability, unit flags and the room-sensor mode.
class KestrelSimBenEing : public KestrelSimBenWert
{
public:
    KestrelSimBenEing();
    ~KestrelSimBenEing() override;

    Einheit GetEinheit() const override;
    void SetEinheit(Einheit einheit, const WertRange& range) override;

    bool m_NichtVerfuegbar;
    bool m_EhFest;
    bool m_OhneSpin;
    bool m_MitRas;
    KestrelSimRASModus m_RasModus;
};

// The choice lists of the editing panel, built once after Einheit::InitTexte.
struct KestrelSimChoices
{
    static void Init();
    static const wxArrayString& Einheiten();     // the 50 simulator units, without brackets
    static const wxArrayString& ZweiZustaende(); // off/on, no/yes, closed/open
    static const wxArrayString& RasModi();       // the 4 modes, without brackets
    static const wxArrayString& Modelle();       // model names, not translated
};
