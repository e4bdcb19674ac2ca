/*
 * Simulates a heating controller's inputs for the pipe protocol and keeps the shared,
 * mutex-guarded model behind it. Constructor flags choose one of three layouts: the row-kinds
 * demo, a plain list of numbers, or the default controller with four groups. Structure,
 * Descriptions and Values encode that model through simproto. ApplyChanges decodes writes against
 * the same Layout and stores them. Values and Describe first call Advance, which drifts the
 * outdoor temperature and the clock until the user sets them. Advance, Layout and At take no lock
 * and expect the caller to hold m_mutex.
 */
#include "controller.h"

#include <cmath>
#include <cstdio>

namespace
{
// Controller unit numbers.
constexpr int8_t UnitCelsius = 1;
constexpr int8_t UnitMinutes = 5;
constexpr int8_t UnitHours = 15;
constexpr int8_t UnitImpulses = 17;
constexpr int8_t UnitDigital = 43;
constexpr int8_t UnitFault = 44;
constexpr int8_t UnitClock = 60;
constexpr int8_t UnitDate = 62;
constexpr int8_t UnitClosedOpen = 78;
constexpr int8_t ModelSelector = -1;

// unitFixed is set only when the item is neither a room sensor nor built with unitChoice.
simproto::ItemDesc Desc(uint8_t kind, int8_t unit, const char* name, bool roomSensor = false, bool noSpin = false,
                        bool unitChoice = false)
{
    simproto::ItemDesc d;
    d.kind = kind;
    d.roomSensor = roomSensor;
    d.unitFixed = !roomSensor && !unitChoice;
    d.unit = unit;
    d.noSpin = noSpin;
    d.name = name;
    return d;
}
} // namespace

// m_plain is also true for the row-kinds page. Advance therefore applies only the m_changing tick
// there and never reaches groups 0 and 3, which exist only in the default layout.
Controller::Controller(int outdoorTenths, int clockMinutes, int items, bool changing, bool rowKinds)
    : m_start(std::chrono::steady_clock::now()), m_outdoorStart(outdoorTenths), m_clockStart(clockMinutes),
      m_plain(items > 0 || rowKinds), m_changing(changing)
{
    // m_groups and m_items grow together, so a group's description and its items share one index.
    // Lists are named only when a group has two or more.
    auto addGroup = [this](const char* name, uint8_t id, bool avail, bool unitBytes,
                           std::vector<std::pair<std::string, std::vector<Item>>> lists)
    {
        simproto::GroupDesc g;
        g.name = name;
        g.id = id;
        g.hasAvailability = avail;
        g.showUnavailable = false;
        g.hasUnitBytes = unitBytes;
        g.namedLists = lists.size() > 1;
        std::vector<std::vector<Item>> items;
        for (auto& list : lists)
        {
            simproto::ListDesc l;
            l.itemCount = static_cast<uint8_t>(list.second.size());
            l.name = list.first;
            g.lists.push_back(l);
            items.push_back(std::move(list.second));
        }
        m_groups.push_back(g);
        m_items.push_back(std::move(items));
    };
    auto item = [](simproto::ItemDesc d, int32_t value, bool available = true, uint8_t ras = 0)
    {
        Item it;
        it.desc = d;
        it.value.available = available;
        // Room-sensor values carry unit 46 instead of the description's unit. Only room sensors
        // get hasRas, which Layout reports per item and ApplyChanges checks before taking a
        // rasMode.
        it.value.unit = d.roomSensor ? 46 : d.unit;
        it.value.value = value;
        it.hasRas = d.roomSensor;
        it.value.rasMode = ras;
        return it;
    };

    if (rowKinds)
    {
        // Names as long as the longest seen: "1: Raumfühler Wohnen".
        const bool choice = true;
        // A date packs the day in the low byte, the month in the next byte and the year from bit
        // 16 up, the layout ValueText takes apart. The clock value 570 shows as 09:30.
        addGroup("Alle Zeilenarten", 1, false, true,
                 {{"",
                   {item(Desc(2, 0, "Raumfühler Wohnen", true), 215, true, 2),
                    item(Desc(2, UnitCelsius, "Vorlauftemperatur", false, false, choice), 452),
                    item(Desc(1, UnitDigital, "Brennerfreigabe"), 1),
                    item(Desc(1, UnitClosedOpen, "Fensterkontakt", false, false, choice), 0),
                    item(Desc(3, UnitFault, "Störung Brenner"), 0), item(Desc(4, UnitClock, "Uhrzeit Regler"), 570),
                    item(Desc(4, UnitDate, "Datum Regler"), 15 + 3 * 256 + 2026 * 65536),
                    item(Desc(2, UnitMinutes, "Laufzeit Pumpe"), 90), item(Desc(5, UnitHours, "Betriebsstunden"), 1234),
                    item(Desc(2, UnitImpulses, "Zähler Gas Haus", false, true), 4711),
                    item(Desc(2, ModelSelector, "Modell Wärmepumpe"), 1)}}});
        return;
    }
    if (m_plain)
    {
        std::vector<Item> plain;
        const int count = items > 255 ? 255 : items; // a list holds at most 255 items
        // Item i holds 100 + i, so the first item, Wert 1, reads 10.0 °C.
        for (int i = 0; i < count; ++i)
            plain.push_back(item(Desc(2, UnitCelsius, ("Wert " + std::to_string(i + 1)).c_str()), 100 + i));
        addGroup("Werte", 1, false, true, {{"", std::move(plain)}});
        return;
    }

    // Group order matters: Advance and ApplyChanges treat item 0 of group 0 as the outdoor
    // temperature and item 0 of group 3 as the clock. Rücklauftemperatur starts unavailable and is
    // shown as ---.
    addGroup(
        "Fühler", 1, true, true,
        {{"",
          {item(Desc(2, UnitCelsius, "Außentemperatur"), m_outdoorStart),
           item(Desc(2, UnitCelsius, "Vorlauftemperatur"), 452), item(Desc(2, UnitCelsius, "Speichertemperatur"), 558),
           item(Desc(2, UnitCelsius, "Rücklauftemperatur"), 0, false)}}});
    addGroup("Digitaleingänge", 2, false, true,
             {{"Eingänge",
               {item(Desc(1, UnitDigital, "Brennerfreigabe"), 1), item(Desc(1, UnitDigital, "Sommerbetrieb"), 0),
                item(Desc(1, UnitDigital, "Fensterkontakt"), 0)}},
              {"Störmeldungen",
               {item(Desc(3, UnitFault, "Störung Brenner"), 0), item(Desc(3, UnitFault, "Störung Pumpe"), 0)}}});
    addGroup("Raumfühler", 3, false, false, {{"", {item(Desc(2, 0, "Raumfühler Wohnen", true), 215, true, 1)}}});
    addGroup(
        "Zeit und Datum", 4, false, true,
        {{"",
          {item(Desc(4, UnitClock, "Uhrzeit"), m_clockStart),
           item(Desc(4, UnitDate, "Datum"), 15 + 3 * 256 + 2026 * 65536),
           item(Desc(2, UnitMinutes, "Laufzeit Pumpe"), 90), item(Desc(5, UnitHours, "Betriebsstunden"), 1234),
           item(Desc(2, UnitImpulses, "Zähler Gas", false, true), 4711), item(Desc(2, ModelSelector, "Modell"), 0)}}});
}

// Indexes without range checks; the indices must lie inside the current layout.
Controller::Item& Controller::At(std::size_t group, std::size_t list, std::size_t item)
{
    return m_items[group][list][item];
}

// Rebuilt on every call and takes no lock, because Values and ApplyChanges call it while already
// holding the non-recursive m_mutex.
std::vector<simproto::GroupLayout> Controller::Layout() const
{
    std::vector<simproto::GroupLayout> layout;
    for (std::size_t g = 0; g < m_groups.size(); ++g)
    {
        simproto::GroupLayout l;
        l.id = m_groups[g].id;
        l.namedLists = m_groups[g].namedLists;
        l.hasAvailability = m_groups[g].hasAvailability;
        l.hasUnitBytes = m_groups[g].hasUnitBytes;
        for (const auto& list : m_items[g])
        {
            std::vector<bool> ras;
            for (const Item& it : list)
                ras.push_back(it.hasRas);
            l.itemHasRasMode.push_back(ras);
        }
        layout.push_back(l);
    }
    return layout;
}

// Each call appends another " (neu)", so repeated changes keep lengthening both names; an empty
// model is left alone.
void Controller::ChangeFirstGroup()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_groups.empty() || m_items.empty() || m_items[0].empty() || m_items[0][0].empty())
        return;
    m_groups[0].name += " (neu)";
    m_items[0][0][0].desc.name += " (neu)";
}

simproto::Bytes Controller::Structure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return simproto::EncodeStructure(m_groups);
}

// Flattened group by group, list by list, in the same order Values uses.
simproto::Bytes Controller::Descriptions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<simproto::ItemDesc> all;
    for (const auto& group : m_items)
        for (const auto& list : group)
            for (const Item& it : list)
                all.push_back(it.desc);
    return simproto::EncodeDescriptions(all);
}

// In the plain layouts with m_changing set, m_tick flips between 1 and 0, so values step +1 then
// -1: 100 reads 101, 100, 101.
void Controller::Advance()
{
    if (m_plain)
    {
        // Every value differs from the last read, within any range.
        if (m_changing)
        {
            m_tick ^= 1;
            for (Item& it : m_items[0][0])
                it.value.value += m_tick ? 1 : -1;
        }
        return;
    }
    // Seconds since construction drive both drifts. The outdoor temperature adds 30·sin(s/60)
    // tenths, staying within ±3.0 °C. The clock adds a minute per second modulo 1440, so 1430
    // after 15 s becomes 5 (00:05).
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    // The outdoor temperature drifts by up to 3 degrees over a few minutes.
    if (!m_outdoorSetByUser)
        At(0, 0, 0).value.value = m_outdoorStart + static_cast<int32_t>(std::lround(30.0 * std::sin(seconds / 60.0)));
    // The controller's clock runs a minute per real second.
    if (!m_clockSetByUser)
        At(3, 0, 0).value.value = (m_clockStart + static_cast<int32_t>(seconds)) % 1440;
}

// Advances before taking the snapshot, and flattens values in Layout's group, list and item order.
simproto::Bytes Controller::Values()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Advance();
    std::vector<simproto::ValueRecord> values;
    for (const auto& group : m_items)
        for (const auto& list : group)
            for (const Item& it : list)
                values.push_back(it.value);
    return simproto::EncodeValues(Layout(), values);
}

// One default-constructed status per group, nothing flagged.
std::vector<simproto::GroupStatus> Controller::Status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<simproto::GroupStatus>(m_groups.size());
}

// If decoding against the current layout fails, nothing changes. Changes are matched to groups by
// id, not by position. Writing item 0 of group 0 or group 3 stops Advance from moving that value
// from then on.
bool Controller::ApplyChanges(const simproto::Bytes& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<simproto::ChangedValue> changes;
    const auto layout = Layout();
    if (!simproto::DecodeChangedValues(message, layout, changes))
        return false;
    for (const simproto::ChangedValue& c : changes)
    {
        for (std::size_t g = 0; g < m_groups.size(); ++g)
        {
            if (m_groups[g].id != c.groupId)
                continue;
            Item& it = At(g, c.listIndex, c.itemIndex);
            it.value.value = c.value;
            if (it.hasRas)
                it.value.rasMode = c.rasMode;
            if (g == 0 && c.itemIndex == 0)
                m_outdoorSetByUser = true;
            if (g == 3 && c.itemIndex == 0)
                m_clockSetByUser = true;
        }
    }
    return true;
}

namespace
{
// Room sensors read the low 16 bits as signed tenths, so 215 shows as 21.5 °C. rasMode & 3 keeps
// the index within the four mode names. Celsius values are tenths, so 452 shows as 45.2 °C.
std::string ValueText(const simproto::ItemDesc& desc, const simproto::ValueRecord& v)
{
    static const char* const rasModes[] = {"Zeit/Auto", "Normal", "Abgesenkt", "Standby"};
    // snprintf cuts off text past 63 bytes.
    char buf[64];
    const int32_t x = v.value;
    if (desc.roomSensor)
        std::snprintf(buf, sizeof buf, "%.1f °C, %s", static_cast<int16_t>(x & 0xFFFF) / 10.0, rasModes[v.rasMode & 3]);
    else if (v.unit == UnitCelsius)
        std::snprintf(buf, sizeof buf, "%.1f °C", x / 10.0);
    else if (v.unit == UnitClock)
        std::snprintf(buf, sizeof buf, "%02d:%02d", x / 60, x % 60);
    else if (v.unit == UnitDate)
        std::snprintf(buf, sizeof buf, "%02d.%02d.%d", x & 0xFF, (x >> 8) & 0xFF, x >> 16);
    else if (v.unit == UnitDigital || v.unit == UnitFault)
        std::snprintf(buf, sizeof buf, "%s", x ? "Ein" : "Aus");
    else if (v.unit == UnitMinutes)
        std::snprintf(buf, sizeof buf, "%d min", x);
    else if (v.unit == UnitHours)
        std::snprintf(buf, sizeof buf, "%d h", x);
    else
        std::snprintf(buf, sizeof buf, "%d", x);
    return buf;
}
} // namespace

// Advances under the same lock as Values, so the window shows the same drift the client reads.
std::vector<std::string> Controller::Describe()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Advance();
    std::vector<std::string> lines;
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        for (const auto& list : m_items[g])
            for (const Item& it : list)
                lines.push_back(m_groups[g].name + " / " + it.desc.name + ": " +
                                (it.value.available ? ValueText(it.desc, it.value) : std::string("---")));
    return lines;
}
