#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "simulation/einheit.h"

class wxObject;
class wxValidator;

// Storage types of a value in the simulator.
enum WertTyp : int32_t
{
    TypS8 = 0,
    TypU8 = 1,
    TypS16 = 2,
    TypU16 = 3,
    TypS32 = 4,
};

// An allowed range, both ends included.
struct WertRange
{
    int32_t m_Min;
    int32_t m_Max;
};

extern const WertRange WertRangeS8;
extern const WertRange WertRangeU8;
extern const WertRange WertRangeS16;
extern const WertRange WertRangeU16;
extern const WertRange WertRangeS32;
extern const WertRange WertRangeDigital;
extern const WertRange WertRangeUhr;

// Gregorian calendar check of a day, month (1 to 12) and full year.
bool WertDatumGueltig(uint32_t tag, uint32_t monat, uint32_t jahr);

class WertBase
{
public:
    virtual ~WertBase() = 0;
};

// One 32-bit value with unit, range and storage type. Decimals, times, dates and
// packed values are readings of the integer chosen by the unit.
class Wert : public WertBase
{
public:
    Wert(int32_t wert = 0, Einheit eh = Einheit(), const WertRange& range = WertRangeS32, int32_t typ = TypS32);
    ~Wert() override;
    Wert(const Wert&) = default;
    Wert& operator=(const Wert&) = default;

    virtual bool ImBereich(int32_t wert) const;
    virtual bool ImBereich() const { return ImBereich(m_Wert); }

    void SetWert(int32_t wert);
    void SetEinheit(Einheit einheit, const WertRange& range);

    // For the packed room-sensor unit: a new value of part 0 (temperature, a Wert)
    // or part 1 (operating mode, a WertRasModus), owned by the caller.
    Wert* CreateCompositePartWert(int index) const;

    // The clock-like duration form of units 4, 5 and 57, chosen by the range maximum.
    bool IsDauerForm() const;

    wxString GetTextZahl(int32_t wert) const;
    wxString GetTextZahl() const { return GetTextZahl(m_Wert); }
    wxString GetTextEh() const;
    wxString GetTextZahlEh(int32_t wert) const;
    wxString GetTextZahlEh() const { return GetTextZahlEh(m_Wert); }
    wxString GetTextCompositeZahl(int32_t wert, bool mitEinheit) const;

    bool GetWertFromString(const wxString& text, int32_t& wert) const;
    bool SetWertFromString(const wxString& text);
    bool GetWertUhrzeitFromString(const wxString& text, int32_t& wert) const;
    bool GetWertTagMonatFromString(const wxString& text, int32_t& wert) const;
    bool GetWertDatumFromString(const wxString& text, int32_t& wert) const;
    bool GetWertDauerFromString(const wxString& text, int32_t& wert) const;

    // Attaches a copy of the validator that fits this value to a text control.
    void SetValidator(wxObject* window) const;
    static void SetValidatorTo(wxObject* window, const wxValidator& validator);

    int32_t m_Wert;
    int32_t m_Typ;
    Einheit m_Eh;
    int32_t m_Min;
    int32_t m_Max;
};

// The entries of an enumerated value that may be chosen; empty: all of them.
class WertEnumMask
{
public:
    WertEnumMask() = default;
    WertEnumMask(const int32_t* werte, size_t size);
    WertEnumMask(const WertEnumMask& other);
    WertEnumMask& operator=(const WertEnumMask& other);
    ~WertEnumMask() = default;

    int32_t GetWert(size_t index) const;
    size_t GetIndex(int32_t wert) const;
    bool Enthaelt(int32_t wert) const;

    std::unique_ptr<int32_t[]> m_pWerte;
    size_t m_Size = 0;
};

class WertEnum : public Wert
{
public:
    WertEnum(int32_t wert, int32_t anzahl, int32_t typ, const WertEnumMask& mask = WertEnumMask());

    bool ImBereich(int32_t wert) const override;
    using Wert::ImBereich;
    void SetWert(int32_t wert);

    virtual int32_t GetAnzahl() const = 0;
    virtual wxString GetText() const = 0;
    virtual void GetTexte(wxArrayString& list) const = 0;

    WertEnumMask m_Mask;

protected:
    int32_t GetAnzahlMitMaske(int32_t anzahlVoll) const;
    void FillTexte(wxArrayString& list, int32_t anzahlVoll, wxString (*text)(int32_t)) const;
};

// Room-sensor operating mode on the controller side.
class WertRasModus : public WertEnum
{
public:
    static constexpr int32_t Anzahl = 4;
    explicit WertRasModus(int32_t wert = 0, int32_t typ = TypU8, const WertEnumMask& mask = WertEnumMask())
        : WertEnum(wert, Anzahl, typ, mask)
    {
    }

    int32_t GetAnzahl() const override { return GetAnzahlMitMaske(Anzahl); }
    wxString GetText() const override { return GetText(m_Wert); }
    void GetTexte(wxArrayString& list) const override { FillTexte(list, Anzahl, &WertRasModus::GetText); }
    static wxString GetText(int32_t wert);
};

// Texts of two-state values.
struct WertAusEin
{
    static wxString GetText(int32_t wert);
};
struct WertNeinJa
{
    static wxString GetText(int32_t wert);
};
struct WertGeschlOffen
{
    static wxString GetText(int32_t wert);
};
