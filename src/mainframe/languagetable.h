#pragma once

#include <cstddef>

#include <wx/language.h>

// One item of the language menu. The label is the language's own name, the help
// text its German name (translated), the notice is shown as it stands, in the
// chosen language, after choosing it.
struct LanguageMenuEntry
{
    int id;
    const char* label;
    const char* helpText;
    wxLanguage language;
    const char* notice;
};

extern const LanguageMenuEntry kLanguageMenu[];
extern const std::size_t kLanguageMenuCount;

// Null for an id outside the table.
const LanguageMenuEntry* FindLanguageMenuEntry(int id);
