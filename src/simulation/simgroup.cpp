/*
 * Turns the simulator's decoded replies into SimGroup objects and turns the user's edits back into
 * a message. A structure reply first builds the groups and their default items. A later structure
 * reply only renames flagged groups, and a description reply fills each item's kind, unit and
 * name. Value replies then update the items on every exchange and report each list that changed,
 * while TakeChangedValues collects and clears the user's edits. Every walk goes through
 * ForEachListInUse, so descriptions, values and changes all use the same group, list and item
 * order as the simulator's records.
 */
#include "simulation/simgroup.h"

#include <wx/window.h>

#include "simulation/einheit.h"

// Null slots are skipped; these are left when SetPage grows the vector past indices that were
// never set.
SimGroup::~SimGroup()
{
    // The pages show this group's values: they must not outlive them.
    for (wxWindow* page : m_pages)
        if (page)
            page->Destroy();
}

// Without list names only the first stored list counts, however many m_lists holds. For example,
// once ApplyStructureNames clears the names of a group with three lists, the count drops from 3 to
// 1.
std::size_t SimGroup::GetListCount() const
{
    if (!m_listNames.IsEmpty())
        return m_lists.size();
    return 1;
}

SimGroup::Liste* SimGroup::GetList(int listIndex) const
{
    // Any negative index, not only -1, maps to list 0.
    const std::size_t index = listIndex < 0 ? 0 : std::size_t(listIndex);
    return index < m_lists.size() ? m_lists[index].get() : nullptr;
}

wxWindow* SimGroup::GetPage(std::size_t listIndex) const
{
    return listIndex < m_pages.size() ? m_pages[listIndex] : nullptr;
}

void SimGroup::SetPage(wxWindow* page, std::size_t listIndex)
{
    // Growing fills the new slots with null; for example, setting index 3 on an empty vector gives
    // [null, null, null, page].
    if (listIndex >= m_pages.size())
        m_pages.resize(listIndex + 1, nullptr);
    m_pages[listIndex] = page;
}

std::size_t SimGroup::CountUsedItems(std::size_t listIndex) const
{
    std::size_t count = 0;
    // An index beyond the stored lists counts 0 instead of failing.
    if (const Liste* list = GetList(int(listIndex)))
        for (const auto& item : *list)
            if (item->m_Art != 0)
                ++count;
    return count;
}

namespace
{
// A unit number of the protocol; numbers beyond the controller units mean none.
Einheit UnitFromByte(int32_t u)
{
    // For example, both -3 and Einheit::Anzahl give Einheit(0).
    return Einheit(u >= 0 && u < Einheit::Anzahl ? u : 0);
}

// The lists the simulator's replies walk: once an update has cleared a
// group's list names, only its first list is, though all remain stored.
template <typename Group, typename F> void ForEachListInUse(Group& group, F&& f)
{
    // GetList returns null for indexes past the stored lists, and those are skipped. A group with
    // no stored lists therefore gets no call, even though its count is 1.
    for (std::size_t li = 0; li < group.GetListCount(); ++li)
        if (SimGroup::Liste* list = group.GetList(int(li)))
            f(li, *list);
}

std::size_t TotalItems(const SimGroups& groups)
{
    // This must count exactly the lists ApplyDescriptions fills, so the decoder expects one record
    // per item that will receive one.
    std::size_t n = 0;
    for (const auto& g : groups)
        ForEachListInUse(*g, [&n](std::size_t, const SimGroup::Liste& list) { n += list.size(); });
    return n;
}

void ApplyDescription(KestrelSimBenEing& item, const simproto::ItemDesc& d)
{
    // Later steps override earlier ones: a noSpin item ends on unit 17 whatever the room-sensor or
    // fixed-unit steps set.
    item.m_Art = d.kind;
    if (d.roomSensor)
        item.SetEinheitTyp(Einheit(46), TypS16);
    item.m_EhFest = d.unitFixed;
    if (d.unitFixed)
    {
        // A negative fixed unit is kept as the selector and the unit reset to 0; for example, unit
        // -3 gives m_Selector -3 and Einheit(0).
        if (d.unit < 0)
        {
            item.m_Selector = d.unit;
            item.SetEinheitDefault(Einheit(0), WertRangeDefault);
        }
        else if (item.m_Art != 5)
        {
            // Kind 5 keeps its current unit even when the unit is fixed; other kinds take the sent
            // number through UnitFromByte.
            item.SetEinheitDefault(UnitFromByte(d.unit), WertRangeDefault);
        }
    }
    item.m_OhneSpin = d.noSpin;
    if (d.noSpin)
        item.SetEinheitDefault(Einheit(17), WertRangeDefault);
    item.m_Name = wxString::FromUTF8(d.name.data(), d.name.size());
}

bool IsDigitalUnit(int32_t u)
{
    return u == 43 || u == 44 || u == 78;
}

// Returns whether anything about the item changed.
bool ApplyValue(KestrelSimBenEing& item, const SimGroup& group, const simproto::ValueRecord& r)
{
    // Each part is compared before it is set, so a reply that repeats the current values reports
    // no change and triggers no list callback.
    bool changed = false;
    // Availability is only taken for groups whose records carry it; otherwise the record's default
    // of true is ignored.
    if (group.m_hasAvailability && item.m_NichtVerfuegbar != !r.available)
    {
        item.m_NichtVerfuegbar = !r.available;
        changed = true;
    }
    if (group.m_hasUnitBytes)
    {
        // A negative unit byte is a selector. Only a different selector resets the unit to 0, so
        // the same selector in every reply changes nothing.
        if (r.unit < 0)
        {
            if (r.unit != item.m_Selector)
            {
                item.m_Selector = r.unit;
                item.SetEinheitDefault(Einheit(0), WertRangeDefault);
                changed = true;
            }
        }
        else if (int32_t(r.unit) != item.GetEinheit().GetNr())
        {
            // A different non-negative unit replaces the current one. A kind-2 item given one of
            // the digital units becomes kind 1, and nothing here turns it back when the unit
            // changes again.
            item.SetEinheitDefault(UnitFromByte(r.unit), WertRangeDefault);
            if (IsDigitalUnit(r.unit) && item.m_Art == 2)
                item.m_Art = 1;
            changed = true;
        }
    }
    if (r.value != item.m_Wert.m_Wert)
    {
        item.m_Wert.SetWert(r.value);
        changed = true;
    }
    // Only items with m_MitRas have a ras byte in their record, so for others r.rasMode is
    // ignored.
    if (item.m_MitRas && int32_t(r.rasMode) != item.m_RasModus.m_Wert)
    {
        item.m_RasModus.SetWert(r.rasMode);
        changed = true;
    }
    return changed;
}
} // namespace

// Appends without clearing `groups`. Each decoded list gets itemCount default items, and names are
// stored only for named lists, so an unnamed group holds one list and no names.
bool SimGroupsFromStructure(const simproto::Bytes& reply, SimGroups& groups)
{
    std::vector<simproto::GroupDesc> descs;
    if (!simproto::DecodeStructure(reply, descs))
        return false;
    for (const simproto::GroupDesc& d : descs)
    {
        auto group = std::make_unique<SimGroup>();
        group->m_name = wxString::FromUTF8(d.name.data(), d.name.size());
        group->m_id = d.id;
        group->m_hasAvailability = d.hasAvailability;
        group->m_showUnavailable = d.showUnavailable;
        group->m_hasUnitBytes = d.hasUnitBytes;
        for (const simproto::ListDesc& l : d.lists)
        {
            auto list = std::make_unique<SimGroup::Liste>();
            for (uint8_t i = 0; i < l.itemCount; ++i)
                list->push_back(std::make_unique<KestrelSimBenEing>());
            group->m_lists.push_back(std::move(list));
            if (d.namedLists)
                group->m_listNames.Add(wxString::FromUTF8(l.name.data(), l.name.size()));
        }
        groups.push_back(std::move(group));
    }
    return true;
}

// Reply groups are matched to `groups` by position, not by id, and item counts in the reply are
// ignored. When `flags` is shorter than the reply, the remaining groups keep their names, but
// `namesApplied` is still called for them.
bool ApplyStructureNames(const simproto::Bytes& reply, SimGroups& groups, const std::vector<bool>& flags,
                         const std::function<void(std::size_t)>& namesApplied)
{
    std::vector<simproto::GroupDesc> descs;
    if (!simproto::DecodeStructure(reply, descs) || descs.size() > groups.size())
        return false;
    for (std::size_t i = 0; i < descs.size(); ++i)
    {
        if (i < flags.size() && flags[i])
        {
            SimGroup& g = *groups[i];
            g.m_name = wxString::FromUTF8(descs[i].name.data(), descs[i].name.size());
            // Clearing first drops names the simulator no longer sends. If the lists are now
            // unnamed, GetListCount falls to 1 while the stored lists remain.
            g.m_listNames.Clear();
            if (descs[i].namedLists)
                for (const simproto::ListDesc& l : descs[i].lists)
                    g.m_listNames.Add(wxString::FromUTF8(l.name.data(), l.name.size()));
        }
        if (namesApplied)
            namesApplied(i);
    }
    return true;
}

bool ApplyDescriptions(const simproto::Bytes& reply, SimGroups& groups)
{
    std::vector<simproto::ItemDesc> descs;
    // The decoder only succeeds after reading exactly TotalItems records, so `descs[next++]` below
    // stays within `descs`.
    if (!simproto::DecodeDescriptions(reply, TotalItems(groups), descs))
        return false;
    std::size_t next = 0;
    for (auto& g : groups)
        ForEachListInUse(*g,
                         [&](std::size_t, SimGroup::Liste& list)
                         {
                             for (auto& item : list)
                                 ApplyDescription(*item, descs[next++]);
                         });
    return true;
}

// Mirrors the groups' current state into the layout used to encode changed values. namedLists
// follows whether list names are stored, and each list in use contributes its items' ras flags in
// order.
std::vector<simproto::GroupLayout> LayoutOf(const SimGroups& groups)
{
    std::vector<simproto::GroupLayout> layout;
    layout.reserve(groups.size());
    for (const auto& g : groups)
    {
        simproto::GroupLayout l;
        // The id is cut to its low 8 bits, as on the wire.
        l.id = uint8_t(g->m_id);
        l.namedLists = !g->m_listNames.IsEmpty();
        l.hasAvailability = g->m_hasAvailability;
        l.hasUnitBytes = g->m_hasUnitBytes;
        ForEachListInUse(*g,
                         [&l](std::size_t, const SimGroup::Liste& list)
                         {
                             std::vector<bool> ras;
                             ras.reserve(list.size());
                             for (const auto& item : list)
                                 ras.push_back(item->m_MitRas);
                             l.itemHasRasMode.push_back(std::move(ras));
                         });
        layout.push_back(std::move(l));
    }
    return layout;
}

simproto::Bytes TakeChangedValues(SimGroups& groups)
{
    // Nearly every exchange has nothing to send: that case costs one look per item.
    bool any = false;
    for (const auto& g : groups)
        ForEachListInUse(*g,
                         [&any](std::size_t, const SimGroup::Liste& list)
                         {
                             for (const auto& item : list)
                                 any = any || item->m_Geaendert;
                         });
    if (!any)
        return simproto::Bytes{simproto::CmdChangedValues};

    // In this second pass each changed item gives one record with its group id and position, list
    // and item index, unit, value and ras mode. Its flag is then cleared so the next exchange does
    // not send it again.
    std::vector<simproto::ChangedValue> changes;
    for (std::size_t gi = 0; gi < groups.size(); ++gi)
    {
        const SimGroup& g = *groups[gi];
        ForEachListInUse(g,
                         [&](std::size_t li, const SimGroup::Liste& list)
                         {
                             for (std::size_t ii = 0; ii < list.size(); ++ii)
                             {
                                 KestrelSimBenEing& item = *list[ii];
                                 if (!item.m_Geaendert)
                                     continue;
                                 simproto::ChangedValue c;
                                 c.groupId = uint8_t(g.m_id);
                                 c.groupIndex = gi;
                                 c.listIndex = uint8_t(li); // only the low 8 bits go on the wire
                                 c.itemIndex = uint8_t(ii);
                                 c.unit = uint8_t(item.GetEinheit().GetNr());
                                 c.value = item.m_Wert.m_Wert;
                                 c.hasRasMode = item.m_MitRas;
                                 c.rasMode = uint8_t(item.m_RasModus.m_Wert);
                                 changes.push_back(c);
                                 item.m_Geaendert = false;
                             }
                         });
    }
    return simproto::EncodeChangedValues(LayoutOf(groups), changes);
}

bool ApplyValues(const simproto::Bytes& reply, SimGroups& groups,
                 const std::function<void(SimGroup&, std::size_t)>& listChanged)
{
    // Runs on every exchange: the records are read straight into the items,
    // after one pass has made sure the reply holds all of them.
    std::size_t needed = 0;
    for (const auto& g : groups)
    {
        // Bytes per record: one for availability and one for the unit when the group carries them,
        // four for the value, and one more for an item with ras mode. For example, an item in a
        // group with both flags and ras mode needs 7 bytes.
        const std::size_t fixed = (g->m_hasAvailability ? 1 : 0) + (g->m_hasUnitBytes ? 1 : 0) + 4;
        ForEachListInUse(*g,
                         [&](std::size_t, const SimGroup::Liste& list)
                         {
                             for (const auto& item : list)
                                 needed += fixed + (item->m_MitRas ? 1 : 0);
                         });
    }
    // After this check none of the reads below can run short, so items are updated in place
    // without a separate decode. Extra bytes at the end are ignored.
    if (reply.size() < needed)
        return false;

    simproto::SimByteReader r(reply);
    for (auto& g : groups)
        ForEachListInUse(*g,
                         [&](std::size_t li, SimGroup::Liste& list)
                         {
                             bool anyChanged = false;
                             for (auto& item : list)
                             {
                                 simproto::ValueRecord v;
                                 if (g->m_hasAvailability)
                                     r.Flag(v.available);
                                 if (g->m_hasUnitBytes)
                                     r.I8(v.unit);
                                 r.I32(v.value);
                                 if (item->m_MitRas)
                                     r.U8(v.rasMode);
                                 // ApplyValue comes first so every item is applied even after an
                                 // earlier one has changed; with `||` the other way round, the
                                 // call would be skipped.
                                 anyChanged = ApplyValue(*item, *g, v) || anyChanged;
                             }
                             // The index passed is the list's position among the lists in use.
                             if (anyChanged && listChanged)
                                 listChanged(*g, li);
                         });
    // After the length check above, this is true.
    return r.Ok();
}
