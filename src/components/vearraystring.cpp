/*
 * Translates catalogue texts and strips their markers: a bracketed text loses its first and last
 * character, and a prefixed one loses everything up to its first colon. VeArrayString applies one
 * of these or a plain lookup to each text of an array, in order.
 */
#include "components/vearraystring.h"

#include <wx/debug.h>
#include <wx/translation.h>

// Strips the outer characters whenever there are at least three, so "[x]" gives "x"; a text whose
// ends are not beg and end asserts but still returns that inner part.
wxString VeExtractBracketedText(const wxString& str, const wxUniChar& beg, const wxUniChar& end)
{
    wxString resultStr;
    if (str.Length() >= 3)
        resultStr = str.Mid(1, str.Length() - 2);
    wxCHECK_MSG(str.Length() >= 2 && str[0] == beg && str.Last() == end, resultStr,
                wxString::Format("The text '%s' has no valid brackets", str));
    return resultStr;
}

wxString VeGetBracketedTranslation(const wxString& str)
{
    if (str.IsEmpty())
        return wxString();
    const wxString transStr = wxGetTranslation(str);
    wxString resultStr;
    if (transStr.Length() > 2)
        resultStr = transStr.Mid(1, transStr.Length() - 2);
    wxCHECK_MSG(str.Length() > 2 && transStr.Length() > 2 && transStr[0] == str[0] && transStr.Last() == str.Last(),
                resultStr,
                wxString::Format("The text '%s' or its translation '%s' has no valid brackets", str, transStr));
    return resultStr;
}

wxString VeGetPrefixedTranslation(const wxString& str)
{
    const wxString transStr = wxGetTranslation(str);
    wxString resultStr;
    if (transStr.StartsWith("STR"))
    {
        // For "STRa:b:c" the first colon is taken, giving "b:c"; without "STR" or a colon the
        // result stays empty and the assertion fires.
        const int colon = transStr.Find(':');
        if (colon != wxNOT_FOUND)
            resultStr = transStr.Mid(colon + 1);
    }
    wxASSERT_MSG(!resultStr.IsEmpty(),
                 wxString::Format("The translation '%s' of text '%s' has no valid prefix", transStr, str));
    return resultStr;
}

VeArrayString::VeArrayString(size_t count, const wxString* texts, int mode)
{
    Alloc(count);
    for (size_t i = 0; i < count; ++i)
    {
        switch (mode)
        {
        case TRANSLATE_PREFIXED:
            Add(VeGetPrefixedTranslation(texts[i]));
            break;
        case TRANSLATE_BRACKETED:
            Add(VeGetBracketedTranslation(texts[i]));
            break;
        default:
            Add(wxGetTranslation(texts[i]));
            break;
        }
    }
}
