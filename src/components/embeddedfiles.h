#pragma once

#include <cstddef>

// A file carried inside the executable; tables end with a null name.
struct EmbeddedFile
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedFile kalvano_appicon[];
