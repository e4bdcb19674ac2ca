#pragma once

// Shared by the fuzz targets: the toolkit's base set up once, assertion
// reports turned into crashes (so the fuzzer records them), and a value-group
// structure built from the first bytes of an input.

#include <cstddef>
#include <cstdint>

#include "simulation/simgroup.h"

// Call first in every LLVMFuzzerTestOneInput.
void FuzzInitOnce();

// Consumes bytes from the front of a fuzz input; past the end every read gives 0.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    simproto::Bytes Rest() const
    {
        return m_pos < m_size ? simproto::Bytes(m_data + m_pos, m_data + m_size) : simproto::Bytes();
    }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Groups as a simulator would announce them: the first byte gives the group
// count (0 to 3), then per group a flags byte and, for named lists, a list
// count (1 to 3), then per list
// an item count (0 to 7). Built through the same structure reply the program reads.
SimGroups FuzzGroups(FuzzInput& in);

// One description per item (a kind byte and a unit byte each), applied as the
// description reply, so that units, selectors and room sensors vary too.
void FuzzDescriptions(FuzzInput& in, SimGroups& groups);
