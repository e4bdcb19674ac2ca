#pragma once

#include <cstdint>

#include <wx/string.h>

// A controller unit number 0 to 79. It chooses the unit text shown after a
// value, the decimals of the stored integer and, for some numbers, a special
// reading of the integer (durations, clock time, dates, packed room-sensor
// value, hexadecimal).
class Einheit
{
public:
    static constexpr int32_t Anzahl = 80;
    static constexpr int32_t Uhr = 60;
    static constexpr int32_t TagMonat = 61;
    static constexpr int32_t Datum = 62;

    // Numbers outside 0 to 79 become 0, the unit without text.
    Einheit(int32_t nr = 0) : m_Nr(nr >= 0 && nr < Anzahl ? nr : 0) {}

    int32_t GetNr() const { return m_Nr; }
    operator int32_t() const { return m_Nr; }

    // Translated unit text without its brackets; empty for units without text.
    wxString GetTextEh() const;
    int32_t GetKommastellen() const;

    bool IsDigital() const;
    bool IsDauer() const;
    // Durations switch from a plain number to the clock-like form at this range maximum.
    int32_t GetDauerSchwelle() const;
    bool IsHex() const;

    wxString GetTextZahl(int32_t wert) const;
    wxString GetTextDauerZahl(int32_t wert, int32_t max) const;
    wxString GetTextDauerEh(int32_t max) const;

    // Builds the translated unit text list; needs the user-interface language.
    static void InitTexte();

private:
    int32_t m_Nr;
};

// The simulator numbers its selectable units 0 to 49; each has one controller unit.
struct SimEinheitDef
{
    const char* text; // untranslated, with brackets
    int32_t regler;   // controller unit number
};
constexpr int32_t SimEinheitAnzahl = 50;
extern const SimEinheitDef g_SimEinheiten[SimEinheitAnzahl];

// 10 to the power of 0 to 6, exact, for the decimals of the unit table.
double EinheitZehnerPotenz(int32_t kommastellen);

// The fixed text lists of two-state values and room-sensor modes (untranslated).
extern const char* const g_TexteAusEin[2];
extern const char* const g_TexteNeinJa[2];
extern const char* const g_TexteGeschlOffen[2];
extern const char* const g_TexteRasModus[4];
extern const char* const g_TexteSimRasModus[4];
