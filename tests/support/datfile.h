#pragma once

#include <string>

// Builds the bytes of a function-data file from its header fields, so test
// fixtures say what they contain instead of being opaque binaries.
struct DatFileSpec
{
    std::string magic = "VELUNARIA_REGELSYSTEME_DAT_FILE";
    std::string version = "6";
    std::string device = "87";
    std::string model = "0";
    std::string canNode = "0";
    std::string info1 = "Heizung";
    std::string info2 = "B1.07";
    std::string info3 = "";
    std::string infoNumber1 = "0";
    std::string infoNumber2 = "0";
    std::string eeprom = "FFF00";
    std::string skipped = "";
    std::string last = "DATA";
    // Which value lines the header carries; follows `version` unless set.
    int layout = 0;
    std::string lineEnd = "\r\n";
    std::string data;      // the data part after "DATA"
    size_t padTo = 256;    // total size at least this, filled with `padChar`
    char padChar = char(0xAA);
};

inline std::string BuildDatFile(const DatFileSpec& s)
{
    const int layout = s.layout ? s.layout : std::atoi(s.version.c_str());
    auto line = [&](const std::string& label, const std::string& value) {
        std::string l = label;
        l.resize(13, ' ');
        return l + value + s.lineEnd;
    };
    std::string out = s.magic + s.lineEnd;
    out += line("Version:", s.version);
    out += line("Geraet:", s.device);
    if (layout >= 5)
        out += line("Modell:", s.model);
    if (layout >= 6)
        out += line("CAN-Knoten:", s.canNode);
    out += line("Text1:", s.info1);
    out += line("Text2:", s.info2);
    out += line("Text3:", s.info3);
    out += line("Info1:", s.infoNumber1);
    if (layout >= 6)
        out += line("Info2:", s.infoNumber2);
    out += line("EEPROM:", s.eeprom);
    out += s.skipped + s.lineEnd;
    out += s.last + s.lineEnd;
    out += s.data;
    if (out.size() < s.padTo)
        out.append(s.padTo - out.size(), s.padChar);
    return out;
}
