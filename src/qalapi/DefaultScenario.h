#pragma once

#include "Scenario.h"

#include <string_view>

namespace qalsim {

// The scenario that applies when no other is named: the small office of
// src/qalapi/scenarios/office.json, built into the library.
class DefaultScenario
{
public:
    static std::string_view text();
    static const Scenario& scenario();
};

} // namespace qalsim
