#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include "simulation/datasimulation.h"
#include "simulation/simprotocol.h"

class wxWindow;

// One group of value lists that a simulator reports. Owns its lists, their
// values and the editing pages built for them.
class SimGroup
{
public:
    using Liste = std::vector<std::unique_ptr<KestrelSimBenEing>>;

    SimGroup() = default;
    ~SimGroup();

    SimGroup(const SimGroup&) = delete;
    SimGroup& operator=(const SimGroup&) = delete;

    // The number of value lists everywhere else: one unless the lists are named.
    std::size_t GetListCount() const;

    // The list shown for a list index (-1 taken as 0); null beyond the lists.
    Liste* GetList(int listIndex) const;

    // Page slots: null beyond the slots; setting grows them with nulls.
    wxWindow* GetPage(std::size_t listIndex) const;
    void SetPage(wxWindow* page, std::size_t listIndex);

    // The values of one list that are in use (kind not 0).
    std::size_t CountUsedItems(std::size_t listIndex) const;

    std::vector<std::unique_ptr<Liste>> m_lists;
    wxString m_name;
    wxArrayString m_listNames;
    int32_t m_id = 0;
    std::vector<wxWindow*> m_pages;
    wxTreeItemId m_treeItem;
    std::vector<wxTreeItemId> m_listTreeItems;
    bool m_hasAvailability = false;
    bool m_showUnavailable = false;
    bool m_hasUnitBytes = false;
};

using SimGroups = std::vector<std::unique_ptr<SimGroup>>;

// Applying the simulator's replies to the groups. A reply that is shorter than
// its content needs, or names more groups than there are, fails as a whole
// and changes nothing: the caller treats it as a failed read.

// Structure reply: builds the groups with new, default items.
bool SimGroupsFromStructure(const simproto::Bytes& reply, SimGroups& groups);

// Structure reply on known groups: only the names of the flagged groups change;
// `namesApplied` is then called for every group record, flagged or not.
bool ApplyStructureNames(const simproto::Bytes& reply, SimGroups& groups, const std::vector<bool>& flags,
                         const std::function<void(std::size_t)>& namesApplied);

// Description reply: one record for every item of every group.
bool ApplyDescriptions(const simproto::Bytes& reply, SimGroups& groups);

// What the value records of each group carry.
std::vector<simproto::GroupLayout> LayoutOf(const SimGroups& groups);

// The changed-values message for every item the user changed; clears their
// changed flags. Only the code byte when nothing changed.
simproto::Bytes TakeChangedValues(SimGroups& groups);

// Values reply: `listChanged` is called once for every value list in which at
// least one item changed.
bool ApplyValues(const simproto::Bytes& reply, SimGroups& groups,
                 const std::function<void(SimGroup&, std::size_t)>& listChanged);
