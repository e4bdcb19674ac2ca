#pragma once

// The messages between the program and a device simulator: one encoder and one
// decoder each, over plain structs. No toolkit types, so the program, the
// reference simulator and the tests share them. Every decoder reads through
// SimByteReader and fails instead of reading past the end of a reply.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace simproto
{
using Bytes = std::vector<uint8_t>;

enum Command : uint8_t
{
    CmdChangedValues = 0x02, // no reply
    CmdValues = 0x11,
    CmdStartupCheck = 0x12,
    CmdStructure = 0x16,
    CmdDescriptions = 0x17,
    CmdStatus = 0x18,
};

// Reads a byte span front to back. After the first read that would go past the
// end every read fails, so a decoder may check once at the end.
class SimByteReader
{
public:
    SimByteReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit SimByteReader(const Bytes& bytes) : SimByteReader(bytes.data(), bytes.size()) {}

    bool U8(uint8_t& v);
    bool I8(int8_t& v);
    bool Flag(bool& v);        // one byte, nonzero is true
    bool I32(int32_t& v);      // little-endian
    bool Text(std::string& v); // length byte, then that many bytes (kept as they are)
    bool Skip(std::size_t n);
    bool Peek(uint8_t& v) const;

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos >= m_size; }
    std::size_t Remaining() const { return m_ok ? m_size - m_pos : 0; }

private:
    bool Take(std::size_t n, const uint8_t*& p);

    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

class SimByteWriter
{
public:
    SimByteWriter& U8(uint8_t v);
    SimByteWriter& Flag(bool v);
    SimByteWriter& I32(int32_t v);
    SimByteWriter& Text(const std::string& v); // longer than 255 bytes: cut at 255
    const Bytes& Data() const { return m_bytes; }
    Bytes Take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// A request without data: the command code alone.
Bytes EncodeRequest(Command cmd);

// --- start-up check (0x12): a list of result codes, ended by 0 or the end.
Bytes EncodeStartupReply(const std::vector<int8_t>& codes, bool withTerminator);
std::vector<int8_t> DecodeStartupReply(const Bytes& reply);

// --- structure (0x16)
struct ListDesc
{
    uint8_t itemCount = 0;
    std::string name; // only sent for named lists
};

struct GroupDesc
{
    std::string name;
    uint8_t id = 0;
    bool hasAvailability = false;
    bool showUnavailable = false;
    bool hasUnitBytes = false;
    bool namedLists = false; // false: exactly one unnamed list in `lists`
    std::vector<ListDesc> lists;
};

Bytes EncodeStructure(const std::vector<GroupDesc>& groups);
// False when the reply ends before its closing zero byte or inside a record;
// `groups` then holds the complete records read so far.
bool DecodeStructure(const Bytes& reply, std::vector<GroupDesc>& groups);

// --- descriptions (0x17): one record per item, groups, lists, items in order.
struct ItemDesc
{
    uint8_t kind = 0;
    bool roomSensor = false;
    bool unitFixed = false;
    int8_t unit = 0; // sent only when unitFixed
    bool noSpin = false;
    std::string name;
};

Bytes EncodeDescriptions(const std::vector<ItemDesc>& items);
// Reads `itemCount` records; false when the reply is shorter (the complete
// records read so far are in `items`).
bool DecodeDescriptions(const Bytes& reply, std::size_t itemCount, std::vector<ItemDesc>& items);

// --- status (0x18): two bytes per group.
struct GroupStatus
{
    bool namesChanged = false;
    bool descriptionsChanged = false;
};

Bytes EncodeStatus(const std::vector<GroupStatus>& status);
// Any length other than two bytes per group fails.
bool DecodeStatus(const Bytes& reply, std::size_t groupCount, std::vector<GroupStatus>& status);

// What the value records of one group carry, known from its structure and its
// items' descriptions.
struct GroupLayout
{
    uint8_t id = 0;
    bool namedLists = false;
    bool hasAvailability = false;
    bool hasUnitBytes = false;
    std::vector<std::vector<bool>> itemHasRasMode; // [list][item]
};

// --- values (0x11): one record per item, groups, lists, items in order.
struct ValueRecord
{
    bool available = true;
    int8_t unit = 0; // negative: a selector
    int32_t value = 0;
    uint8_t rasMode = 0;
};

Bytes EncodeValues(const std::vector<GroupLayout>& layout, const std::vector<ValueRecord>& values);
// False when the reply is shorter than its records; `values` then holds the
// complete records read so far.
bool DecodeValues(const Bytes& reply, const std::vector<GroupLayout>& layout, std::vector<ValueRecord>& values);

// --- changed values (0x02): the code, then one record per changed item.
struct ChangedValue
{
    uint8_t groupId = 0;
    uint8_t listIndex = 0; // sent only for groups with named lists
    uint8_t itemIndex = 0;
    uint8_t unit = 0; // sent only for groups with unit bytes and no named lists
    int32_t value = 0;
    bool hasRasMode = false;
    uint8_t rasMode = 0;
    // The record's group in the layout: its flags decide the record's form. The
    // wire carries only the id, so a reader takes the first group with it.
    std::size_t groupIndex = 0;
};

Bytes EncodeChangedValues(const std::vector<GroupLayout>& layout, const std::vector<ChangedValue>& changes);
// The whole message, code byte included. A record naming an unknown group or
// item, or one cut short, fails the decoding (the records before it are kept).
bool DecodeChangedValues(const Bytes& message, const std::vector<GroupLayout>& layout,
                         std::vector<ChangedValue>& changes);

std::size_t ItemCount(const std::vector<GroupDesc>& groups);
} // namespace simproto
