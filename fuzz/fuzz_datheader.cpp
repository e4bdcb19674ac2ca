// Any bytes as the start of a function-data file.
#include "alvordatdatei/datheader.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitOnce();
    DatHeader header;
    wxString error;
    const bool ok = header.ReadBytes(data, size, error);
    if (ok == !error.empty())
        abort(); // a failure says why, a success says nothing
    return 0;
}
