// A structure reply: read as new groups and as renames of known groups.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitOnce();
    FuzzInput in(data, size);
    SimGroups groups = FuzzGroups(in);
    const uint8_t flagBits = in.Byte();
    std::vector<bool> flags;
    for (std::size_t i = 0; i < groups.size(); ++i)
        flags.push_back(flagBits & (1u << i));
    const simproto::Bytes reply = in.Rest();

    SimGroups fresh;
    if (SimGroupsFromStructure(reply, fresh))
    {
        // Whatever was built can be described and read.
        LayoutOf(fresh);
        for (const auto& g : fresh)
            for (std::size_t l = 0; l < g->GetListCount(); ++l)
                g->CountUsedItems(l);
    }
    std::size_t calls = 0;
    ApplyStructureNames(reply, groups, flags,
                        [&](std::size_t i)
                        {
                            if (i >= groups.size())
                                abort();
                            ++calls;
                        });
    return 0;
}
