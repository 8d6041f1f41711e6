// The simulated adapter on its own, driven by a clock of the test's: joining and roaming, timed
// events in time order, and scans cut short.

#include "ScenarioLoader.h"
#include "Simulator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using qalsim::MacAddress;
using qalsim::Scenario;
using qalsim::ScenarioLoader;
using qalsim::Simulator;
using ::testing::ElementsAre;

// Keeps what the simulator reports, as "device 6000", "radio 3009", "scan 7: 3001 3001".
class Events : public qalsim::SimulatorEvents
{
public:
    // Only the type is logged; the address is ignored, so the expectations need no addresses.
    void deviceEvent(uint32_t type, const MacAddress&) override
    {
        log.push_back("device " + std::to_string(type));
    }
    void radioEvent(uint32_t type, const qalsim::records::RadioRecord&) override
    {
        log.push_back("radio " + std::to_string(type));
    }
    // The buffer is a run of records, each with a type and a length of 4 bytes and then `length`
    // bytes of data. Only the types go into the entry, in buffer order.
    void scanFinished(uint32_t monitor, std::vector<uint8_t> records) override
    {
        std::string entry = "scan " + std::to_string(monitor) + ":";
        // Adding 8 on the left avoids the wrap-around that size() - 8 would give for a buffer
        // shorter than one header. Such a buffer yields an entry without types.
        for (size_t at = 0; at + 8 <= records.size();) {
            uint32_t type = 0, length = 0;
            // Copied rather than read through a pointer, since a record can start at an address
            // not aligned for a uint32_t.
            std::memcpy(&type, &records[at], 4);
            std::memcpy(&length, &records[at + 4], 4);
            entry += " " + std::to_string(type);
            // The length leaves out the header: a record with length 20 moves on by 28.
            at += 8 + length;
        }
        log.push_back(entry);
    }
    // Hands over the log and leaves it empty, so each expectation sees only what happened since
    // the last call.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

// Both access points share the SSID of the one profile, so either can be joined and the signal
// alone decides.
const char* kTwoAccessPoints = R"({
  "accessPoints": [
    {"bssid": "02:00:00:00:00:01", "ssid": "Net", "channel": 1, "signal": 60},
    {"bssid": "02:00:00:00:00:02", "ssid": "Net", "channel": 6, "signal": 50}
  ],
  "profiles": [{"ssid": "Net", "advancedLevel": 3}]
})";

std::string joined(const Simulator& s)
{
    const auto c = s.connection();
    return c ? c->accessPoint->info.bssid.text() : "none";
}

TEST(QalSimulator, JoinsTheStrongestAndRoamsOnlyForAClearlyStrongerOne)
{
    // Declared before the simulator that reports to it, so that it is destroyed after it.
    Events events;
    Simulator s(events);
    s.load(ScenarioLoader::loadText(kTwoAccessPoints, "t"), 0);
    EXPECT_EQ(joined(s), "02:00:00:00:00:01");
    // Level 3 keeps the access point until another is 12 stronger.
    s.moveAccessPoint(MacAddress::parse("02:00:00:00:00:02"), 71, std::nullopt);
    // 71 against 60 is only 11 stronger, so the connection stays; 73 below is 13 stronger and
    // wins.
    EXPECT_EQ(joined(s), "02:00:00:00:00:01");
    s.moveAccessPoint(MacAddress::parse("02:00:00:00:00:02"), 73, std::nullopt);
    EXPECT_EQ(joined(s), "02:00:00:00:00:02");
    // A fading access point is held below the joining threshold, down to the staying one.
    s.moveAccessPoint(MacAddress::parse("02:00:00:00:00:01"), -10, std::nullopt);
    // The access point not in use had to fade first. In the other order it would still be at 60
    // when this one drops to -10, and the simulator would roam to it.
    s.moveAccessPoint(MacAddress::parse("02:00:00:00:00:02"), -10, std::nullopt);
    EXPECT_EQ(joined(s), "02:00:00:00:00:02");
    s.moveAccessPoint(MacAddress::parse("02:00:00:00:00:02"), Simulator::kStaySignal - 1, std::nullopt);
    EXPECT_EQ(joined(s), "none") << "the other is too weak to join";
    // Exactly the joining threshold is enough, so the limit is inclusive.
    s.moveAccessPoint(MacAddress::parse("02:00:00:00:00:01"), Simulator::kJoinSignal, std::nullopt);
    EXPECT_EQ(joined(s), "02:00:00:00:00:01");
}

// The events are listed out of order on purpose: the first entry is for 500, the second for 200.
TEST(QalSimulator, TimedEventsHappenInTimeOrderBetweenScans)
{
    Events events;
    Simulator s(events);
    Scenario scenario = ScenarioLoader::loadText(R"({"adapter": {"scanDelayMs": 300},
        "accessPoints": [{"bssid": "02:00:00:00:00:01", "ssid": "Net", "channel": 1}],
        "events": [
        {"at": 500, "action": "radio-switch", "on": false},
        {"at": 200, "action": "unplug"},
        {"at": 250, "action": "plug"},
        {"at": 500, "action": "radio-switch", "on": true},
        {"at": 900, "action": "hold"},
        {"at": 950, "action": "unhold"}]})",
                                                 "t");
    s.load(scenario, 1000); // counted from the load
    s.startScan(7, {}, MacAddress::parse("ff:ff:ff:ff:ff:ff"));
    // The plug is due at 1000 + 250, so an event at the very time advanced to has already
    // happened. Scan 7 would have ended at 1300.
    s.advanceTo(1250);
    // The unplug at 1200 cut the scan short.
    EXPECT_THAT(events.take(), ElementsAre("device 6001", "scan 7: 4002", "device 6000"));
    s.startScan(8, {}, MacAddress::parse("ff:ff:ff:ff:ff:ff"));
    // Scan 8 runs from 1250 to 1550. Both switch events fall at 1500 and log the same type; the
    // radio is on again when the scan ends, so it has results.
    s.advanceTo(1600);
    EXPECT_THAT(events.take(), ElementsAre("radio 3009", "radio 3009", "scan 8: 3001"));
    s.advanceTo(5000);
    EXPECT_THAT(events.take(), ElementsAre("device 6005", "device 6006", "device 6000"));
    // The clock stops at the time asked for, not at the last event, which was at 1950.
    EXPECT_EQ(s.now(), 5000u);
}

TEST(QalSimulator, AStaleScanEndsWithoutResultsEvenAfterTheAdapterCameBack)
{
    Events events;
    Simulator s(events);
    s.load(ScenarioLoader::loadText("{}", "t"), 0);
    s.startScan(1, {}, MacAddress::parse("ff:ff:ff:ff:ff:ff"));
    // Holding the adapter ends scan 1 at once, so its entry comes before those of the release.
    s.setHeld(true);
    s.setHeld(false);
    s.startScan(2, {}, MacAddress::parse("ff:ff:ff:ff:ff:ff"));
    s.cancelScans(2);
    // Far beyond any scan's end, so a second report of scan 1 or a report of the cancelled scan 2
    // would show in the log.
    s.advanceTo(10000);
    EXPECT_THAT(events.take(), ElementsAre("device 6005", "scan 1: 4002", "device 6006", "device 6000"));
}

TEST(QalSimulator, ReloadingReportsOnlyWhatChanged)
{
    Events events;
    Simulator s(events);
    s.load(ScenarioLoader::loadText(kTwoAccessPoints, "t"), 0);
    EXPECT_TRUE(events.take().empty()) << "the first load is quiet";
    s.load(ScenarioLoader::loadText(R"({"adapter": {"present": false}})", "t"), 10);
    // The adapter is present unless a scenario says otherwise, so this load also brings it back:
    // 6000 comes before the radio's 3009.
    s.load(ScenarioLoader::loadText(R"({"adapter": {"radioSwitch": false}})", "t"), 20);
    EXPECT_THAT(events.take(), ElementsAre("device 6001", "device 6000", "radio 3009"));
    EXPECT_EQ(s.profiles().profiles().size(), 1u) << "a scenario without profiles keeps the adapter's";
}

} // namespace
