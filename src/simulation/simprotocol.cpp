/*
 * Encodes and decodes the byte messages exchanged with a device simulator. SimByteReader walks a
 * reply with a sticky failure flag: once a read would pass the end, every later read fails, so
 * decoders read a whole record and check Ok once. SimByteWriter appends bytes, little-endian
 * integers and length-prefixed text. Each decoder mirrors its encoder field by field. Value and
 * changed-value records have no self-description, so both sides need the same GroupLayout built
 * from structure and descriptions.
 */
#include "simulation/simprotocol.h"

#include <cstring>

namespace simproto
{
bool SimByteReader::Take(std::size_t n, const uint8_t*& p)
{
    // Comparing n with m_size - m_pos avoids the overflow that m_pos + n could hit; m_pos never
    // exceeds m_size, so the subtraction cannot wrap. A failed take leaves m_pos unchanged.
    if (!m_ok || n > m_size - m_pos)
    {
        m_ok = false;
        return false;
    }
    p = m_data + m_pos;
    m_pos += n;
    return true;
}

bool SimByteReader::U8(uint8_t& v)
{
    const uint8_t* p = nullptr;
    if (!Take(1, p))
        return false;
    v = *p;
    return true;
}

bool SimByteReader::I8(int8_t& v)
{
    uint8_t u = 0;
    if (!U8(u))
        return false;
    // Bytes 0x80 to 0xFF become negative; for example, 0xFD reads as -3.
    v = static_cast<int8_t>(u);
    return true;
}

bool SimByteReader::Flag(bool& v)
{
    uint8_t u = 0;
    if (!U8(u))
        return false;
    v = u != 0;
    return true;
}

bool SimByteReader::I32(int32_t& v)
{
    const uint8_t* p = nullptr;
    if (!Take(4, p))
        return false;
    // Lowest byte first: the bytes 01 02 00 00 give 0x0201, which is 513.
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    v = static_cast<int32_t>(u);
    return true;
}

bool SimByteReader::Text(std::string& v)
{
    uint8_t len = 0;
    const uint8_t* p = nullptr;
    // A length byte of 0 gives an empty string; the text bytes are copied without any encoding
    // check.
    if (!U8(len) || !Take(len, p))
        return false;
    v.assign(reinterpret_cast<const char*>(p), len);
    return true;
}

bool SimByteReader::Skip(std::size_t n)
{
    const uint8_t* p = nullptr;
    return Take(n, p);
}

// Does not move the position. It returns false at the end or after a failure, which ends the
// structure loop.
bool SimByteReader::Peek(uint8_t& v) const
{
    if (!m_ok || m_pos >= m_size)
        return false;
    v = m_data[m_pos];
    return true;
}

SimByteWriter& SimByteWriter::U8(uint8_t v)
{
    m_bytes.push_back(v);
    return *this;
}

SimByteWriter& SimByteWriter::Flag(bool v)
{
    return U8(v ? 1 : 0);
}

SimByteWriter& SimByteWriter::I32(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    // Lowest byte first, matching SimByteReader::I32; for example, -1 writes FF FF FF FF.
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<uint8_t>(u >> shift));
    return *this;
}

SimByteWriter& SimByteWriter::Text(const std::string& v)
{
    // The length is capped at 255 so it fits the single length byte.
    const std::size_t len = v.size() < 255 ? v.size() : 255;
    U8(static_cast<uint8_t>(len));
    m_bytes.insert(m_bytes.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(len));
    return *this;
}

Bytes EncodeRequest(Command cmd)
{
    return Bytes{static_cast<uint8_t>(cmd)};
}

Bytes EncodeStartupReply(const std::vector<int8_t>& codes, bool withTerminator)
{
    SimByteWriter w;
    for (int8_t c : codes)
        w.U8(static_cast<uint8_t>(c));
    // Without the terminator the decoder stops at the end of the bytes instead.
    if (withTerminator)
        w.U8(0);
    return w.Take();
}

std::vector<int8_t> DecodeStartupReply(const Bytes& reply)
{
    std::vector<int8_t> codes;
    SimByteReader r(reply);
    int8_t c = 0;
    // Reading stops at the first 0 or at the end; the 0 is never stored, and any codes after it
    // are ignored.
    while (r.I8(c) && c != 0)
        codes.push_back(c);
    return codes;
}

Bytes EncodeStructure(const std::vector<GroupDesc>& groups)
{
    SimByteWriter w;
    for (const GroupDesc& g : groups)
    {
        // An empty name would read as the end of the reply.
        w.Text(g.name.empty() ? std::string("?") : g.name);
        w.U8(g.id).Flag(g.hasAvailability).Flag(g.showUnavailable).Flag(g.hasUnitBytes);
        // Named groups write their list count, then one record per list with its name. Unnamed
        // groups write 0 and a single item-count record, which is 0 when `lists` is empty.
        w.U8(g.namedLists ? static_cast<uint8_t>(g.lists.size()) : 0);
        const std::size_t records = g.namedLists ? g.lists.size() : 1;
        for (std::size_t i = 0; i < records; ++i)
        {
            w.U8(i < g.lists.size() ? g.lists[i].itemCount : 0);
            if (g.namedLists)
                w.Text(g.lists[i].name);
        }
    }
    w.U8(0);
    return w.Take();
}

bool DecodeStructure(const Bytes& reply, std::vector<GroupDesc>& groups)
{
    groups.clear();
    SimByteReader r(reply);
    uint8_t next = 0;
    // A zero where a group's name length would start ends the records, which is why the encoder
    // replaces an empty name.
    while (r.Peek(next) && next != 0)
    {
        GroupDesc g;
        uint8_t listCount = 0;
        r.Text(g.name);
        r.U8(g.id);
        r.Flag(g.hasAvailability);
        r.Flag(g.showUnavailable);
        r.Flag(g.hasUnitBytes);
        r.U8(listCount);
        g.namedLists = listCount != 0;
        const std::size_t records = g.namedLists ? listCount : 1;
        for (std::size_t i = 0; i < records; ++i)
        {
            ListDesc l;
            r.U8(l.itemCount);
            if (g.namedLists)
                r.Text(l.name);
            g.lists.push_back(l);
        }
        // Checked once per group: the sticky reader lets the fields above be read unchecked, and a
        // cut record is never appended.
        if (!r.Ok())
            return false;
        groups.push_back(std::move(g));
    }
    // The closing zero byte must be there.
    return r.Ok() && !r.AtEnd();
}

Bytes EncodeDescriptions(const std::vector<ItemDesc>& items)
{
    SimByteWriter w;
    for (const ItemDesc& d : items)
    {
        w.U8(d.kind).Flag(d.roomSensor).Flag(d.unitFixed);
        // The unit byte exists only for fixed units, so reader and writer must agree on unitFixed
        // before reading or writing it.
        if (d.unitFixed)
            w.U8(static_cast<uint8_t>(d.unit));
        w.Flag(d.noSpin).Text(d.name);
    }
    return w.Take();
}

bool DecodeDescriptions(const Bytes& reply, std::size_t itemCount, std::vector<ItemDesc>& items)
{
    items.clear();
    SimByteReader r(reply);
    // Records have no end marker, so the caller's count decides how many are read; bytes after
    // them are ignored.
    for (std::size_t i = 0; i < itemCount; ++i)
    {
        ItemDesc d;
        r.U8(d.kind);
        r.Flag(d.roomSensor);
        r.Flag(d.unitFixed);
        if (d.unitFixed)
            r.I8(d.unit);
        r.Flag(d.noSpin);
        r.Text(d.name);
        if (!r.Ok())
            return false;
        items.push_back(std::move(d));
    }
    return true;
}

Bytes EncodeStatus(const std::vector<GroupStatus>& status)
{
    SimByteWriter w;
    for (const GroupStatus& s : status)
        w.Flag(s.namesChanged).Flag(s.descriptionsChanged);
    return w.Take();
}

bool DecodeStatus(const Bytes& reply, std::size_t groupCount, std::vector<GroupStatus>& status)
{
    status.clear();
    // For example, 3 groups need exactly 6 bytes; with that length every read below succeeds.
    if (reply.size() != 2 * groupCount)
        return false;
    SimByteReader r(reply);
    for (std::size_t i = 0; i < groupCount; ++i)
    {
        GroupStatus s;
        r.Flag(s.namesChanged);
        r.Flag(s.descriptionsChanged);
        status.push_back(s);
    }
    return r.Ok();
}

namespace
{
// Visits groups, lists and items in wire order and passes each item's ras flag; both value codecs
// rely on this order.
template <typename Fn> void ForEachItem(const std::vector<GroupLayout>& layout, Fn fn)
{
    for (const GroupLayout& g : layout)
        for (const std::vector<bool>& list : g.itemHasRasMode)
            for (bool ras : list)
                fn(g, ras);
}

// The first group with the id wins, so records for a later group with a duplicate id are read with
// the first group's layout.
const GroupLayout* FindGroup(const std::vector<GroupLayout>& layout, uint8_t id)
{
    for (const GroupLayout& g : layout)
        if (g.id == id)
            return &g;
    return nullptr;
}
} // namespace

Bytes EncodeValues(const std::vector<GroupLayout>& layout, const std::vector<ValueRecord>& values)
{
    SimByteWriter w;
    std::size_t i = 0;
    ForEachItem(layout,
                [&](const GroupLayout& g, bool ras)
                {
                    // Missing values are written as defaults, so the output always has one record
                    // per layout item; extra values are ignored.
                    const ValueRecord v = i < values.size() ? values[i] : ValueRecord();
                    ++i;
                    if (g.hasAvailability)
                        w.Flag(v.available);
                    if (g.hasUnitBytes)
                        w.U8(static_cast<uint8_t>(v.unit));
                    w.I32(v.value);
                    if (ras)
                        w.U8(v.rasMode);
                });
    return w.Take();
}

bool DecodeValues(const Bytes& reply, const std::vector<GroupLayout>& layout, std::vector<ValueRecord>& values)
{
    values.clear();
    SimByteReader r(reply);
    bool complete = true;
    ForEachItem(layout,
                [&](const GroupLayout& g, bool ras)
                {
                    // Once a record has been cut short, the rest of the walk does nothing, leaving
                    // only the complete records in `values`.
                    if (!complete)
                        return;
                    ValueRecord v;
                    if (g.hasAvailability)
                        r.Flag(v.available);
                    if (g.hasUnitBytes)
                        r.I8(v.unit);
                    r.I32(v.value);
                    if (ras)
                        r.U8(v.rasMode);
                    if (!r.Ok())
                    {
                        complete = false;
                        return;
                    }
                    values.push_back(v);
                });
    return complete;
}

Bytes EncodeChangedValues(const std::vector<GroupLayout>& layout, const std::vector<ChangedValue>& changes)
{
    SimByteWriter w;
    w.U8(CmdChangedValues);
    for (const ChangedValue& c : changes)
    {
        // A group index outside the layout writes the record as unnamed and with no unit byte.
        const GroupLayout* g = c.groupIndex < layout.size() ? &layout[c.groupIndex] : nullptr;
        const bool named = g && g->namedLists;
        w.U8(c.groupId);
        if (named)
            w.U8(c.listIndex);
        w.U8(c.itemIndex);
        // Named groups never send a unit byte, even when hasUnitBytes is set; DecodeChangedValues
        // follows the same rule.
        if (g && g->hasUnitBytes && !named)
            w.U8(c.unit);
        w.I32(c.value);
        // The ras byte here follows the record's own flag, while the decoder takes it from the
        // layout, so the two must agree.
        if (c.hasRasMode)
            w.U8(c.rasMode);
    }
    return w.Take();
}

bool DecodeChangedValues(const Bytes& message, const std::vector<GroupLayout>& layout,
                         std::vector<ChangedValue>& changes)
{
    changes.clear();
    SimByteReader r(message);
    uint8_t code = 0;
    if (!r.U8(code) || code != CmdChangedValues)
        return false;
    // Records run back to back to the end of the message; the code byte alone decodes to no
    // changes.
    while (!r.AtEnd())
    {
        ChangedValue c;
        if (!r.U8(c.groupId))
            return false;
        const GroupLayout* g = FindGroup(layout, c.groupId);
        if (!g)
            return false;
        // This is the position of the group found, so groupIndex matches the encoder's value when
        // ids are unique.
        c.groupIndex = std::size_t(g - layout.data());
        if (g->namedLists)
            r.U8(c.listIndex);
        r.U8(c.itemIndex);
        // listIndex stays 0 for unnamed groups, which selects their single list. Both indexes are
        // checked against the layout before the ras flag is looked up.
        if (!r.Ok() || c.listIndex >= g->itemHasRasMode.size() || c.itemIndex >= g->itemHasRasMode[c.listIndex].size())
            return false;
        if (g->hasUnitBytes && !g->namedLists)
            r.U8(c.unit);
        r.I32(c.value);
        c.hasRasMode = g->itemHasRasMode[c.listIndex][c.itemIndex];
        if (c.hasRasMode)
            r.U8(c.rasMode);
        if (!r.Ok())
            return false;
        changes.push_back(c);
    }
    return true;
}

// Sums the item counts of all decoded lists, including every list of a named group.
std::size_t ItemCount(const std::vector<GroupDesc>& groups)
{
    std::size_t n = 0;
    for (const GroupDesc& g : groups)
        for (const ListDesc& l : g.lists)
            n += l.itemCount;
    return n;
}
} // namespace simproto
