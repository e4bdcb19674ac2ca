#pragma once

// Include after the toolkit's headers. The program's texts are German UTF-8
// literals; wx converts narrow literals with the C locale before OnInit, which
// turns umlauts into the empty text, so the lookup key is always built from UTF-8.
#include <wx/string.h>
#include <wx/translation.h>

#undef _
#define _(s) wxGetTranslation(wxString::FromUTF8(s))

// A UTF-8 literal that is shown as it stands (not translated).
#define VeU8(s) wxString::FromUTF8(s)
