/*
 * Maps the device type codes of a file header to names, EEPROM sizes and whether the device has an
 * operating interface, using one table searched by code. HasOperatingInterface,
 * DatHeader::GetEepromSize and DatDatei::GetDeviceName each look up a row there; for an unknown
 * code they give false, 0 or an empty name.
 */
#include "alvordatdatei/devid.h"

#include <wx/debug.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/datheader.h"

namespace
{
// One row per known code. A null name is the empty text; a type whose name does
// not depend on the model has all three names equal. eeprom < 0: not defined.
struct DevInfo
{
    int32_t code;
    // Indexed by the header's model number 0 to 2 when modelDependent is set.
    const char* names[3];
    // When false, names[0] is used for every model.
    bool modelDependent;
    // DevTern and DevEgret carry -1, so GetEepromSize gives 0 for them.
    int32_t eeprom;
    bool operatingInterface;
};

constexpr DevInfo kDevices[] = {
    {DevKein, {nullptr, nullptr, nullptr}, true, 0, false},
    {Dev80, {nullptr, nullptr, nullptr}, true, 0x8400, false},
    {Dev81, {nullptr, nullptr, nullptr}, true, 0x400, false},
    {Dev82, {nullptr, nullptr, nullptr}, true, 0x400, false},
    {Dev83, {nullptr, nullptr, nullptr}, true, 0x400, false},
    {Dev84, {nullptr, nullptr, nullptr}, true, 0x400, false},
    {DevKestrel, {"Kestrel", "Kestrel", "Kestrel"}, false, 0xFFF00, true},
    {DevHeron, {"Heron", "Heron-MBUS", nullptr}, true, 0x14000, true},
    {DevWren, {"Wren", "Wren", "Wren"}, false, 0x14000, false},
    {DevFinch, {"Finch", "Finch", "Finch"}, false, 0x14000, false},
    {DevPlover, {"Plover", "Plover", "Plover"}, false, 0xFFF00, false},
    {DevOsprey, {"Osprey", "Osprey-MODB", "Osprey-KNX"}, true, 0x14000, false},
    {DevTern, {"Tern", "Tern", "Tern"}, false, -1, false},
    {DevLinnet, {"Linnet", "Linnet", "Linnet"}, false, 0xFFF00, false},
    {DevMerlin, {"Merlin", "Merlin-MODB", nullptr}, true, 0xFFF00, false},
    {DevEgret, {"Egret", "Egret", "Egret"}, false, -1, false},
};

// Linear search returning the first row with the code, or null for a code not in the table.
const DevInfo* FindDevice(int32_t code)
{
    for (const DevInfo& d : kDevices)
        if (d.code == code)
            return &d;
    return nullptr;
}
} // namespace

bool HasOperatingInterface(int32_t devId)
{
    const DevInfo* d = FindDevice(devId);
    return d && d->operatingInterface;
}

int32_t DatHeader::GetEepromSize(int32_t devId)
{
    if (devId == DevKein)
        return 0;
    const DevInfo* d = FindDevice(devId);
    if (!d || d->eeprom < 0)
    {
        // DevKein has already returned above, so any code reaching this branch trips the assertion
        // before 0 is returned.
        wxASSERT(devId == DevKein);
        return 0;
    }
    return d->eeprom;
}

wxString DatDatei::GetDeviceName() const
{
    const DevInfo* d = FindDevice(m_Header.m_Device);
    // Dev80..Dev84 and DevKein have sizes but no names: they can't be simulated.
    if (!d || !d->names[0])
    {
        wxFAIL;
        return wxString();
    }
    const int32_t model = m_Header.m_Model;
    if (!d->modelDependent)
        return wxString(d->names[0]);
    // A model outside 0 to 2 or a null name gives an empty text without an assertion: DevHeron
    // with model 1 gives "Heron-MBUS", with model 2 an empty text.
    if (model < 0 || model > 2 || !d->names[model])
        return wxString();
    return wxString(d->names[model]);
}
