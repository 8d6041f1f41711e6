// libFuzzer target for scenario files: any bytes go to the scenario loader, which must either
// refuse them with a ScenarioError or return a scenario that the simulator can run. A scenario
// that loads is put in place and scanned once, so that its access points' information elements
// are built and its profiles checked, and its timed events are run.

#include "ScenarioLoader.h"
#include "Simulator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class Sink : public qalsim::SimulatorEvents
{
public:
    void deviceEvent(uint32_t, const qalsim::MacAddress&) override {}
    void radioEvent(uint32_t, const qalsim::records::RadioRecord&) override {}
    void scanFinished(uint32_t, std::vector<uint8_t> records) override
    {
        if (records.size() < 8)
            __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qalsim::Scenario scenario;
    try {
        scenario = qalsim::ScenarioLoader::loadText(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const qalsim::ScenarioError&) {
        return 0;
    }
    // The loader has had its go; running a city of thousands of access points for a minute of
    // simulated time would only slow the search down.
    if (scenario.accessPoints.size() > 2000)
        return 0;
    Sink sink;
    qalsim::Simulator simulator(sink);
    simulator.load(scenario, 0);
    simulator.startScan(1, {}, qalsim::MacAddress::parse("ff:ff:ff:ff:ff:ff"));
    // Far enough for every timed event of a small scenario, not so far that ticks dominate.
    uint64_t last = 0;
    for (const auto& e : scenario.events)
        last = std::max(last, e.atMs);
    simulator.advanceTo(std::min<uint64_t>(last, 60000) + 1000);
    (void)simulator.describe();
    return 0;
}
