/*
 * Checks that unit texts, choice lists and the bracket and prefix helpers use a message catalogue
 * loaded at run time. MoFile builds a GNU .mo file in memory; the Katalog fixture writes it under
 * "fr" in a temporary folder, installs a new wxTranslations and adds the catalogue.
 * Einheit::InitTexte and KestrelSimChoices::Init have to run after Laden for the translations to
 * reach their tables, and TearDown runs them again once the catalogue is gone. TakeAssertions
 * drains the failed assertions so each test can check how many fired and what they said.
 */
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include "components/vearraystring.h"
#include "components/vetranslate.h"
#include "simulation/datasimulation.h"
#include "simulation/datawert.h"
#include "testsupport.h"

namespace
{
// A compiled message catalogue (GNU .mo) holding the given UTF-8 pairs.
std::string MoFile(std::map<std::string, std::string> paare)
{
    // The empty original is the catalogue header; its charset line makes the texts read as UTF-8,
    // and std::map keeps the originals sorted as the format requires.
    paare[""] = "Content-Type: text/plain; charset=UTF-8\n";
    const uint32_t n = uint32_t(paare.size());
    // The header is seven 32-bit words (28 bytes), and each table entry holds a length and an
    // offset (8 bytes); with n = 3, tabTrans is 52 and the texts start at 76.
    const uint32_t tabOrig = 28, tabTrans = tabOrig + 8 * n;
    uint32_t daten = tabTrans + 8 * n;
    std::string kopf, tabellen, texte;
    auto u32 = [](std::string& s, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    // Magic number, revision 0, count, both table offsets, a hash table size of 0 and its offset.
    u32(kopf, 0x950412de);
    u32(kopf, 0);
    u32(kopf, n);
    u32(kopf, tabOrig);
    u32(kopf, tabTrans);
    u32(kopf, 0);
    u32(kopf, daten);
    std::string orig, trans;
    for (const auto& p : paare)
    {
        // Lengths leave out the terminating zero added just after each text.
        u32(orig, uint32_t(p.first.size()));
        u32(orig, daten + uint32_t(texte.size()));
        texte += p.first + '\0';
    }
    for (const auto& p : paare)
    {
        u32(trans, uint32_t(p.second.size()));
        u32(trans, daten + uint32_t(texte.size()));
        texte += p.second + '\0';
    }
    return kopf + orig + trans + texte;
}

// Loads a French catalogue made of `paare` as the program's translations for one test.
class Katalog : public testing::Test
{
protected:
    void Laden(const std::map<std::string, std::string>& paare)
    {
        ASSERT_TRUE(wxFileName::Mkdir(m_dir.File("fr"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        WriteFileBytes(m_dir.File("fr/kalvanotest.mo"), MoFile(paare));
        // wxTranslations::Set takes ownership, so the object is not deleted here.
        auto* trans = new wxTranslations;
        wxTranslations::Set(trans);
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(m_dir.Path());
        trans->SetLanguage("fr");
        ASSERT_TRUE(trans->AddCatalog("kalvanotest", wxLANGUAGE_GERMAN));
    }
    void TearDown() override
    {
        wxTranslations::Set(nullptr);
        Einheit::InitTexte(); // leave untranslated tables behind
        KestrelSimChoices::Init();
    }

    TempDir m_dir;
};
} // namespace

TEST_F(Katalog, UnitTextsAreTranslatedWithoutBrackets)
{
    Laden({{"[°C]", "[°C fr]"},
           {"[kWh]", "(kWh)"}, // broken brackets
           {"[hh:mm:ss]", "[hh:mm:ss fr]"},
           {"[Sek]", "[s]"},
           {"Normal", "Normale"},
           {"Ein", "Marche"}});
    Einheit::InitTexte();
    // Only the broken "(kWh)" entry raises an assertion.
    auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].msg.find("(kWh)"), std::string::npos);

    EXPECT_EQ(Einheit(1).GetTextEh(), VeU8("°C fr"));
    // The rejected translation falls back to the untranslated text without its brackets.
    EXPECT_EQ(Einheit(11).GetTextEh(), "kWh");
    EXPECT_EQ(Einheit(3).GetTextEh(), "l/h"); // no entry: itself
    EXPECT_EQ(Einheit(0).GetTextEh(), "");

    const Wert dauer(3725, Einheit(4), WertRange{0, 86399});
    // Duration forms keep their brackets; only the unit list is shown without them.
    EXPECT_EQ(dauer.GetTextZahlEh(), "01:02:05 [hh:mm:ss fr]");
    EXPECT_EQ(Wert(45, Einheit(4), WertRange{0, 59}).GetTextEh(), "s");

    // 215 shows as 21.5, and the mode 1 in the bits from 16 up shows as the translated "Normale".
    const Wert ras(215 | (1 << 16), Einheit(46));
    EXPECT_EQ(ras.GetTextZahlEh(), VeU8("21.5 °C fr / Normale"));
    EXPECT_EQ(WertAusEin::GetText(1), "Marche");
}

TEST_F(Katalog, ChoiceListsUseTheTranslations)
{
    // "Vulcor" is given a translation on purpose, to show that model names ignore it.
    Laden({{"[°C (RAS)]", "[°C (sonde)]"}, {"[Normal]", "[Normale]"}, {"Nein / Ja", "Non / Oui"}, {"Vulcor", "X"}});
    Einheit::InitTexte();
    KestrelSimChoices::Init();
    EXPECT_EQ(KestrelSimChoices::Einheiten()[5], VeU8("°C (sonde)"));
    EXPECT_EQ(KestrelSimEinheit(5).GetText(), VeU8("[°C (sonde)]"));
    EXPECT_EQ(KestrelSimChoices::RasModi()[1], "Normale");
    EXPECT_EQ(KestrelSimChoices::ZweiZustaende()[1], "Non / Oui");
    EXPECT_EQ(KestrelSimChoices::Modelle()[0], "Vulcor"); // model names stay
}

TEST_F(Katalog, BracketedAndPrefixedTranslations)
{
    Laden({{"Pumpe1", "STR12:Pumpe"}, {"Pumpe2", "Pompe"}, {"[x]", "[]"}});
    // The "STR12:" prefix is cut off the translation.
    EXPECT_EQ(VeGetPrefixedTranslation("Pumpe1"), "Pumpe");
    EXPECT_TRUE(TakeAssertions().empty());
    // A translation without a prefix gives an empty text and one assertion.
    EXPECT_EQ(VeGetPrefixedTranslation("Pumpe2"), "");
    auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].cond.find("!resultStr.IsEmpty()"), std::string::npos);

    EXPECT_EQ(VeGetBracketedTranslation("[x]"), ""); // translation too short
    EXPECT_EQ(TakeAssertions().size(), 1u);

    const wxString texte[] = {"Pumpe1", "[%]", "Pumpe2"};
    const VeArrayString prefixed(1, texte, TRANSLATE_PREFIXED);
    EXPECT_EQ(prefixed[0], "Pumpe");
    const VeArrayString bracketed(1, texte + 1, TRANSLATE_BRACKETED);
    EXPECT_EQ(bracketed[0], "%");
    const VeArrayString plain(1, texte + 2, 7);
    EXPECT_EQ(plain[0], "Pompe");
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST(BracketedText, WithoutCatalogue)
{
    EXPECT_EQ(VeGetBracketedTranslation(VeU8("[°C]")), VeU8("°C"));
    EXPECT_EQ(VeGetBracketedTranslation("[%]"), "%");
    EXPECT_EQ(VeGetBracketedTranslation(""), "");
    EXPECT_EQ(VeExtractBracketedText("[]", '[', ']'), "");
    EXPECT_EQ(VeExtractBracketedText("[ab]", '[', ']'), "ab");
    EXPECT_TRUE(TakeAssertions().empty());

    EXPECT_EQ(VeExtractBracketedText("x", '[', ']'), "");
    // A wrong opening bracket still yields the inner text, but it raises an assertion.
    EXPECT_EQ(VeExtractBracketedText("(ab]", '[', ']'), "ab");
    EXPECT_EQ(VeGetBracketedTranslation("ab"), "");
    const auto asserts = TakeAssertions();
    // One assertion each for "x", "(ab]" and "ab", in that order.
    ASSERT_EQ(asserts.size(), 3u);
    EXPECT_NE(asserts[0].cond.find("str.Length() >= 2 && str[0] == beg && str.Last() == end"), std::string::npos);
    EXPECT_NE(asserts[0].msg.find("The text 'x' has no valid brackets"), std::string::npos);
}
