// A status reply, and the renames it asks for applied with our own structure.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitOnce();
    FuzzInput in(data, size);
    SimGroups groups = FuzzGroups(in);
    const simproto::Bytes reply = in.Rest();
    std::vector<simproto::GroupStatus> status;
    if (!simproto::DecodeStatus(reply, groups.size(), status))
        return 0;
    // A successful decode must give one status per group; anything else is a crash for the fuzzer
    // to record.
    if (status.size() != groups.size())
        abort();
    std::vector<bool> flags;
    std::vector<simproto::GroupDesc> descs;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        flags.push_back(status[i].namesChanged);
        // The structure is described back from the groups' own ids, named-list flag and list
        // sizes, only with other names, so its shape matches them exactly.
        simproto::GroupDesc d;
        d.name = "N";
        d.id = uint8_t(groups[i]->m_id);
        d.namedLists = !groups[i]->m_listNames.IsEmpty();
        for (const auto& list : groups[i]->m_lists)
            d.lists.push_back({uint8_t(list->size()), "M"});
        descs.push_back(d);
    }
    // Such a matching reply must always apply.
    if (!ApplyStructureNames(simproto::EncodeStructure(descs), groups, flags, nullptr))
        abort();
    return 0;
}
