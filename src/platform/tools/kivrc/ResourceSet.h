#pragma once
// Everything that a resource source declares, ready to be written out.

#include <cstdint>
#include <string>
#include <vector>

struct CompiledResource
{
    unsigned type = 0;
    unsigned id = 0;
    std::string name; // upper case; empty for a numbered resource
    std::vector<std::uint8_t> data;
    int line = 0; // where the source declares it
};

struct ResourceSet
{
    std::vector<CompiledResource> resources;
    std::vector<std::string> inputFiles; // pictures read, for the build's dependency list
};
