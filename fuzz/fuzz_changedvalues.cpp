// A changed-values message (as the simulator reads it) against groups and
// descriptions built from the input's first bytes.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitOnce();
    FuzzInput in(data, size);
    SimGroups groups = FuzzGroups(in);
    FuzzDescriptions(in, groups);
    const std::vector<simproto::GroupLayout> layout = LayoutOf(groups);
    const simproto::Bytes message = in.Rest();
    std::vector<simproto::ChangedValue> changes;
    if (!simproto::DecodeChangedValues(message, layout, changes))
        return 0;
    // What was read writes back to the same bytes, a flag byte aside.
    if (simproto::EncodeChangedValues(layout, changes).size() != message.size())
        abort();
    return 0;
}
