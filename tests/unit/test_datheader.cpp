/*
 * Checks how DatHeader::ReadBytes parses the fixed-size header of a data file. The header bytes
 * come from BuildDatFile, built from a DatFileSpec whose default values read back without error;
 * each test changes one or a few fields or edits the built bytes. Read wraps one ReadBytes call
 * into a Result holding the success flag, the error text and the filled header. Every refused
 * input must end in exactly one of two messages: kUnsupported when the magic or the version is
 * refused, kFaulty when the layout or a number cannot be read.
 */
#include <gtest/gtest.h>

#include "alvordatdatei/datheader.h"
#include "alvordatdatei/devid.h"
#include "datfile.h"
#include "testsupport.h"

namespace
{
const char* const kUnsupported = "Das Dateiformat wird nicht unterstützt.\n";
// Covers short files too: a valid header cut to 255 bytes gets this message, while an empty file
// gets kUnsupported, so the magic is judged before the length.
const char* const kFaulty =
    "Der Dateikopf ist fehlerhaft. Die Datei ist beschädigt oder das Dateiformat wird nicht unterstützt.\n";

// Keeps the return value, the error text and the header from one call together, so each case can
// be checked after a single read.
struct Result
{
    bool ok;
    wxString error;
    DatHeader header;
};

// The error starts empty, so after the call it holds only the text ReadBytes appended.
Result Read(const std::string& bytes)
{
    Result r;
    r.ok = r.header.ReadBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), r.error);
    return r;
}

// Lets a case table give its variant as a lambda without captures, which converts to this function
// pointer.
DatFileSpec With(void (*change)(DatFileSpec&))
{
    DatFileSpec s;
    change(s);
    return s;
}
} // namespace

TEST(DatHeader, ReadsEveryFieldOfAVersion6Header)
{
    DatFileSpec s;
    s.device = "0x88";
    s.model = "1";
    s.canNode = "17";
    s.info1 = std::string("Anlage S\xFC") + "d"; // ISO-8859-1
    s.info3 = "";
    // Shows that leading blanks and a 0x prefix are allowed: 0x1F is 31.
    s.infoNumber1 = "  0x1F";
    // The digits are read as an unsigned 32-bit value and then negated, so "-1" becomes
    // 0xFFFFFFFF, which is -1 as int32.
    s.infoNumber2 = "-1";
    // The EEPROM line is hexadecimal even without a prefix: "14000" gives 0x14000, which is 81920.
    s.eeprom = "14000";
    const Result r = Read(BuildDatFile(s));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.header.m_Version, 6);
    EXPECT_EQ(r.header.m_Device, DevHeron);
    EXPECT_EQ(r.header.m_Model, 1);
    EXPECT_EQ(r.header.m_CanNode, 17);
    EXPECT_EQ(r.header.m_InfoText1, wxString::FromUTF8("Anlage Süd"));
    // Nothing sets info2, so this value is the spec's default text.
    EXPECT_EQ(r.header.m_InfoText2, "B1.07");
    EXPECT_EQ(r.header.m_InfoText3, "");
    EXPECT_EQ(r.header.m_InfoNumber1, 0x1F);
    EXPECT_EQ(r.header.m_InfoNumber2, -1) << "a minus negates modulo 2^32";
    EXPECT_EQ(r.header.m_EepromSize, 0x14000);
}

TEST(DatHeader, Version4OfExactly256BytesHasNoModelAndNoCanNode)
{
    DatFileSpec s;
    s.version = "4";
    // BuildDatFile writes the line set of the version it is given, so model and CAN node never
    // reach the bytes and their fields stay 0.
    s.model = "5";   // not written: layout follows version 4
    s.canNode = "9";
    const std::string bytes = BuildDatFile(s);
    ASSERT_EQ(bytes.size(), 256u);
    const Result r = Read(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.m_Version, 4);
    EXPECT_EQ(r.header.m_Model, 0);
    EXPECT_EQ(r.header.m_CanNode, 0);
}

TEST(DatHeader, BadHeadersGiveTheirMessage)
{
    struct Case
    {
        const char* why;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"255 bytes: faulty, even with a valid header", BuildDatFile(DatFileSpec{}).substr(0, 255), kFaulty},
        {"empty file, wrong magic", "", kUnsupported},
        {"wrong magic", BuildDatFile(With([](DatFileSpec& s) { s.magic = "VELUNARIA_REGELSYSTEME_DAT_FIL"; })),
         kUnsupported},
        {"magic in lower case", BuildDatFile(With([](DatFileSpec& s) { s.magic = "velunaria_regelsysteme_dat_file"; })),
         kUnsupported},
        {"version 7", BuildDatFile(With([](DatFileSpec& s) { s.version = "7"; })), kUnsupported},
        {"version 3", BuildDatFile(With([](DatFileSpec& s) { s.version = "3"; })), kUnsupported},
        {"version -5", BuildDatFile(With([](DatFileSpec& s) { s.version = "-5"; })), kUnsupported},
        {"version 5x: digits then junk", BuildDatFile(With([](DatFileSpec& s) { s.version = "5x"; })), kFaulty},
        {"version without digits", BuildDatFile(With([](DatFileSpec& s) { s.version = ""; })), kFaulty},
        {"device not hexadecimal", BuildDatFile(With([](DatFileSpec& s) { s.device = "8G"; })), kFaulty},
        {"eeprom above 32 bits", BuildDatFile(With([](DatFileSpec& s) { s.eeprom = "100000000"; })), kFaulty},
        {"CAN node hexadecimal in a decimal line", BuildDatFile(With([](DatFileSpec& s) { s.canNode = "1A"; })),
         kFaulty},
        {"trailing blank behind a number", BuildDatFile(With([](DatFileSpec& s) { s.model = "1 "; })), kFaulty},
        {"0x without digits", BuildDatFile(With([](DatFileSpec& s) { s.device = "0x"; })), kFaulty},
        {"last line DATA followed by a blank", BuildDatFile(With([](DatFileSpec& s) { s.last = "DATA "; })), kFaulty},
        {"last line in lower case", BuildDatFile(With([](DatFileSpec& s) { s.last = "data"; })), kFaulty},
        {"lines ended by CR alone lose a character", BuildDatFile(With([](DatFileSpec& s) { s.lineEnd = "\r"; })),
         kFaulty},
        {"NUL inside the header", BuildDatFile(With([](DatFileSpec& s) { s.info2 = std::string("B1", 2) + '\0'; })),
         kFaulty},
        {"header longer than 256 bytes", BuildDatFile(With([](DatFileSpec& s) { s.skipped = std::string(200, 'x'); })),
         kFaulty},
        {"version 5 layout read with a version 6 line count", BuildDatFile(With([](DatFileSpec& s) {
             // The version line says 5, but the builder writes the version 6 line set, so the
             // reader expects a different number of lines and the layout check fails.
             s.version = "5";
             s.layout = 6;
         })),
         kFaulty},
    };
    // Every case is read into a fresh Result, so its error holds that case's message and nothing
    // else.
    for (const Case& c : cases)
    {
        const Result r = Read(c.bytes);
        EXPECT_FALSE(r.ok) << c.why;
        EXPECT_EQ(r.error, wxString::FromUTF8(c.error)) << c.why;
    }
}

TEST(DatHeader, NumbersAcceptBlanksSignsAndHexPrefix)
{
    struct Case
    {
        const char* device;
        int32_t expected;
    } cases[] = {
        {"87", DevKestrel}, {"0x87", DevKestrel}, {"0X87", DevKestrel}, {"  87", DevKestrel},
        {"+87", DevKestrel}, {"-1", -1}, {"FFFFFFFF", -1}, {"0", 0}, {"00000000087", DevKestrel},
    };
    // The device line is hexadecimal, so "87" and "0x87" give the same code; "FFFFFFFF" wraps to
    // -1, and the eleven leading zeros are accepted.
    for (const Case& c : cases)
    {
        DatFileSpec s;
        s.device = c.device;
        const Result r = Read(BuildDatFile(s));
        EXPECT_TRUE(r.ok) << c.device << ": " << r.error;
        EXPECT_EQ(r.header.m_Device, c.expected) << c.device;
    }
}

TEST(DatHeader, ShortLabelGivesEmptyValue)
{
    DatFileSpec s;
    std::string bytes = BuildDatFile(s);
    // A text line shorter than its label reads as an empty text.
    const std::string from = "Text1:       Heizung\r\n";
    // "Text1" without its colon is shorter than the label "Text1:" plus its padding, which the
    // reader takes as an empty text.
    bytes.replace(bytes.find(from), from.size(), "Text1\r\n");
    // Appends 15 filler bytes (22 for the original line minus 7 for the short one), so the file
    // keeps its original length.
    bytes.append(from.size() - 7, char(0xAA));
    Result r = Read(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.m_InfoText1, "");

    // A number line shorter than its label has no digits: faulty.
    bytes = BuildDatFile(s);
    const std::string eeprom = "EEPROM:      FFF00\r\n";
    // An EEPROM line that ends after its label has no digits, and a number without digits fails
    // the whole header.
    bytes.replace(bytes.find(eeprom), eeprom.size(), "EEPROM\r\n");
    r = Read(bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, wxString::FromUTF8(kFaulty));
}

TEST(DatHeader, ErrorTextIsAppendedNotReplaced)
{
    wxString error = "before\n";
    DatHeader h;
    const std::string bytes = "nonsense";
    // "nonsense" is only 8 bytes long, yet it gets the unsupported message because its magic is
    // checked first.
    EXPECT_FALSE(h.ReadBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error));
    EXPECT_EQ(error, wxString("before\n") + wxString::FromUTF8(kUnsupported));
}

TEST(DatHeader, AnyBytesGiveHeaderOrMessage)
{
    // Cheap stand-in for a fuzzer: mutate a valid file byte by byte.
    const std::string good = BuildDatFile(DatFileSpec{});
    // Covers every third position from 0 to 255, which is 86 positions, each with 7 values: 602
    // reads in all.
    for (size_t pos = 0; pos < 256; pos += 3)
        for (int v : {0x00, 0x0D, 0x0A, 0xFF, int('0'), int('x'), int('-')})
        {
            std::string bytes = good;
            bytes[pos] = char(v);
            const Result r = Read(bytes);
            if (!r.ok)
            {
                EXPECT_TRUE(r.error == wxString::FromUTF8(kFaulty) || r.error == wxString::FromUTF8(kUnsupported))
                    << pos << " " << v;
            }
        }
    // Clears assertions that mutated device codes may raise during the loop, so they do not affect
    // later tests.
    TakeAssertions(); // a mutated device code may have no EEPROM size; not the point here
}
