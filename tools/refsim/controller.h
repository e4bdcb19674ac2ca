#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "simulation/simprotocol.h"

// A small heating controller as the program sees it: groups of inputs the user
// may set, some of which move on their own while the simulation runs.
class Controller
{
public:
    // `items` > 0: one plain group of that many numbers instead of the heating
    // controller (for load measurements); `changing`: they move on every read.
    // `rowKinds`: one group with every kind of row the editing page has, to
    // look at (the demo's screenshots).
    Controller(int outdoorTenths, int clockMinutes, int items = 0, bool changing = false, bool rowKinds = false);

    simproto::Bytes Structure() const;
    // The first group gets a new name and its first item a new description.
    void ChangeFirstGroup();
    simproto::Bytes Descriptions() const;
    simproto::Bytes Values();
    std::vector<simproto::GroupStatus> Status() const;
    // False when the message does not fit the groups (it is then ignored).
    bool ApplyChanges(const simproto::Bytes& message);

    std::size_t GroupCount() const { return m_groups.size(); }
    // One line per item, for the window.
    std::vector<std::string> Describe();

private:
    struct Item
    {
        simproto::ItemDesc desc;
        simproto::ValueRecord value;
        bool hasRas = false;
    };

    void Advance();
    std::vector<simproto::GroupLayout> Layout() const;
    Item& At(std::size_t group, std::size_t list, std::size_t item);

    mutable std::mutex m_mutex;
    std::vector<simproto::GroupDesc> m_groups;
    std::vector<std::vector<std::vector<Item>>> m_items; // [group][list][item]
    std::chrono::steady_clock::time_point m_start;
    int m_outdoorStart;
    int m_clockStart;
    bool m_outdoorSetByUser = false;
    bool m_clockSetByUser = false;
    bool m_plain = false;
    bool m_changing = false;
    int32_t m_tick = 0;
};
