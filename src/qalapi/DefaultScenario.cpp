/*
 * Compiles the included text into the library and parses it once, on the first scenario() call;
 * later calls share the result.
 */
#include "DefaultScenario.h"

#include "ScenarioLoader.h"

namespace qalsim {

std::string_view DefaultScenario::text()
{
    static constexpr std::string_view kText =
#include "DefaultScenario.inc"
        ;
    return kText;
}

const Scenario& DefaultScenario::scenario()
{
    static const Scenario parsed = ScenarioLoader::loadText(text(), "the built-in scenario");
    return parsed;
}

} // namespace qalsim
