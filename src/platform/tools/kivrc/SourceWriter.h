#pragma once
// Writes a ResourceSet as a C++ source that defines its resource table. A shared resource module
// exports the table through kiv_resource_table(); an application table registers itself with the
// platform before main() instead.

#include "ResourceSet.h"

#include <string>

class SourceWriter
{
public:
    enum class Kind
    {
        SharedModule,
        ApplicationTable
    };
    static std::string write(const ResourceSet& set, Kind kind, const std::string& sourceName);
};
