#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include "simulation/datasimulation.h"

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
