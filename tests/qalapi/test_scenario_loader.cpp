// Scenario files: the shipped ones load, and every fault is refused with its place.

#include "DefaultScenario.h"
#include "ScenarioLoader.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using qalsim::Scenario;
using qalsim::ScenarioError;
using qalsim::ScenarioLoader;
using qalsim::Security;
using ::testing::HasSubstr;

// The path starts at the source tree, so the tests read the shipped files themselves whatever the
// working directory is. KIV_SOURCE_DIR has to be a string literal, because it is joined to the
// next one at compile time.
std::string scenarioPath(const std::string& name)
{
    return KIV_SOURCE_DIR "/src/qalapi/scenarios/" + name;
}

TEST(QalShippedScenarios, LoadAndDescribeWhatTheyPromise)
{
    const Scenario empty = ScenarioLoader::loadFile(scenarioPath("empty.json"));
    EXPECT_TRUE(empty.accessPoints.empty());
    EXPECT_TRUE(empty.adapter.present);

    const Scenario home = ScenarioLoader::loadFile(scenarioPath("home.json"));
    // Fatal, because the next line dereferences the optional. A scenario without a profile list
    // differs from one that has a list: loading it leaves the adapter's profiles as they are.
    ASSERT_TRUE(home.profiles.has_value());
    EXPECT_EQ(home.profiles->size(), 1u);
    EXPECT_EQ(home.events.size(), 4u);

    const Scenario office = ScenarioLoader::loadFile(scenarioPath("office.json"));
    EXPECT_EQ(office.adapter.driverVersion, 0x01040200u);
    EXPECT_GE(office.accessPoints.size(), 5u);

    const Scenario large = ScenarioLoader::loadFile(scenarioPath("large.json"));
    EXPECT_GT(large.accessPoints.size(), 500u);
    // The set drops duplicates, so its size equals the number of access points only when no two
    // share a BSSID.
    std::set<std::string> bssids;
    for (const auto& ap : large.accessPoints)
        bssids.insert(ap.bssid.text());
    EXPECT_EQ(bssids.size(), large.accessPoints.size());

    const Scenario odd = ScenarioLoader::loadFile(scenarioPath("odd-names.json"));
    // Each counter counts access points, not bytes, as every condition below adds 0 or 1. One
    // access point may count in several of them.
    size_t hidden = 0, full = 0, nonAscii = 0, withZero = 0;
    for (const auto& ap : odd.accessPoints) {
        hidden += ap.hidden;
        // 32 bytes is the longest SSID the loader takes; the fault table below has one of 33
        // refused.
        full += ap.ssid.size() == 32;
        nonAscii += std::any_of(ap.ssid.begin(), ap.ssid.end(), [](uint8_t c) { return c >= 0x80; });
        // Comparing the count with 0 makes an SSID with several zero bytes add just 1. Such a name
        // shows that SSIDs are kept by length and do not end at a zero.
        withZero += std::count(ap.ssid.begin(), ap.ssid.end(), 0) > 0;
    }
    EXPECT_GE(hidden, 2u);
    EXPECT_GE(full, 2u);
    EXPECT_GE(nonAscii, 2u);
    EXPECT_EQ(withZero, 1u);
}

TEST(QalShippedScenarios, TheBuiltInDefaultIsTheOfficeFile)
{
    std::ifstream in(scenarioPath("office.json"));
    std::stringstream text;
    text << in.rdbuf();
    // The comparison is of the whole text, so any edit of office.json, even of its white space,
    // must be made in the built-in text as well.
    EXPECT_EQ(qalsim::DefaultScenario::text(), text.str());
    EXPECT_EQ(qalsim::DefaultScenario::scenario().name, "Small office");
}

TEST(QalScenarioFaults, NameTheSourceThePlaceAndTheFault)
{
    const struct
    {
        const char* text;
        size_t line, column;
        const char* fault;
    } cases[] = {
        {"{\"name\": 5}", 1, 10, "name must be a string"},
        {"{\"nmae\": \"x\"}", 1, 10, "unknown member \"nmae\" in the scenario"},
        {"[]", 1, 1, "the scenario must be an object, not an array"},
        {"{\"accessPoints\": [\n {\"ssid\": \"a\", \"channel\": 1}]}", 2, 2, "needs the member \"bssid\""},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 1},\n"
         "                  {\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"b\", \"channel\": 2}]}",
         2, 19, "the BSSID 02:00:00:00:00:01 is used twice"},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": "
         "\"123456789012345678901234567890123\", "
         "\"channel\": 1}]}",
         1, 58, "at most 32 bytes, this one 33"},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"ssidHex\": \"61\", "
         "\"channel\": 1}]}",
         1, 74, "has both \"ssid\" and \"ssidHex\""},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 0}]}", 1, 74,
         "channel must be from 1 to 200, not 0"},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 1, "
         "\"security\": \"wep\"}]}",
         1, 19, "needs a \"wepKey\""},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 1, "
         "\"security\": \"wep\", "
         "\"wepKey\": \"123\"}]}",
         1, 106, "wepKey must be 5 or 13 characters, or 10 or 26 hexadecimal digits"},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 1, \"rates\": "
         "[1, 0.7]}]}",
         1, 90, "a multiple of 0.5 Mbit/s"},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 1, \"rates\": "
         "[1, 2], "
         "\"basicRates\": [11]}]}",
         1, 108, "basicRates must be rates of the \"rates\" list"},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 1, "
         "\"country\": \"de\"}]}",
         1, 88, "two capital letters"},
        {"{\"accessPoints\": [{\"bssid\": \"02:00:00:00:00:01\", \"ssid\": \"a\", \"channel\": 1, "
         "\"triplets\": [[1, 13, "
         "20]]}]}",
         1, 89, "triplets need a \"country\""},
        {"{\"adapter\": {\"driverVersion\": \"1.2.3\"}}", 1, 31,
         "driverVersion must be 4 numbers from 0 to 255"},
        {"{\"adapter\": {\"channels\": [1, 6, 1]}}", 1, 33, "channel 1 is listed twice"},
        {"{\"generate\": {\"count\": 30000}}", 1, 24, "count must be from 0 to 20000"},
        {"{\"events\": [{\"at\": 5, \"action\": \"explode\"}]}", 1, 33, "unknown action \"explode\""},
        {"{\"events\": [{\"at\": 5, \"action\": \"move-ap\", \"bssid\": \"02:00:00:00:00:01\"}]}", 1, 13,
         "move-ap needs \"signal\" or \"channel\""},
        {"{\"profiles\": [{\"ssid\": \"a\"}, {\"ssid\": \"a\"}]}", 1, 14,
         "the adapter refuses these profiles: eQALAPI_STATUS_PROFILES_NOT_UNIQUE"},
        {"{\"profiles\": [{\"ssid\": \"a\", \"keys\": [\"12345\", \"1234567890123\"]}]}", 1, 47,
         "all keys of a profile have the same size"},
        {"{\"name\": \"x\",}", 1, 14, ""}, // the JSON reader's own fault
    };
    for (const auto& c : cases) {
        // Adds the scenario text to any failure in this round, since the checks below are the same
        // lines for all cases.
        SCOPED_TRACE(c.text);
        try {
            ScenarioLoader::loadText(c.text, "test.json");
            // Reached only if the loader threw nothing; without it an accepted fault would pass
            // unnoticed. The failure is not fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& e) {
            EXPECT_EQ(e.source(), "test.json");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            // Only a part of the wording is compared, so a message may say more around it without
            // breaking the table.
            EXPECT_THAT(e.fault(), HasSubstr(c.fault));
            // Checks that the full message puts the source and line in front; the column's number
            // is left to the check of column() above.
            EXPECT_THAT(e.what(), HasSubstr("test.json: line " + std::to_string(c.line) + ", column "));
        }
    }
}

TEST(QalScenarioFaults, AFileThatCannotBeReadIsNamed)
{
    try {
        ScenarioLoader::loadFile("/nonexistent/dir/s.json");
        ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& e) {
        // With no text read there is no line or column to give, so the message goes straight from
        // the path to the fault.
        EXPECT_STREQ(e.what(), "/nonexistent/dir/s.json: cannot read the file");
    }
}

// Texts above the limit are refused before anything is parsed, and files before they are read
// whole: a sparse file of a gigabyte or an endless device costs no more than the limit.
TEST(QalScenarioFaults, TextsAboveTheLimitAreRefusedBeforeTheyAreParsed)
{
    const size_t limit = ScenarioLoader::kMaxTextSize;
    // A valid scenario padded with blanks to `size` bytes.
    auto padded = [](size_t size) {
        std::string text = "{\"name\": \"Padded\"}";
        text.resize(size, ' ');
        return text;
    };
    const test_support::TempFolder folder("qalapi-scenario-size");
    const std::string atLimit = folder.string() + "/at-limit.json";
    const std::string overLimit = folder.string() + "/over-limit.json";
    const std::string sparse = folder.string() + "/sparse.json";
    std::ofstream(atLimit, std::ios::binary) << padded(limit);
    std::ofstream(overLimit, std::ios::binary) << padded(limit + 1);
    {
        std::ofstream out(sparse, std::ios::binary);
        out << "{\"name\": \"x\"}";
        out.seekp(std::streamoff{1} << 30);
        out << ' ';
    }

    EXPECT_EQ(ScenarioLoader::loadFile(atLimit).name, "Padded") << "the limit itself is allowed";
    EXPECT_EQ(ScenarioLoader::loadText(padded(limit), "text").name, "Padded");
    struct Case
    {
        const char* label;
        std::function<Scenario()> load;
        std::string source;
    };
    const std::vector<Case> cases = {
        {"a file one byte over", [&] { return ScenarioLoader::loadFile(overLimit); }, overLimit},
        {"a sparse file of 1 GiB", [&] { return ScenarioLoader::loadFile(sparse); }, sparse},
        {"an endless device", [] { return ScenarioLoader::loadFile("/dev/zero"); }, "/dev/zero"},
        {"a text one byte over", [&] { return ScenarioLoader::loadText(padded(limit + 1), "text"); }, "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.load();
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& e) {
            EXPECT_EQ(e.source(), c.source);
            EXPECT_EQ(e.line(), 0u) << "refused before the parse, which would name a place";
            EXPECT_EQ(e.fault(), "larger than 4 MiB, the most a scenario may take");
        }
    }
}

TEST(QalScenarioContent, DefaultsFollowThePhyAndTheSecurity)
{
    const Scenario s = ScenarioLoader::loadText(R"({"accessPoints": [
        {"bssid": "02:00:00:00:00:01", "ssid": "g", "channel": 6, "security": "wpa2"},
        {"bssid": "02:00:00:00:00:02", "ssid": "a", "channel": 36},
        {"bssid": "02:00:00:00:00:03", "ssid": "b", "channel": 1, "phy": "b", "mode": "adhoc", "qos": true},
        {"bssid": "02:00:00:00:00:04", "ssidHex": "00ff", "channel": 1, "capability": "0x1234",
         "rates": [1, 2, 5.5, 11, 6, 9, 12, 18, 24], "basicRates": [1, 2]}]})",
                                                "t");
    // Fatal, because the indexes below would otherwise run past the end of a shorter list.
    ASSERT_EQ(s.accessPoints.size(), 4u);
    const auto& g = s.accessPoints[0];
    EXPECT_EQ(g.typeCode, 1u);
    // These are capability bits of IEEE 802.11: infrastructure network, privacy, short preamble
    // and short slot time. The scenario gives none of them; privacy comes with "wpa2" and short
    // slot time with the 802.11g default.
    EXPECT_EQ(g.capability, 0x0001 | 0x0010 | 0x0020 | 0x0400);
    // The four 802.11b rates and the eight OFDM rates together.
    EXPECT_EQ(g.rates.size(), 12u);
    EXPECT_EQ(g.security, Security::Wpa2);
    EXPECT_EQ(s.accessPoints[1].typeCode, 2u) << "channels above 14 are 5 GHz";
    // Rates are stored in units of 0.5 Mbit/s with the top bit marking a basic one: 6 Mbit/s is
    // 12, or 0x0C, and with 0x80 it becomes 0x8C.
    EXPECT_EQ(s.accessPoints[1].rates.front(), 0x8C) << "6 Mbit/s, basic";
    // Ad hoc replaces the infrastructure bit, "qos" adds 0x0200, and an open 802.11b access point
    // gets neither the privacy nor the short slot bit.
    EXPECT_EQ(s.accessPoints[2].capability, 0x0002 | 0x0020 | 0x0200);
    const auto& raw = s.accessPoints[3];
    EXPECT_EQ(raw.ssid, (std::vector<uint8_t>{0x00, 0xFF}));
    // A given capability replaces the derived one entirely. 0x1234 has bit 0x0001 clear, so an
    // infrastructure default mixed into it would show here.
    EXPECT_EQ(raw.capability, 0x1234);
    // The order of the scenario is kept, not sorted: 11 Mbit/s (22) stays before 6 (12). Only 1
    // and 2 are listed as basic, so only they carry 0x80; 5.5 becomes 11.
    EXPECT_EQ(raw.rates, (std::vector<uint8_t>{0x82, 0x84, 11, 22, 12, 18, 24, 36, 48}));
}

TEST(QalScenarioContent, GeneratedAccessPointsRepeatAndKeepOneSecurityPerNetwork)
{
    const char* text = R"({"generate": {"count": 900, "seed": 5, "networks": 100, "hiddenEvery": 4}})";
    const Scenario a = ScenarioLoader::loadText(text, "t");
    const Scenario b = ScenarioLoader::loadText(text, "t");
    ASSERT_EQ(a.accessPoints.size(), 900u);
    // Collects the kinds of security seen under each SSID, keyed by its raw bytes because a name
    // need not be text.
    std::map<std::vector<uint8_t>, std::set<int>> securities;
    size_t hidden = 0;
    for (size_t i = 0; i < a.accessPoints.size(); ++i) {
        // The same seed and settings must give the same access points in the same order, as the
        // two lists are compared index by index.
        EXPECT_EQ(a.accessPoints[i].bssid, b.accessPoints[i].bssid);
        EXPECT_EQ(a.accessPoints[i].ssid, b.accessPoints[i].ssid);
        EXPECT_EQ(a.accessPoints[i].signal, b.accessPoints[i].signal);
        securities[a.accessPoints[i].ssid].insert(static_cast<int>(a.accessPoints[i].security));
        hidden += a.accessPoints[i].hidden;
    }
    // 900 access points are spread over at most 100 names. The bound is loose, so the test does
    // not depend on every name being drawn.
    EXPECT_GT(securities.size(), 80u);
    for (const auto& [name, kinds] : securities)
        EXPECT_EQ(kinds.size(), 1u) << "network " << std::string(name.begin(), name.end());
    // Together with the next line this asks only that some are hidden and some are not; the exact
    // share is not fixed here.
    EXPECT_GT(hidden, 0u);
    EXPECT_LT(hidden, 900u);
}

TEST(QalScenarioContent, KeysAreTextOrHexadecimal)
{
    EXPECT_EQ(ScenarioLoader::parseKey("abcde"), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'}));
    // Ten characters is no length for a text key, so the digits are read in pairs and give 5
    // bytes, where "abcde" gives its 5 characters as they are.
    EXPECT_EQ(ScenarioLoader::parseKey("0123456789"), (std::vector<uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89}));
    EXPECT_EQ(ScenarioLoader::parseKey("0123456789ABCDEF0123456789")->size(), 13u);
    EXPECT_EQ(ScenarioLoader::parseKey("thirteen char")->size(), 13u);
    // Ten characters long but with a "g", so it is not hexadecimal, and it is too long for a
    // 5-character text key. The next one fails by its length alone.
    EXPECT_FALSE(ScenarioLoader::parseKey("012345678g"));
    EXPECT_FALSE(ScenarioLoader::parseKey("123456"));
    EXPECT_FALSE(ScenarioLoader::parseKey(""));
}

} // namespace
