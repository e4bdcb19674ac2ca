// A description reply against groups built from the input's first bytes.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitOnce();
    FuzzInput in(data, size);
    SimGroups groups = FuzzGroups(in);
    if (ApplyDescriptions(in.Rest(), groups))
    {
        // The items now carry any unit, selector and kind: show them.
        for (const auto& g : groups)
            for (const auto& list : g->m_lists)
                for (const auto& item : *list)
                    item->m_Wert.GetTextZahlEh();
    }
    return 0;
}
