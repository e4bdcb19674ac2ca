/*
 * Tests the simproto byte formats on their own: the bounds-checked SimByteReader and the decode
 * and encode pairs for startup, structure, description, status, value and changed-value messages.
 * Decoders return false on short or ill-fitting input, and several tests check that records
 * decoded before the failure stay in the output vector. Value and changed-value records have no
 * fixed size: their form follows a GroupLayout per group (named lists, availability, unit bytes,
 * room-sensor mode per item), so these codecs take the layout together with the bytes.
 */
#include <gtest/gtest.h>

#include "simulation/simprotocol.h"

using namespace simproto;

namespace
{
// Each int is cut to its low byte, so 0xFF, 200 and character literals can be written side by
// side.
Bytes B(std::initializer_list<int> v)
{
    Bytes b;
    for (int x : v)
        b.push_back(static_cast<uint8_t>(x));
    return b;
}

// ras holds one vector per list and one flag per item; a true flag means that item's record
// carries a mode byte.
GroupLayout Layout(uint8_t id, bool named, bool avail, bool unitBytes, std::vector<std::vector<bool>> ras)
{
    GroupLayout g;
    g.id = id;
    g.namedLists = named;
    g.hasAvailability = avail;
    g.hasUnitBytes = unitBytes;
    g.itemHasRasMode = std::move(ras);
    return g;
}
} // namespace

TEST(SimByteReader, FailsInsteadOfReadingPastTheEnd)
{
    const Bytes b = B({1, 2, 3});
    SimByteReader r(b);
    int32_t v = 0;
    // Three bytes cannot hold a 32-bit value, and the failure sticks to the reader.
    EXPECT_FALSE(r.I32(v));
    EXPECT_FALSE(r.Ok());
    uint8_t u = 0;
    EXPECT_FALSE(r.U8(u)) << "once failed, every read fails";

    const Bytes text = B({5, 'a', 'b'});
    SimByteReader t(text);
    std::string s;
    // The length byte says 5, but only 2 bytes follow.
    EXPECT_FALSE(t.Text(s)) << "a length byte beyond the end";

    const Bytes four = B({0x10, 0x32, 0x54, 0xF6});
    SimByteReader le(four.data(), four.size());
    EXPECT_TRUE(le.I32(v));
    // 10 32 54 F6 reads as 0xF6543210 and, with the top bit set, comes out negative.
    EXPECT_EQ(v, int32_t(0xF6543210u)) << "little-endian, signed";
    EXPECT_TRUE(le.AtEnd());
}

TEST(SimProtocol, StartupReplyEndsAtZeroOrAtTheEnd)
{
    EXPECT_EQ(DecodeStartupReply(B({})), std::vector<int8_t>{});
    // The first zero ends the reply; the 10 after it is ignored.
    EXPECT_EQ(DecodeStartupReply(B({102, 0, 10})), std::vector<int8_t>{102});
    EXPECT_EQ(DecodeStartupReply(B({7, 10, 8})), (std::vector<int8_t>{7, 10, 8}));
    EXPECT_EQ(DecodeStartupReply(B({200})), std::vector<int8_t>{-56}) << "codes are signed bytes";
    // The true flag appends the closing zero that the decoder stops at.
    EXPECT_EQ(EncodeStartupReply({11, 10}, true), B({11, 10, 0}));
}

TEST(SimProtocol, StructureReplies)
{
    std::vector<GroupDesc> groups;
    EXPECT_TRUE(DecodeStructure(B({0}), groups));
    EXPECT_TRUE(groups.empty()) << "a single zero: no groups";

    // Group "A", id 5, unit bytes, list count 0 with 3 items: one unnamed list.
    ASSERT_TRUE(DecodeStructure(B({1, 'A', 5, 0, 0, 1, 0, 3, 0}), groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "A");
    EXPECT_EQ(groups[0].id, 5);
    EXPECT_TRUE(groups[0].hasUnitBytes);
    EXPECT_FALSE(groups[0].namedLists);
    ASSERT_EQ(groups[0].lists.size(), 1u);
    EXPECT_EQ(groups[0].lists[0].itemCount, 3);

    // List count 2: two lists, each with its count and name.
    ASSERT_TRUE(DecodeStructure(B({1, 'G', 9, 1, 1, 0, 2, 2, 1, 'x', 4, 2, 'y', 'z', 0}), groups));
    // After 'G' and id 9 come the flags availability 1, show-unavailable 1 and unit bytes 0, then
    // list count 2, and for each list its item count followed by its length-prefixed name.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups[0].namedLists);
    EXPECT_TRUE(groups[0].hasAvailability);
    EXPECT_TRUE(groups[0].showUnavailable);
    ASSERT_EQ(groups[0].lists.size(), 2u);
    EXPECT_EQ(groups[0].lists[0].itemCount, 2);
    EXPECT_EQ(groups[0].lists[0].name, "x");
    EXPECT_EQ(groups[0].lists[1].itemCount, 4);
    EXPECT_EQ(groups[0].lists[1].name, "yz");

    // Cut short: the closing zero is missing, or a record ends early.
    EXPECT_FALSE(DecodeStructure(B({1, 'A', 5, 0, 0, 1, 0, 3}), groups));
    EXPECT_EQ(groups.size(), 1u) << "complete records are kept";
    // List count 2 and a first count of 3, then the reply ends before the list's name; no group
    // record is complete, so nothing is kept.
    EXPECT_FALSE(DecodeStructure(B({1, 'A', 5, 0, 0, 1, 2, 3}), groups));
    EXPECT_TRUE(groups.empty());
    // Unlike the single zero above, an empty reply lacks even the closing byte and fails.
    EXPECT_FALSE(DecodeStructure(B({}), groups));

    // Round trip.
    std::vector<GroupDesc> back;
    const Bytes bytes = B({1, 'G', 9, 1, 1, 0, 2, 2, 1, 'x', 4, 2, 'y', 'z', 0});
    ASSERT_TRUE(DecodeStructure(bytes, back));
    EXPECT_EQ(EncodeStructure(back), bytes);
}

TEST(SimProtocol, DescriptionReplies)
{
    std::vector<ItemDesc> items;
    // Unit fixed with 0xFF: a selector of -1. Then kind 5 with unit 4, no spin.
    const Bytes bytes = B({2, 0, 1, 0xFF, 0, 1, 'a', 5, 1, 1, 4, 1, 0});
    // The second record reads kind 5, room sensor 1, unit fixed 1, unit 4, no spin 1 and a name of
    // length 0.
    ASSERT_TRUE(DecodeDescriptions(bytes, 2, items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].unit, -1);
    EXPECT_TRUE(items[0].unitFixed);
    EXPECT_EQ(items[0].name, "a");
    EXPECT_EQ(items[1].kind, 5);
    EXPECT_TRUE(items[1].roomSensor);
    EXPECT_EQ(items[1].unit, 4);
    EXPECT_TRUE(items[1].noSpin);
    EXPECT_EQ(EncodeDescriptions(items), bytes);

    // Without a fixed unit no unit byte follows.
    ASSERT_TRUE(DecodeDescriptions(B({1, 0, 0, 0, 0}), 1, items));
    // Kind, room sensor, unit fixed 0, no spin and an empty name make five bytes with no unit
    // byte.
    EXPECT_FALSE(items[0].unitFixed);

    EXPECT_FALSE(DecodeDescriptions(bytes, 3, items)) << "fewer records than items";
    // The two complete records are left in items even though the call failed.
    EXPECT_EQ(items.size(), 2u);
}

TEST(SimProtocol, StatusReplyMustHaveTwoBytesPerGroup)
{
    std::vector<GroupStatus> status;
    // Two bytes per group: group 0 has 1, 0 and group 1 has 0, 7.
    ASSERT_TRUE(DecodeStatus(B({1, 0, 0, 7}), 2, status));
    EXPECT_TRUE(status[0].namesChanged);
    EXPECT_FALSE(status[0].descriptionsChanged);
    EXPECT_TRUE(status[1].descriptionsChanged);
    EXPECT_FALSE(DecodeStatus(B({0, 0, 0}), 2, status)) << "three bytes for two groups";
    // Six bytes fail as well, so the length must be exactly twice the group count.
    EXPECT_FALSE(DecodeStatus(B({0, 0, 0, 0, 0, 0}), 2, status));
    EXPECT_TRUE(DecodeStatus(B({}), 0, status));
}

TEST(SimProtocol, ValueRecordsFollowTheLayout)
{
    // Group 1: availability and unit bytes, two items; group 2: one room sensor item.
    const std::vector<GroupLayout> layout = {Layout(1, false, true, true, {{false, false}}),
                                             Layout(2, false, false, false, {{true}})};
    // Group 1 records: availability byte, unit byte, four value bytes; group 2 has neither flag
    // byte, so 2C 01 00 00 gives 300 and the mode byte 3 follows.
    const Bytes bytes = B({0, 1, 215, 0, 0, 0, /**/ 1, 0xFF, 1, 0, 0, 0, /**/ 0x2C, 0x01, 0, 0, 3});
    std::vector<ValueRecord> values;
    ASSERT_TRUE(DecodeValues(bytes, layout, values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FALSE(values[0].available);
    EXPECT_EQ(values[0].unit, 1);
    EXPECT_EQ(values[0].value, 215);
    EXPECT_EQ(values[1].unit, -1) << "a negative unit byte is a selector";
    EXPECT_EQ(values[2].value, 300);
    EXPECT_EQ(values[2].rasMode, 3);
    EXPECT_EQ(EncodeValues(layout, values), bytes);

    Bytes cut = bytes;
    cut.pop_back();
    EXPECT_FALSE(DecodeValues(cut, layout, values)) << "a reply shorter than its records";
    // The record cut short is dropped; the two complete ones remain.
    EXPECT_EQ(values.size(), 2u);
}

TEST(SimProtocol, ChangedValuesMessages)
{
    // Groups 5 and 6 have unit bytes; only group 6 has named lists; group 7's single item carries
    // a room-sensor mode.
    const std::vector<GroupLayout> layout = {Layout(5, false, false, true, {{false, false, false}}),
                                             Layout(6, true, false, true, {{false}, {false, false, false}}),
                                             Layout(7, false, false, false, {{true}})};
    struct Case
    {
        const char* why;
        ChangedValue change;
        Bytes bytes;
    } cases[] = {
        {"unit bytes, no named lists: unit byte sent", {5, 0, 2, 1, 215, false, 0, 0}, B({2, 5, 2, 1, 215, 0, 0, 0})},
        {"named lists: list index, no unit byte", {6, 1, 2, 1, 215, false, 0, 1}, B({2, 6, 1, 2, 215, 0, 0, 0})},
        {"room sensor: mode byte last", {7, 0, 0, 0, -1, true, 2, 2}, B({2, 7, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EncodeChangedValues(layout, {c.change}), c.bytes);
        std::vector<ChangedValue> back;
        ASSERT_TRUE(DecodeChangedValues(c.bytes, layout, back));
        ASSERT_EQ(back.size(), 1u);
        // Only group id, item index, value and mode are compared after the round trip.
        EXPECT_EQ(back[0].groupId, c.change.groupId);
        EXPECT_EQ(back[0].itemIndex, c.change.itemIndex);
        EXPECT_EQ(back[0].value, c.change.value);
        EXPECT_EQ(back[0].rasMode, c.change.rasMode);
    }
    std::vector<ChangedValue> back;
    EXPECT_FALSE(DecodeChangedValues(B({2, 9, 0, 0, 0, 0, 0}), layout, back)) << "unknown group";
    // Group 5's list has three items, so index 3 lies beyond it.
    EXPECT_FALSE(DecodeChangedValues(B({2, 5, 3, 1, 0, 0, 0, 0}), layout, back)) << "item beyond the list";
    EXPECT_FALSE(DecodeChangedValues(B({2, 5, 2, 1, 0}), layout, back)) << "cut short";
    // The code byte alone is a valid message with no changes.
    EXPECT_TRUE(DecodeChangedValues(B({2}), layout, back));
    EXPECT_TRUE(back.empty());
}
