// A values reply against groups and descriptions built from the input's first
// bytes; then every value is shown, some are marked as edited, and the
// changed-values message built from them must read back.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitOnce();
    FuzzInput in(data, size);
    SimGroups groups = FuzzGroups(in);
    FuzzDescriptions(in, groups);
    const uint8_t edited = in.Byte();
    if (!ApplyValues(in.Rest(), groups,
                     [&](SimGroup& g, std::size_t list)
                     {
                         if (g.GetList(int(list)) == nullptr)
                             abort();
                     }))
        return 0;

    std::size_t n = 0;
    std::size_t marked = 0;
    for (const auto& g : groups)
        for (const auto& list : g->m_lists)
            for (const auto& item : *list)
            {
                item->m_Wert.GetTextZahlEh();
                if (item->m_MitRas)
                    item->m_RasModus.GetText();
                if (edited & (1u << (n++ % 8)))
                {
                    item->m_Geaendert = true;
                    ++marked;
                }
            }
    const simproto::Bytes message = TakeChangedValues(groups);
    std::vector<simproto::ChangedValue> changes;
    if (!simproto::DecodeChangedValues(message, LayoutOf(groups), changes))
    {
        // Lists beyond 256 cannot be named on the wire; anything else must read back.
        abort();
    }
    if (changes.size() != marked)
        abort();
    return 0;
}
