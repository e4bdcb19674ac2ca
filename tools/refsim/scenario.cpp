/*
 * Reads a simulator scenario from a function-data file. ReadDataPart loads the whole file and
 * returns the text after the first CR LF "DATA" CR LF marker. ParseScenario reads that text line
 * by line as key = value pairs into a Scenario, whose fields keep their defaults when a key is
 * absent. Blank lines, lines starting with '#', lines without '=' and unknown keys are skipped.
 */
#include "scenario.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
std::string Trim(const std::string& s)
{
    // Only space, tab and CR count as whitespace, so CR from CR LF lines is removed. For example "
    // ab \r" gives a=2, b=3 and substr(2, 2) = "ab".
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return std::string();
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

int Number(const std::string& s)
{
    // Base 0 lets strtol take "0x10" as 16 and "010" as octal 8. Text that is not a number yields
    // 0, and the long result is narrowed to int.
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 0)); // 0x.. allowed
}
} // namespace

Scenario ParseScenario(const std::string& text)
{
    Scenario sc;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        // The line is split at the first '=', so a value such as a title may itself contain '='.
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "startup")
        {
            // Empty entries between commas are dropped and each code is narrowed to int8_t, so "1,
            // ,0x7F" gives {1, 127}. A repeated startup key appends rather than replaces.
            std::istringstream codes(value);
            std::string code;
            while (std::getline(codes, code, ','))
                if (!Trim(code).empty())
                    sc.startupCodes.push_back(static_cast<int8_t>(Number(Trim(code))));
        }
        else if (key == "startup_terminator")
            sc.startupTerminator = Number(value) != 0;
        else if (key == "pipe_delay_ms")
            sc.pipeDelayMs = Number(value);
        else if (key == "no_pipe")
            sc.noPipe = Number(value) != 0;
        else if (key == "mute_from")
            sc.muteFrom = Number(value);
        else if (key == "changes_at")
            sc.changesAt = Number(value);
        else if (key == "exit_after_ms")
            sc.exitAfterMs = Number(value);
        else if (key == "ignore_close")
            sc.ignoreClose = Number(value) != 0;
        else if (key == "exit_cpu_ms")
            sc.exitCpuMs = Number(value);
        else if (key == "status_length")
            sc.statusLength = Number(value);
        else if (key == "short_replies")
            sc.shortReplies = Number(value) != 0;
        else if (key == "partial_from")
            sc.partialFrom = Number(value);
        else if (key == "huge_from")
            sc.hugeFrom = Number(value);
        else if (key == "huge_length")
            sc.hugeLength = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
        else if (key == "oversize_from")
            sc.oversizeFrom = Number(value);
        else if (key == "cut_from")
            sc.cutFrom = Number(value);
        else if (key == "sigkill_from")
            sc.sigkillFrom = Number(value);
        else if (key == "listen_as_uid")
            sc.listenAsUid = Number(value);
        else if (key == "log")
            sc.log = Number(value) != 0;
        else if (key == "log_times")
            sc.logTimes = Number(value) != 0;
        else if (key == "outdoor")
            sc.outdoorTenths = Number(value);
        else if (key == "clock")
            sc.clockMinutes = Number(value);
        else if (key == "title")
            sc.title = value;
        else if (key == "items")
            sc.items = Number(value);
        else if (key == "changing")
            sc.changing = Number(value) != 0;
        else if (key == "row_kinds")
            sc.rowKinds = Number(value) != 0;
    }
    // For every other repeated key, the later line wins.
    return sc;
}

bool ReadDataPart(const std::string& path, std::string& data)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in)
        return false;
    // Binary mode keeps CR LF intact, so the marker can be matched exactly.
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "\r\nDATA\r\n";
    const auto pos = all.find(marker);
    // Only the first marker counts. With its 8 bytes, the data must start at byte 258 or earlier,
    // so the marker may begin no later than offset 250.
    if (pos == std::string::npos || pos + marker.size() > 256 + 2)
        return false;
    // A file that ends right after the marker gives empty data and still returns true.
    data = all.substr(pos + marker.size());
    return true;
}
