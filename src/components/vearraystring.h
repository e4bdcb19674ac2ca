#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// Translation of the two special kinds of catalogue text. A bracketed text
// ("[°C]") must keep its first and last character in every translation; the
// program shows what lies between them. A prefixed text translates to
// "STR<anything>:<text to show>".
wxString VeExtractBracketedText(const wxString& str, const wxUniChar& beg, const wxUniChar& end);
wxString VeGetBracketedTranslation(const wxString& str);
wxString VeGetPrefixedTranslation(const wxString& str);

enum
{
    TRANSLATE_PLAIN = 0,
    TRANSLATE_PREFIXED = 1,
    TRANSLATE_BRACKETED = 2,
};

// A string array filled once with the translations of `count` texts.
class VeArrayString : public wxArrayString
{
public:
    VeArrayString() = default;
    VeArrayString(size_t count, const wxString* texts, int mode);
};
