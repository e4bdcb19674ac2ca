/*
 * Tests that turn encoded replies into a live SimGroups tree and exchange values with it. Group
 * builds a GroupDesc, Build runs it through simproto::EncodeStructure and back through
 * SimGroupsFromStructure, and Item reaches one item by group, list and index. On the built tree,
 * ApplyStructureNames, ApplyDescriptions and ApplyValues apply replies over the lists in use,
 * group by group. LayoutOf gives the record layout that EncodeValues needs to build a matching
 * value reply. TakeChangedValues gathers items flagged m_Geaendert into one message and clears the
 * flags.
 */
#include <gtest/gtest.h>

#include <array>

#include "components/vetranslate.h"
#include "simulation/simgroup.h"
#include "testsupport.h"

using simproto::Bytes;

namespace
{
// The three flags default to false, so a bare call gives a group with unnamed lists, no unit bytes
// and no availability; each list is given as {item count, name}.
simproto::GroupDesc Group(const std::string& name, uint8_t id, std::vector<simproto::ListDesc> lists,
                          bool named = false, bool unitBytes = false, bool availability = false)
{
    simproto::GroupDesc g;
    g.name = name;
    g.id = id;
    g.hasUnitBytes = unitBytes;
    g.hasAvailability = availability;
    g.namedLists = named;
    g.lists = std::move(lists);
    return g;
}

// EXPECT_TRUE is used because gtest's ASSERT macros only work in functions returning void; a
// failed decode still fails the test and returns whatever was filled in.
SimGroups Build(const std::vector<simproto::GroupDesc>& descs)
{
    SimGroups groups;
    EXPECT_TRUE(SimGroupsFromStructure(simproto::EncodeStructure(descs), groups));
    return groups;
}

// There is no bounds check, so g, l and i must name an existing group, list and item; each list
// holds pointers, hence the second dereference.
KestrelSimBenEing& Item(SimGroups& groups, size_t g, size_t l, size_t i)
{
    return *(*groups[g]->m_lists[l])[i];
}
} // namespace

TEST(SimGroupStructure, BuildsGroupsListsAndNames)
{
    // Group 5 has one list with an empty name; group 7 has two named lists and all three flags
    // set.
    SimGroups groups = Build({Group("Heizkreis", 5, {{3, ""}}),
                              Group("Eingänge", 7, {{2, "Fühler"}, {4, "Kontakte"}}, true, true, true)});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->m_name, "Heizkreis");
    EXPECT_EQ(groups[0]->m_id, 5);
    EXPECT_EQ(groups[0]->m_lists.size(), 1u);
    EXPECT_EQ(groups[0]->m_lists[0]->size(), 3u) << "list count 0: one unnamed list";
    EXPECT_TRUE(groups[0]->m_listNames.IsEmpty());
    EXPECT_EQ(groups[0]->GetListCount(), 1u);

    // The source literal is UTF-8, and VeU8 builds the wxString the decoder is expected to produce
    // from those bytes.
    EXPECT_EQ(groups[1]->m_name, VeU8("Eingänge"));
    ASSERT_EQ(groups[1]->m_lists.size(), 2u);
    EXPECT_EQ(groups[1]->m_lists[1]->size(), 4u);
    // wxArrayString is built from a count and a pointer to the first of the two expected names.
    EXPECT_EQ(groups[1]->m_listNames, wxArrayString(2, std::array<wxString, 2>{VeU8("Fühler"), "Kontakte"}.data()));
    // Group never sets showUnavailable, so it stays off even though availability is on.
    EXPECT_TRUE(groups[1]->m_hasUnitBytes && groups[1]->m_hasAvailability && !groups[1]->m_showUnavailable);
    EXPECT_EQ(Item(groups, 1, 1, 3).m_Name, "xyz") << "items start as default values";
}

TEST(SimGroupStructure, FaultyRepliesFail)
{
    SimGroups groups;
    // The zero is the closing byte of the group sequence, so this is a valid reply with no groups.
    EXPECT_TRUE(SimGroupsFromStructure(Bytes{0}, groups));
    EXPECT_TRUE(groups.empty()) << "a single zero byte: no groups";

    Bytes whole = simproto::EncodeStructure({Group("A", 1, {{2, ""}}), Group("B", 2, {{1, ""}})});
    // Every prefix from 1 byte up to one short of the whole reply must be rejected; the empty
    // reply is not part of this loop.
    for (size_t cut = 1; cut < whole.size(); ++cut)
    {
        SimGroups partial;
        EXPECT_FALSE(SimGroupsFromStructure(Bytes(whole.begin(), whole.begin() + long(cut)), partial)) << cut;
    }
    // Bytes that are not valid UTF-8 as the group name.
    Bytes badUtf8 = simproto::EncodeStructure({Group("\xFF\xFE", 1, {{1, ""}})});
    groups.clear();
    ASSERT_TRUE(SimGroupsFromStructure(badUtf8, groups));
    EXPECT_EQ(groups[0]->m_name, "") << "a text that is not UTF-8 is empty";
}

TEST(SimGroupStructure, RenamesOnlyFlaggedGroups)
{
    SimGroups groups = Build({Group("A", 1, {{1, "a1"}, {1, "a2"}}, true), Group("B", 2, {{1, ""}})});
    std::vector<size_t> told;
    // The new reply also changes group A's id to 9 and its first list's count to 7, which must
    // both be ignored.
    Bytes renamed = simproto::EncodeStructure({Group("A neu", 9, {{7, "x"}, {1, "y"}}, true), Group("B neu", 2, {{1, ""}})});
    // Only group 0 is flagged, yet the callback is expected for indexes 0 and 1, in that order.
    ASSERT_TRUE(ApplyStructureNames(renamed, groups, {true, false}, [&](size_t i) { told.push_back(i); }));
    EXPECT_EQ(groups[0]->m_name, "A neu");
    EXPECT_EQ(groups[0]->m_listNames[1], "y");
    EXPECT_EQ(groups[0]->m_id, 1) << "ids and item counts are not applied";
    EXPECT_EQ(groups[0]->m_lists[0]->size(), 1u);
    EXPECT_EQ(groups[1]->m_name, "B");
    EXPECT_EQ(told, (std::vector<size_t>{0, 1}));

    // Three groups against two stored ones: the reply does not fit, and the null callback is
    // accepted.
    Bytes tooMany = simproto::EncodeStructure({Group("1", 1, {{1, ""}}), Group("2", 2, {{1, ""}}), Group("3", 3, {{1, ""}})});
    EXPECT_FALSE(ApplyStructureNames(tooMany, groups, {true, true, true}, nullptr));
    EXPECT_EQ(groups[0]->m_name, "A neu") << "a failed reply changes nothing";
}

TEST(SimGroupDescriptions, AppliesEveryFieldInOrder)
{
    SimGroups groups = Build({Group("G", 1, {{6, ""}})});
    // Every item starts with unit 1 and range -1000 to 1000, so the checks below show what each
    // description changed.
    for (auto& item : *groups[0]->m_lists[0])
        item->m_Wert.SetEinheit(Einheit(1), WertRange{-1000, 1000});
    // Each ItemDesc is given as kind, room sensor, unit fixed, unit, no spin, name, the same field
    // order the protocol test decodes from bytes.
    std::vector<simproto::ItemDesc> d(6);
    d[0] = {2, false, true, 1, false, "Aussen"};          // unit 1 with its default range
    d[1] = {2, false, true, -1, false, "Modell"};         // 0xFF: selector -1, unit 0
    d[2] = {5, false, true, 4, false, "Nur lesen"};       // kind 5 keeps its unit
    d[3] = {2, true, false, 0, false, "Raum"};            // room sensor: unit 46, 16 bit
    d[4] = {4, false, true, 1, true, "Zaehler"};          // no spin: unit 17
    d[5] = {1, false, false, 0, false, "Pumpe \xC3\xA4"}; // unit not fixed
    ASSERT_TRUE(ApplyDescriptions(simproto::EncodeDescriptions(d), groups));

    EXPECT_EQ(Item(groups, 0, 0, 0).m_Art, 2);
    EXPECT_EQ(Item(groups, 0, 0, 0).GetEinheit().GetNr(), 1);
    EXPECT_EQ(Item(groups, 0, 0, 0).m_Name, "Aussen");
    EXPECT_EQ(Item(groups, 0, 0, 1).m_Selector, -1);
    EXPECT_EQ(Item(groups, 0, 0, 1).GetEinheit().GetNr(), 0);
    EXPECT_EQ(Item(groups, 0, 0, 2).GetEinheit().GetNr(), 1) << "kind 5: the unit byte is not applied";
    // The unit stays at 1, yet the unit-fixed flag from the description is still taken.
    EXPECT_TRUE(Item(groups, 0, 0, 2).m_EhFest);
    EXPECT_TRUE(Item(groups, 0, 0, 3).m_MitRas);
    // With the room-sensor flag the unit becomes 46 and the value type 16-bit signed; unit fixed
    // was false, so m_EhFest ends false.
    EXPECT_EQ(Item(groups, 0, 0, 3).GetEinheit().GetNr(), 46);
    EXPECT_EQ(Item(groups, 0, 0, 3).m_Wert.m_Typ, TypS16);
    EXPECT_FALSE(Item(groups, 0, 0, 3).m_EhFest);
    EXPECT_TRUE(Item(groups, 0, 0, 4).m_OhneSpin);
    EXPECT_EQ(Item(groups, 0, 0, 4).GetEinheit().GetNr(), 17);
    // The raw name bytes must decode to the same text as the VeU8 literal.
    EXPECT_EQ(Item(groups, 0, 0, 5).m_Name, VeU8("Pumpe ä"));
}

TEST(SimGroupDescriptions, ShortReplyFailsAndChangesNothing)
{
    SimGroups groups = Build({Group("G", 1, {{2, ""}})});
    std::vector<simproto::ItemDesc> d(1);
    d[0] = {2, false, true, 1, false, "nur eines"};
    // One description for two items: the reply is too short, and the first item keeps its default
    // name and kind 0.
    EXPECT_FALSE(ApplyDescriptions(simproto::EncodeDescriptions(d), groups));
    EXPECT_EQ(Item(groups, 0, 0, 0).m_Name, "xyz");
    EXPECT_EQ(Item(groups, 0, 0, 0).m_Art, 0);
}

TEST(SimGroupExchange, ChangedValuesMessageByteForByte)
{
    // The third item of group 5 (unit bytes, no named lists), value 215, unit 1.
    SimGroups plain = Build({Group("G", 5, {{3, ""}}, false, true)});
    // Expected message: code 0x02, group id 5, item index 2, unit byte 1, then 215 as four
    // little-endian bytes.
    Item(plain, 0, 0, 2).m_Wert.SetWert(215);
    Item(plain, 0, 0, 2).m_Geaendert = true;
    EXPECT_EQ(TakeChangedValues(plain), (Bytes{0x02, 5, 2, 1, 215, 0, 0, 0}));
    EXPECT_FALSE(Item(plain, 0, 0, 2).m_Geaendert) << "the flag is cleared once written";
    EXPECT_EQ(TakeChangedValues(plain), (Bytes{0x02})) << "nothing changed: only the code";

    // The same change in the second of two named lists: no unit byte.
    SimGroups named = Build({Group("G", 5, {{3, "a"}, {3, "b"}}, true, true)});
    Item(named, 0, 1, 2).m_Wert.SetWert(215);
    Item(named, 0, 1, 2).m_Geaendert = true;
    // Here byte 3 is list index 1 and byte 4 item index 2; with named lists the unit byte is left
    // out.
    EXPECT_EQ(TakeChangedValues(named), (Bytes{0x02, 5, 1, 2, 215, 0, 0, 0}));

    // A room-sensor value sends unit 46 and its mode.
    SimGroups ras = Build({Group("R", 3, {{1, ""}}, false, true)});
    KestrelSimBenEing& r = Item(ras, 0, 0, 0);
    r.SetEinheitTyp(Einheit(46), TypS16);
    r.m_Wert.SetWert(-5);
    r.m_RasModus.SetWert(2);
    r.m_Geaendert = true;
    // -5 is sent as FB FF FF FF, and the room-sensor mode 2 follows as the last byte.
    EXPECT_EQ(TakeChangedValues(ras), (Bytes{0x02, 3, 0, 46, 0xFB, 0xFF, 0xFF, 0xFF, 2}));
}

TEST(SimGroupExchange, ValuesReplyUpdatesItemsAndReportsChangedLists)
{
    // Five value records in all: three for G's single list, one for each of H's two named lists.
    SimGroups groups = Build({Group("G", 1, {{3, ""}}, false, true, true), Group("H", 2, {{1, "x"}, {1, "y"}}, true)});
    for (size_t i = 0; i < 3; ++i)
    {
        Item(groups, 0, 0, i).m_Art = 2;
        // Kind 2 and range -100 to 100 make the kind change and the clamping of 500 visible.
        Item(groups, 0, 0, i).SetEinheitDefault(Einheit(1), WertRange{-100, 100});
    }
    // The layout comes from the groups themselves, so the encoded reply has the form ApplyValues
    // expects.
    const auto layout = LayoutOf(groups);
    // Each ValueRecord is given as available, unit, value, mode.
    std::vector<simproto::ValueRecord> v(5);
    v[0] = {false, 1, 0, 0};  // not available
    v[1] = {true, 43, 1, 0};  // digital unit: kind 2 becomes 1
    v[2] = {true, 1, 500, 0}; // limited to the range
    v[3] = {true, 0, 0, 0};   // unchanged
    v[4] = {true, 0, 7, 0};
    std::vector<std::pair<SimGroup*, size_t>> changed;
    ASSERT_TRUE(ApplyValues(simproto::EncodeValues(layout, v), groups,
                            [&](SimGroup& g, size_t l) { changed.emplace_back(&g, l); }));
    EXPECT_TRUE(Item(groups, 0, 0, 0).m_NichtVerfuegbar);
    EXPECT_EQ(Item(groups, 0, 0, 1).GetEinheit().GetNr(), 43);
    EXPECT_EQ(Item(groups, 0, 0, 1).m_Art, 1);
    EXPECT_EQ(Item(groups, 0, 0, 1).m_Wert.m_Wert, 1);
    EXPECT_EQ(Item(groups, 0, 0, 2).m_Wert.m_Wert, 100);
    EXPECT_EQ(Item(groups, 1, 1, 0).m_Wert.m_Wert, 7);
    // Each list with a changed item is reported once: G's only list (items 0 to 2) and H's second
    // list (item 0 set to 7); H's first list stays at 0.
    EXPECT_EQ(changed, (std::vector<std::pair<SimGroup*, size_t>>{{groups[0].get(), 0}, {groups[1].get(), 1}}));

    // The same reply again changes nothing but the value that is beyond the range.
    changed.clear();
    ASSERT_TRUE(ApplyValues(simproto::EncodeValues(layout, v), groups,
                            [&](SimGroup& g, size_t l) { changed.emplace_back(&g, l); }));
    // The stored value is 100 while the reply still says 500, so only G's list is reported again.
    EXPECT_EQ(changed.size(), 1u);

    Bytes whole = simproto::EncodeValues(layout, v);
    whole.pop_back();
    // Resetting to 0 shows whether the 7 in the last record would be written from a reply that is
    // one byte short.
    Item(groups, 1, 1, 0).m_Wert.SetWert(0);
    EXPECT_FALSE(ApplyValues(whole, groups, nullptr));
    EXPECT_EQ(Item(groups, 1, 1, 0).m_Wert.m_Wert, 0) << "a short reply changes nothing";
}

// Once an update has cleared a group's list names, its replies cover its first
// list only; walking every stored list read past the records and failed.
TEST(SimGroupExchange, ClearedListNamesLeaveOneListInUse)
{
    // Group A starts with two named lists of 2 and 3 items and unit bytes on.
    SimGroups groups = Build({Group("A", 1, {{2, "a1"}, {3, "a2"}}, true, true), Group("B", 2, {{1, ""}})});
    // List count 0 in the new reply turns A's lists into one unnamed list of 2 items.
    ASSERT_TRUE(ApplyStructureNames(simproto::EncodeStructure({Group("A", 1, {{2, ""}}), Group("B", 2, {{1, ""}})}),
                                    groups, {true, false}, nullptr));
    ASSERT_EQ(groups[0]->GetListCount(), 1u);

    const auto layout = LayoutOf(groups);
    ASSERT_EQ(layout[0].itemHasRasMode.size(), 1u);
    EXPECT_FALSE(layout[0].namedLists);

    // Two items of A's first list plus B's one item make three; A's second list of 3 items is no
    // longer walked.
    std::vector<simproto::ItemDesc> descs(3);
    descs[2].kind = 2;
    EXPECT_TRUE(ApplyDescriptions(simproto::EncodeDescriptions(descs), groups)) << "three items in use, not six";
    EXPECT_EQ(Item(groups, 1, 0, 0).m_Art, 2) << "the second group's item takes the third description";

    std::vector<simproto::ValueRecord> v(3);
    v[1].value = 11;
    v[2].value = 22;
    ASSERT_TRUE(ApplyValues(simproto::EncodeValues(layout, v), groups, nullptr));
    EXPECT_EQ(Item(groups, 0, 0, 1).m_Wert.m_Wert, 11);
    EXPECT_EQ(Item(groups, 1, 0, 0).m_Wert.m_Wert, 22);

    Item(groups, 0, 0, 1).m_Wert.SetWert(5);
    Item(groups, 0, 0, 1).m_Geaendert = true;
    // Bytes: group 1, item 1, unit byte 0, value 5; A still has unit bytes, so they are sent in
    // place of a list index.
    EXPECT_EQ(TakeChangedValues(groups), (Bytes{0x02, 1, 1, 0, 5, 0, 0, 0})) << "no list index: the names are gone";
}

// Two groups may share an id; each record's form follows its own group.
TEST(SimGroupExchange, ChangedValueTakesItsOwnGroupsForm)
{
    // Both groups have id 5: Named has named lists and no unit bytes, Units has unit bytes and
    // unnamed lists.
    SimGroups groups = Build({Group("Named", 5, {{1, "a"}, {1, "b"}}, true), Group("Units", 5, {{2, ""}}, false, true)});
    KestrelSimBenEing& item = Item(groups, 1, 0, 1);
    item.SetEinheitTyp(Einheit(1), TypS16);
    item.m_Wert.SetWert(7);
    item.m_Geaendert = true;
    // Had the record taken Named's form, byte 3 would be a list index and the unit byte would be
    // missing.
    EXPECT_EQ(TakeChangedValues(groups), (Bytes{0x02, 5, 1, 1, 7, 0, 0, 0})) << "item 1 with unit byte, no list index";
}
