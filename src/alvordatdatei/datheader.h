#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

class wxFile;

// The text header of a function-data file.
class DatHeader
{
public:
    DatHeader() { Reset(); }
    virtual ~DatHeader() = default;

    void Reset();

    // Reads the header of a file positioned at its start. On failure one
    // message is appended to errorText (never cleared here).
    bool Read(wxFile& file, wxString& errorText);

    // The same on bytes already read: `count` bytes of `data`, and whether all
    // 256 header bytes were there. Kept separate so any byte sequence can be checked.
    bool ReadBytes(const unsigned char* data, std::size_t count, wxString& errorText);

    static int32_t GetEepromSize(int32_t devId);

    static constexpr std::size_t HeaderSize = 256;

    int32_t m_Version;
    int32_t m_Device;
    int32_t m_Model;
    int32_t m_CanNode;
    wxString m_InfoText1;
    wxString m_InfoText2;
    wxString m_InfoText3;
    int32_t m_InfoNumber1;
    int32_t m_InfoNumber2;
    int32_t m_EepromSize;
};
