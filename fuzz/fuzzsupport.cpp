/*
 * Sets up a console toolkit instance once per process and turns its failed assertions into aborts.
 * Groups for a fuzz run are built by encoding a structure reply from input bytes and reading it
 * back through SimGroupsFromStructure, the same path a simulator's reply takes. FuzzDescriptions
 * works the same way on those groups, taking one kind byte and one unit byte per item in group,
 * list and item order.
 */
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

namespace
{
// Each text is converted to UTF-8 for printf before the report goes to stderr.
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    fprintf(stderr, "assertion failed: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
            static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
            static_cast<const char*>(msg.utf8_str()));
    abort();
}
} // namespace

void FuzzInitOnce()
{
    // A function-local static runs its initialiser only on the first call, so the app instance and
    // handlers are set up once; the initializer is static so the toolkit stays initialised until
    // exit.
    static const bool done = []
    {
        wxApp::SetInstance(new wxAppConsole);
        static wxInitializer init;
        if (!init.IsOk())
        {
            fprintf(stderr, "cannot initialise the toolkit\n");
            abort();
        }
        wxLog::EnableLogging(false);
        wxSetAssertHandler(AbortOnAssert);
        Einheit::InitTexte();
        return true;
    }();
    (void)done;
}

SimGroups FuzzGroups(FuzzInput& in)
{
    // Yields 0 to 3 groups; an exhausted input gives no groups, because Byte then returns 0.
    std::vector<simproto::GroupDesc> descs(in.Byte() % 4);
    uint8_t id = 1;
    for (simproto::GroupDesc& d : descs)
    {
        const uint8_t flags = in.Byte();
        d.name = "G";
        // With bit 0x10 the running id is used as is; without it, 100 is added, e.g. the second
        // group gets 102.
        d.id = (flags & 0x10) ? id : uint8_t(id + 100); // ids need not be dense
        ++id;
        d.hasAvailability = flags & 1;
        d.showUnavailable = flags & 2;
        d.hasUnitBytes = flags & 4;
        d.namedLists = flags & 8;
        // A list count of 0 on the wire means one unnamed list.
        const std::size_t lists = d.namedLists ? 1 + in.Byte() % 3 : 1;
        for (std::size_t l = 0; l < lists; ++l)
            d.lists.push_back({uint8_t(in.Byte() % 8), "L"});
    }
    SimGroups groups;
    if (!SimGroupsFromStructure(simproto::EncodeStructure(descs), groups))
        abort(); // our own encoding must always read back
    return groups;
}

void FuzzDescriptions(FuzzInput& in, SimGroups& groups)
{
    std::vector<simproto::ItemDesc> items;
    for (const auto& g : groups)
        for (const auto& list : g->m_lists)
            for (std::size_t i = 0; i < list->size(); ++i)
            {
                simproto::ItemDesc d;
                // Bits 0 to 2 pick the kind (0 to 7) and bits 0x10, 0x20 and 0x40 set the flags;
                // bits 0x08 and 0x80 are not read.
                const uint8_t kind = in.Byte();
                d.kind = kind % 8;
                d.roomSensor = kind & 0x10;
                d.unitFixed = kind & 0x20;
                d.noSpin = kind & 0x40;
                // The byte is read as signed, so 0xFF becomes unit -1.
                d.unit = int8_t(in.Byte());
                d.name = "I";
                items.push_back(d);
            }
    // Our own description encoding must read back; otherwise abort.
    if (!ApplyDescriptions(simproto::EncodeDescriptions(items), groups))
        abort();
}
