#include "alvordatdatei/datheader.h"

#include <wx/file.h>

#include "alvordatdatei/devid.h"
#include "components/vetranslate.h"

namespace
{
const char kMagic[] = "VELUNARIA_REGELSYSTEME_DAT_FILE";
constexpr size_t kLabelLength = 13;

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return int(c.GetValue() - '0');
    if (c >= 'a' && c <= 'z')
        return int(c.GetValue() - 'a') + 10;
    if (c >= 'A' && c <= 'Z')
        return int(c.GetValue() - 'A') + 10;
    return 99;
}

// An unsigned number that must fill the text: leading blanks, an optional
// sign (minus negates modulo 2^32), in base 16 an optional 0x. Like the C
// library's conversion, `out` keeps the digits read so far even on failure,
// so the line layout can follow a version such as "5x".
bool ConvertNumber(const wxString& text, int base, int32_t& out)
{
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // "0x" without a hex digit behind it reads as the digit 0 followed by junk.
    if (base == 16 && i + 2 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2]) < 16)
        i += 2;

    uint64_t value = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (; i < n; ++i)
    {
        const int d = DigitValue(text[i]);
        if (d >= base)
            break;
        anyDigit = true;
        value = value * uint64_t(base) + uint64_t(d);
        if (value > 0xFFFFFFFFull)
        {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    uint32_t v = uint32_t(value);
    if (negative)
        v = uint32_t(0u - v);
    out = int32_t(v);
    return anyDigit && !overflow && i == n;
}

class LineReader
{
public:
    explicit LineReader(wxString text) : m_text(std::move(text)) {}

    wxString Take()
    {
        const size_t cr = m_text.find('\r');
        wxString line = cr == wxString::npos ? m_text : m_text.substr(0, cr);
        // The line and the two characters behind it (CR LF) go; a lone CR
        // therefore eats the first character of the next line.
        const size_t drop = std::min(m_text.length(), line.length() + 2);
        m_text.erase(0, drop);
        return line;
    }

    wxString TakeValue()
    {
        const wxString line = Take();
        return line.length() > kLabelLength ? line.substr(kLabelLength) : wxString();
    }

private:
    wxString m_text;
};
} // namespace

void DatHeader::Reset()
{
    m_Version = 0;
    m_Device = DevKein;
    m_Model = 0;
    m_CanNode = 0;
    m_InfoText1.clear();
    m_InfoText2 = "B0.00";
    m_InfoText3.clear();
    m_InfoNumber1 = 0;
    m_InfoNumber2 = 0;
    m_EepromSize = GetEepromSize(m_Device);
}

bool DatHeader::Read(wxFile& file, wxString& errorText)
{
    unsigned char buffer[HeaderSize];
    size_t count = 0;
    while (count < HeaderSize)
    {
        const ssize_t got = file.Read(buffer + count, HeaderSize - count);
        if (got <= 0)
            break;
        count += size_t(got);
    }
    return ReadBytes(buffer, count, errorText);
}

bool DatHeader::ReadBytes(const unsigned char* data, size_t count, wxString& errorText)
{
    Reset();
    bool faulty = count < HeaderSize;
    if (count > HeaderSize)
        count = HeaderSize;

    std::wstring text;
    text.reserve(count);
    for (size_t i = 0; i < count && data[i] != 0; ++i)
        text.push_back(wchar_t(data[i])); // ISO-8859-1 maps byte to code point
    LineReader lines{wxString(text)};

    const wxString unsupported = _("Das Dateiformat wird nicht unterstützt.\n");

    if (lines.Take() != kMagic)
    {
        errorText += unsupported;
        return false;
    }

    auto number = [&](int base, int32_t& out) {
        const wxString value = lines.TakeValue();
        if (!faulty && !ConvertNumber(value, base, out))
            faulty = true;
    };

    number(10, m_Version);
    if (!faulty && (m_Version < 4 || m_Version > 6))
    {
        errorText += unsupported;
        return false;
    }

    number(16, m_Device);
    if (m_Version >= 5)
        number(16, m_Model);
    if (m_Version >= 6)
        number(10, m_CanNode);

    m_InfoText1 = lines.TakeValue();
    m_InfoText2 = lines.TakeValue();
    m_InfoText3 = lines.TakeValue();

    number(16, m_InfoNumber1);
    if (m_Version >= 6)
        number(16, m_InfoNumber2);
    number(16, m_EepromSize);

    lines.Take();
    if (!faulty && lines.Take() == "DATA")
        return true;

    errorText += _("Der Dateikopf ist fehlerhaft. Die Datei ist beschädigt oder das Dateiformat wird nicht "
                   "unterstützt.\n");
    return false;
}
