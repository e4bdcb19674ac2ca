#pragma once

#include <cctype>
#include <clocale>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "testsupport.h"

// Switches the C library's locale (number texts and number parsing follow it)
// for the life of the object.
class LocaleScope
{
public:
    explicit LocaleScope(const char* name)
    {
        m_old = std::setlocale(LC_ALL, nullptr);
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, m_old.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

    bool Ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

// Fixture for tests that run once per locale of kTestLocales.
class PerLocale : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_locale.reset(new LocaleScope(GetParam()));
        ASSERT_TRUE(m_locale->Ok()) << "locale " << GetParam() << " is not installed (scripts/install-deps)";
        m_sep = *std::localeconv()->decimal_point;
        if (std::string(GetParam()) == kTestLocales[1])
        {
            ASSERT_EQ(m_sep, ',') << "the German locale must exercise the comma";
        }
    }
    void TearDown() override { m_locale.reset(); }

    // A number text written with a full stop, in the separator of the locale.
    wxString Dez(const char* text) const
    {
        wxString s = wxString::FromUTF8(text);
        s.Replace(".", wxString(m_sep));
        return s;
    }

    std::unique_ptr<LocaleScope> m_locale;
    char m_sep = '.';
};

inline std::string LocaleName(const testing::TestParamInfo<const char*>& info)
{
    std::string n = info.param;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}
