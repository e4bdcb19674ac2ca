// Input validators of value text fields: they only filter and check what is
// typed; the value is taken by SetWertFromString.
#include <wx/debug.h>
#include <wx/event.h> // before wx/valnum.h, whose text-entry header needs wxKeyEvent on Windows
#include <wx/uilocale.h>
#include <wx/valnum.h>
#include <wx/valtext.h>
#include <wx/window.h>

#include "simulation/datawert.h"

namespace
{
wxTextValidator ZeichenFilter(const wxString& zeichen)
{
    wxTextValidator v(wxFILTER_INCLUDE_CHAR_LIST);
    v.SetCharIncludes(zeichen);
    return v;
}

wxString Dezimaltrenner()
{
    const wxString s = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    return s.Length() == 1 ? s : wxString(".");
}
} // namespace

void Wert::SetValidator(wxObject* window) const
{
    if (IsDauerForm())
    {
        wxString zeichen = "-0123456789:";
        if (m_Eh.GetNr() == 57)
            zeichen += Dezimaltrenner();
        SetValidatorTo(window, ZeichenFilter(zeichen));
    }
    else if (m_Eh == Einheit::Uhr)
        SetValidatorTo(window, ZeichenFilter("0123456789:"));
    else if (m_Eh == Einheit::TagMonat || m_Eh == Einheit::Datum)
        SetValidatorTo(window, ZeichenFilter("0123456789."));
    else if (m_Eh.IsHex())
        SetValidatorTo(window, ZeichenFilter("0123456789abcdefABCDEF"));
    else if (const int32_t d = m_Eh.GetKommastellen(); d > 0)
    {
        const double p = EinheitZehnerPotenz(d);
        wxFloatingPointValidator<double> v(d, nullptr);
        v.SetRange(m_Min / p, m_Max / p);
        SetValidatorTo(window, v);
    }
    else
    {
        wxIntegerValidator<int32_t> v(nullptr);
        v.SetRange(m_Min, m_Max);
        SetValidatorTo(window, v);
    }
}

void Wert::SetValidatorTo(wxObject* window, const wxValidator& validator)
{
    // dynamic_cast, not wxDynamicCast: the latter static_casts first, which is undefined for a non-window.
    wxWindow* w = dynamic_cast<wxWindow*>(window);
    if (!w)
    {
        wxFAIL_MSG("validators belong to windows");
        return;
    }
    w->SetValidator(validator);
}
