/*
 * Parses gettext PO files into entries of msgid, msgstr and flags for the catalogue tests. ReadPo
 * walks the file line by line and lets Unquote decode each quoted string into whichever string
 * `target` points at, so continuation lines extend the string their keyword started. A `finish`
 * step keeps an entry only once both its msgid and its msgstr have been seen, and sends the empty
 * msgid to `header`. MsgIds reduces a parsed file to its set of ids. SourceDir returns the
 * build-time constant KALVANO_SOURCE_DIR.
 */
#pragma once

// A reader of the catalogues' PO files, for the tests that check them.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

struct PoEntry
{
    std::string msgid;
    std::string msgstr;
    bool fuzzy = false;
    // Searching for " c-format" with its leading space keeps "no-c-format" from matching, because
    // a hyphen stands before its "c".
    bool cFormat = false;
};

struct PoFile
{
    // Set only after the whole file has been read; an early return on bad syntax leaves it false,
    // with the entries gathered up to that point.
    bool ok = false;
    std::string header; // msgstr of the empty msgid
    std::vector<PoEntry> entries;
};

// The contents of one quoted PO string, C escapes resolved. Returns false on a malformed line.
inline bool Unquote(const std::string& line, std::string& out)
{
    // Escaped quotes lie between the first and the last quote, so they stay inside the range. A
    // line with a single quote gives end == beg and fails.
    const size_t beg = line.find('"'), end = line.rfind('"');
    if (beg == std::string::npos || end <= beg)
        return false;
    // Appends to `out` rather than replacing it; this is how continuation lines join their string.
    for (size_t i = beg + 1; i < end; ++i)
    {
        char c = line[i];
        if (c != '\\')
        {
            out += c;
            continue;
        }
        // A backslash just before the closing quote has nothing to escape.
        if (++i >= end)
            return false;
        c = line[i];
        switch (c)
        {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out += c;
            break;
        default:
            // Any other escape letter, x included, makes the line malformed.
            if (c < '0' || c > '7')
                return false;
            int v = 0;
            for (int n = 0; n < 3 && i < end && line[i] >= '0' && line[i] <= '7'; ++n, ++i)
                v = v * 8 + (line[i] - '0');
            // The loop has already moved past the last digit, and the outer ++i will move again.
            // For "\101", v = 1*64 + 0*8 + 1 = 65, which is 'A'.
            --i;
            out += char(v);
        }
    }
    return true;
}

// Reads msgid/msgstr pairs with their flags; obsolete (#~) entries and plural forms are not used
// by the program and are skipped.
inline PoFile ReadPo(const std::string& path)
{
    PoFile po;
    std::ifstream in(std::filesystem::u8path(path));
    if (!in)
        return po;
    PoEntry cur;
    std::string* target = nullptr;
    std::string ignored;
    bool haveId = false, haveStr = false;
    auto finish = [&]
    {
        if (haveId && haveStr)
        {
            if (cur.msgid.empty())
                po.header = cur.msgstr;
            else
                po.entries.push_back(cur);
        }
        cur = PoEntry();
        target = nullptr;
        haveId = haveStr = false;
    };
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A flag line after a msgstr starts the next entry, so flags belong to the entry that
        // follows them. rfind(x, 0) == 0 is a prefix test.
        if (line.rfind("#,", 0) == 0)
        {
            if (haveStr)
                finish();
            cur.fuzzy |= line.find("fuzzy") != std::string::npos;
            cur.cFormat |= line.find(" c-format") != std::string::npos;
        }
        else if (line.rfind("msgid ", 0) == 0)
        {
            if (haveStr)
                finish();
            haveId = true;
            target = &cur.msgid;
            if (!Unquote(line, *target))
                return po;
        }
        else if (line.rfind("msgstr ", 0) == 0 || line.rfind("msgstr[0] ", 0) == 0)
        {
            haveStr = true;
            target = &cur.msgstr;
            if (!Unquote(line, *target))
                return po;
        }
        else if (!line.empty() && line[0] == '"')
        {
            if (!target || !Unquote(line, *target))
                return po;
        }
        else if (line.rfind("msgctxt ", 0) == 0 || line.rfind("msgid_plural", 0) == 0 || line.rfind("msgstr[", 0) == 0)
        {
            // Contexts and further plural forms are not used by the program.
            if (line.rfind("msgctxt ", 0) == 0 && haveStr)
                finish();
            ignored.clear();
            target = &ignored;
            Unquote(line, ignored);
        }
        else if (line.empty() || line[0] == '#')
        {
            if (haveStr)
                finish();
        }
        else
            return po; // not PO syntax
    }
    // Keeps the last entry when the file has no trailing blank line.
    finish();
    po.ok = true;
    return po;
}

// Duplicate msgids collapse into one.
inline std::set<std::string> MsgIds(const PoFile& po)
{
    std::set<std::string> ids;
    for (const auto& e : po.entries)
        ids.insert(e.msgid);
    return ids;
}

inline std::string SourceDir()
{
    return KALVANO_SOURCE_DIR;
}
