/*
 * Reads the install location from INI-style entry files, machine-wide first and then the user's.
 * ReadInstallLocation takes each file's top-level InstallLocation value through ReadTopLevelValue,
 * expands $VAR references with ExpandEnvironmentText, and stops at the first non-empty result.
 */
#include "platform/installlocation.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform
{
namespace
{
std::string Trim(const std::string& s)
{
    // A whitespace-only line gives npos and so an empty string; "  a b \r" gives first 2, last 4
    // and substr(2, 3) = "a b".
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool IsNameChar(char c, bool first)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Digits count only after the first character, so in "$1X" the name is empty and the text
    // stays as written.
    return std::isalpha(u) || c == '_' || (!first && std::isdigit(u));
}

std::string ReadTopLevelValue(const std::string& file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    bool firstLine = true;
    while (std::getline(in, line))
    {
        if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0) // a UTF-8 byte-order mark
            line.erase(0, 3);
        firstLine = false;
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[')
            break; // the top level ends at the first section
        const auto eq = line.find('=');
        // Only the first matching key counts, and a line without '=' is ignored; "InstallLocation
        // = /opt/x" yields "/opt/x", and later '=' signs stay in the value.
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == key)
            return Trim(line.substr(eq + 1));
    }
    return std::string();
}
} // namespace

std::vector<std::string> InstallEntryFiles()
{
    std::vector<std::string> files{"/etc/opt/Torvik-Simulator_is1.ini"};
    const char* home = std::getenv("HOME");
    if (home && home[0])
        files.push_back(std::string(home) + "/.config/Torvik-Simulator_is1.ini");
    return files;
}

std::string ReadInstallLocation(const std::vector<std::string>& files)
{
    for (const std::string& file : files)
    {
        // Expansion comes before the emptiness test, so "$X" with X set to empty falls through to
        // the next file.
        const std::string value = ExpandEnvironmentText(ReadTopLevelValue(file, "InstallLocation"));
        if (!value.empty())
            return value;
    }
    return std::string();
}

std::string ExpandEnvironmentText(const std::string& text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '$')
        {
            out += text[i++];
            continue;
        }
        std::size_t nameStart = i + 1;
        std::size_t nameEnd = nameStart;
        std::size_t after = nameStart;
        // ${NAME} takes any characters up to the first '}'; without a closing brace the rest of
        // the text is copied unchanged.
        if (nameStart < text.size() && text[nameStart] == '{')
        {
            const auto close = text.find('}', nameStart + 1);
            if (close == std::string::npos)
            {
                out += text.substr(i);
                break;
            }
            nameStart += 1;
            nameEnd = close;
            after = close + 1;
        }
        else
        {
            // A bare $NAME takes the longest run of name characters: "$HOME/x" reads HOME and
            // resumes at '/'.
            while (nameEnd < text.size() && IsNameChar(text[nameEnd], nameEnd == nameStart))
                ++nameEnd;
            after = nameEnd;
        }
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        // An empty name ("$" at the end, "${}", "$-") or an unset variable copies the text from
        // '$' to `after`, so "${NOPE}" stays "${NOPE}".
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value)
            out += value;
        else
            out += text.substr(i, after - i);
        i = after;
    }
    return out;
}

const char* ExecutableSuffix()
{
    return "";
}
} // namespace platform
