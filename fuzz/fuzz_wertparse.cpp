// Value texts for every unit and range form: the first byte picks the unit, the
// second the range (which selects the duration forms), the rest is the text.
#include <limits>

#include "fuzzsupport.h"
#include "simulation/datawert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitOnce();
    if (size < 2)
        return 0;
    static const int32_t kMax[] = {INT32_MAX, 59, 255, 1439, 65535, 86399, 863999, 1000000000};
    const Einheit eh(data[0] % Einheit::Anzahl);
    const int32_t max = kMax[data[1] % (sizeof kMax / sizeof kMax[0])];
    Wert w(0, eh, WertRange{data[1] & 0x80 ? 0 : INT32_MIN, max});
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    wxString text = wxString::FromUTF8(bytes, size - 2);
    if (text.empty()) // not UTF-8: every byte as its own character
        text = wxString(bytes, wxConvISO8859_1, size - 2);

    int32_t wert = 0;
    // The room-sensor unit shows two parts, which are typed in one by one; a
    // negative hexadecimal value shows as 8 digits but is typed with a minus.
    if (w.GetWertFromString(text, wert) && w.ImBereich(wert) && eh.GetNr() != 46 && !(eh.IsHex() && wert < 0))
    {
        // A value read from text shows as text again and reads back.
        w.SetWert(wert);
        const wxString shown = w.GetTextZahl();
        int32_t again = 0;
        if (!w.GetWertFromString(shown, again))
            abort();
    }
    if (w.IsDauerForm())
        w.GetWertDauerFromString(text, wert);
    return 0;
}
