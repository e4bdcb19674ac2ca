// The shipped message catalogues: complete, in step with the sources, and
// keeping what the program relies on (brackets, prefixes, format conversions).
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "components/vearraystring.h"
#include "components/vetranslate.h"
#include "pofile.h"
#include "testsupport.h"

namespace
{
// German has no entry because the msgids are German, the language passed to AddCatalog below as
// the msgid language.
const char* const kLanguages[] = {"en", "fr", "it", "es", "nl", "cs", "hu", "da", "ro", "sv", "pl", "pt"};

// The printf conversions of a text in order ("%%" included), as written.
std::vector<std::string> Conversions(const std::string& text)
{
    // Matches "%%", or a conversion with an optional n$ position, flags, a width, a precision, a
    // length modifier and a letter. The vectors are compared as text and in order, so "%02d" and
    // "%2d" differ. The regex is static, so it is built only once.
    static const std::regex conv(
        R"(%(%|(\d+\$)?[-+ #0']*(\d+|\*)?(\.(\d*|\*))?(hh|h|ll|l|L|q|j|z|Z|t)?[diouxXeEfFgGaAcCsSpn]))");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conv); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// What is wrong with one translation; empty when it is usable.
std::vector<std::string> Problems(const std::string& msgid, const std::string& msgstr)
{
    std::vector<std::string> p;
    // An empty translation returns at once, and no other check runs.
    if (msgstr.empty())
        return {"not translated"};
    // "[kWh]" -> "(kWh)" fails on the parentheses; "[%]" -> "[]" fails on size 2 because nothing
    // lies between the brackets.
    if (msgid.size() >= 2 && msgid.front() == '[' && msgid.back() == ']')
    {
        // The program shows what lies between the brackets; it must not be empty.
        if (msgstr.size() <= 2 || msgstr.front() != '[' || msgstr.back() != ']')
            p.push_back("brackets lost");
    }
    // Anchored to the start, it takes "STR" up to the first colon: for "STR12:Pumpe" the prefix is
    // "STR12:", so "STR13:Pump" loses it.
    static const std::regex prefixed("^STR[^:]*:");
    std::smatch m;
    if (std::regex_search(msgid, m, prefixed))
    {
        const std::string prefix = m.str();
        if (msgstr.compare(0, prefix.size(), prefix) != 0)
            p.push_back("prefix " + prefix + " lost");
        else if (msgstr.size() == prefix.size())
            p.push_back("nothing after the prefix");
    }
    const auto a = Conversions(msgid), b = Conversions(msgstr);
    if (a != b)
    {
        std::string s = "conversions differ:";
        for (const auto& c : a)
            s += " " + c;
        s += " /";
        for (const auto& c : b)
            s += " " + c;
        p.push_back(s);
    }
    auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    // back() requires a non-empty msgid; ReadPo moves the empty msgid into the header, so every
    // entry qualifies.
    if (lines(msgid) != lines(msgstr) || (msgid.back() == '\n') != (msgstr.back() == '\n'))
        p.push_back("line structure differs");
    // The accelerator is the text from the first tab on: "Beenden\tAlt+F4" gives "\tAlt+F4", which
    // "Exit" lacks.
    auto accel = [](const std::string& s)
    {
        const size_t tab = s.find('\t');
        return tab == std::string::npos ? std::string() : s.substr(tab);
    };
    if (accel(msgid) != accel(msgstr))
        p.push_back("accelerator differs");
    // Only the presence of '&' is compared, not its position or how often it appears.
    if ((msgid.find('&') != std::string::npos) != (msgstr.find('&') != std::string::npos))
        p.push_back("mnemonic lost or added");
    return p;
}

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& x : v)
        s += (s.empty() ? "" : "; ") + x;
    return s;
}

// Compiled .mo files are looked up in a "lang" folder beside the test executable.
wxString LangDir()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/lang";
}

// Installs a fresh translations object for one language for the scope of a test.
class LoadedTranslations
{
public:
    // wxTranslations::Set hands the object to wxWidgets, and Set(nullptr) in the destructor
    // deletes it, so m_trans is not owned here. The lookup prefix is global to the loader.
    explicit LoadedTranslations(wxLanguage language)
    {
        m_trans = new wxTranslations;
        wxTranslations::Set(m_trans);
        m_trans->SetLanguage(language);
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(LangDir());
    }
    ~LoadedTranslations() { wxTranslations::Set(nullptr); }
    wxTranslations* operator->() const { return m_trans; }

private:
    wxTranslations* m_trans;
};

// Returns the first match, or an empty string when the id is absent, so a missing id fails its
// comparison the same way an untranslated one would.
std::string TranslationIn(const PoFile& po, const std::string& msgid)
{
    for (const auto& e : po.entries)
        if (e.msgid == msgid)
            return e.msgstr;
    return std::string();
}
} // namespace

TEST(PoChecks, FindBrokenTranslations)
{
    // Each failing case breaks a single rule of Problems, so a check that stops firing shows up as
    // a wrong result for its own case.
    struct Case
    {
        const char* msgid;
        const char* msgstr;
        bool ok;
    } const cases[] = {
        {"[°C]", "[°C]", true},
        {"[Sek]", "[s]", true},
        {"[kWh]", "(kWh)", false},
        {"[Tage]", "[days", false},
        {"[%]", "[]", false},
        {"STR12:Pumpe", "STR12:Pump", true},
        {"STR12:Pumpe", "Pump", false},
        {"STR12:Pumpe", "STR13:Pump", false},
        {"STR12:Pumpe", "STR12:", false},
        {"Simulatoren werden gestartet (%i von %zd)", "Starting (%i of %zd)", true},
        {"Simulatoren werden gestartet (%i von %zd)", "Starting (%zd of %i)", false},
        {"Simulatoren werden gestartet (%i von %zd)", "Starting (%i of %d)", false},
        {"Version %d.%02d%s", "Version %d.%2d%s", false},
        {"Wert %.1f %%", "Value %.1f %%", true},
        {"Wert %.1f %%", "Value %.1f %", false},
        {"%s ist kein Ordner.", "Not a folder.", false},
        {"Ja", "Oui %s", false},
        {"Eins\nZwei", "One\nTwo", true},
        {"Eins\nZwei", "One Two", false},
        {"Kopf.\n", "Header.", false},
        {"Beenden\tAlt+F4", "Exit\tAlt+F4", true},
        {"Beenden\tAlt+F4", "Exit", false},
        {"&Hilfe", "&Help", true},
        {"&Hilfe", "Help", false},
        {"Datei", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Problems(c.msgid, c.msgstr).empty(), c.ok) << c.msgid << " -> " << c.msgstr;
}

// The file covers a header, combined flags, strings spread over lines, quote, backslash, tab and
// octal escapes, an untranslated entry that is still kept, and an obsolete entry that must vanish.
TEST(PoChecks, ReaderResolvesMultiLineStringsAndEscapes)
{
    TempDir dir;
    const std::string path = dir.File("x.po").utf8_string();
    WriteFileBytes(path, "msgid \"\"\nmsgstr \"Language: fr\\n\"\n\n"
                         "#, fuzzy, c-format\nmsgid \"\"\n\"Zeile %s\\n\"\n\"zwei \\\"q\\\" \\\\ \\t\"\n"
                         "msgstr \"L %s\\n\"\n\"deux\"\n\n"
                         "msgid \"Oktal\\101\"\nmsgstr \"\"\n\n#~ msgid \"alt\"\n#~ msgstr \"old\"\n");
    const PoFile po = ReadPo(path);
    ASSERT_TRUE(po.ok);
    EXPECT_EQ(po.header, "Language: fr\n");
    ASSERT_EQ(po.entries.size(), 2u);
    EXPECT_EQ(po.entries[0].msgid, "Zeile %s\nzwei \"q\" \\ \t");
    EXPECT_EQ(po.entries[0].msgstr, "L %s\ndeux");
    EXPECT_TRUE(po.entries[0].fuzzy);
    EXPECT_TRUE(po.entries[0].cFormat);
    EXPECT_EQ(po.entries[1].msgid, "OktalA");
    EXPECT_EQ(po.entries[1].msgstr, "");
    EXPECT_FALSE(po.entries[1].fuzzy);
}

TEST(Catalogues, EveryLanguageTranslatesEveryMessageSoundly)
{
    const PoFile pot = ReadPo(SourceDir() + "/po/Kalvano.pot");
    ASSERT_TRUE(pot.ok);
    ASSERT_FALSE(pot.entries.empty());
    for (const char* code : kLanguages)
    {
        SCOPED_TRACE(code);
        const PoFile po = ReadPo(SourceDir() + "/po/" + code + ".po");
        ASSERT_TRUE(po.ok) << "po/" << code << ".po missing or unreadable";
        // The header must name the file's own language code, so a catalogue copied under the wrong
        // name fails.
        EXPECT_NE(po.header.find(std::string("Language: ") + code + "\n"), std::string::npos);
        EXPECT_NE(po.header.find("charset=UTF-8"), std::string::npos);
        EXPECT_NE(po.header.find("Plural-Forms: nplurals="), std::string::npos);

        // A later duplicate msgid overwrites an earlier one.
        std::map<std::string, const PoEntry*> byId;
        for (const auto& e : po.entries)
        {
            byId[e.msgid] = &e;
            // Fuzzy entries count as failures even when their text is sound.
            EXPECT_FALSE(e.fuzzy) << "fuzzy: " << e.msgid;
        }
        for (const auto& t : pot.entries)
        {
            const auto it = byId.find(t.msgid);
            if (it == byId.end())
            {
                ADD_FAILURE() << "missing: " << t.msgid;
                // ADD_FAILURE does not stop the test, so the remaining ids are still checked.
                continue;
            }
            const auto problems = Problems(t.msgid, it->second->msgstr);
            EXPECT_TRUE(problems.empty()) << t.msgid << " -> " << it->second->msgstr << ": " << Join(problems);
        }
    }
}

// The toolkit texts for ro and pt come from the project's own wxstd catalogues. The listed ids are
// button and dialog texts that must be present, and every entry must pass the same checks as the
// program's texts.
TEST(Catalogues, ToolkitTextsForRomanianAndPortugueseAreSound)
{
    for (const char* code : {"ro", "pt"})
    {
        SCOPED_TRACE(code);
        const PoFile po = ReadPo(SourceDir() + "/po/wxstd/" + code + ".po");
        ASSERT_TRUE(po.ok);
        EXPECT_NE(po.header.find(std::string("Language: ") + code + "\n"), std::string::npos);
        const auto ids = MsgIds(po);
        for (const char* id : {"OK",
                               "&OK",
                               "Cancel",
                               "&Cancel",
                               "Yes",
                               "&Yes",
                               "No",
                               "&No",
                               "Close",
                               "&Close",
                               "Help",
                               "&Help",
                               "Error",
                               "Warning",
                               "Information",
                               "Question",
                               "Elapsed time:",
                               "Estimated time:",
                               "Remaining time:",
                               "Unknown",
                               "Skip",
                               "&Skip",
                               "Abort",
                               "&Abort"})
            EXPECT_TRUE(ids.count(id)) << "missing: " << id;
        for (const auto& e : po.entries)
        {
            EXPECT_FALSE(e.fuzzy) << e.msgid;
            const auto problems = Problems(e.msgid, e.msgstr);
            EXPECT_TRUE(problems.empty()) << e.msgid << " -> " << e.msgstr << ": " << Join(problems);
        }
    }
}

TEST(Catalogues, CompiledFrenchCatalogueTranslatesAtRunTime)
{
    const PoFile fr = ReadPo(SourceDir() + "/po/fr.po");
    ASSERT_TRUE(fr.ok);
    LoadedTranslations trans(wxLANGUAGE_FRENCH);
    // The German msgid language tells wxWidgets that the msgids are German, so the French
    // catalogue is used rather than skipped.
    ASSERT_TRUE(trans->AddCatalog("Kalvano", wxLANGUAGE_GERMAN)) << "no fr/Kalvano.mo below " << LangDir();
    EXPECT_EQ(_("Datei"), wxString::FromUTF8(TranslationIn(fr, "Datei")));
    // Guards against a translation that is identical to the German source.
    EXPECT_NE(_("Datei"), "Datei");
    const std::string tage = TranslationIn(fr, "[Tage]");
    // The size above 2 makes substr safe: "[ab]" has size 4, and substr(1, 2) gives "ab", the text
    // between the brackets.
    ASSERT_GT(tage.size(), 2u);
    EXPECT_EQ(VeGetBracketedTranslation("[Tage]"), wxString::FromUTF8(tage.substr(1, tage.size() - 2)));

    // Loads the toolkit's standard catalogue next to the program's own, for the French language.
    ASSERT_TRUE(trans->AddStdCatalog());
    EXPECT_NE(wxGetTranslation("Cancel"), "Cancel");
}

TEST(Catalogues, OwnToolkitCataloguesAreFoundForRomanianAndPortuguese)
{
    const struct
    {
        wxLanguage language;
        const char* code;
    } langs[] = {{wxLANGUAGE_ROMANIAN, "ro"}, {wxLANGUAGE_PORTUGUESE, "pt"}};
    for (const auto& l : langs)
    {
        SCOPED_TRACE(l.code);
        const PoFile po = ReadPo(SourceDir() + "/po/wxstd/" + l.code + ".po");
        ASSERT_TRUE(po.ok);
        LoadedTranslations trans(l.language);
        ASSERT_TRUE(trans->AddStdCatalog());
        // The runtime text must match this repository's wxstd .po, which shows that the project's
        // catalogue was the one found.
        EXPECT_EQ(wxGetTranslation("Cancel"), wxString::FromUTF8(TranslationIn(po, "Cancel")));
        // The program catalogue must still load after the standard one.
        ASSERT_TRUE(trans->AddCatalog("Kalvano", wxLANGUAGE_GERMAN));
        EXPECT_NE(_("Datei"), "Datei");
    }
}
