#pragma once
// What a scenario describes: the simulated adapter, the access points around it, the profiles
// the adapter starts with and the events that happen at given times. ScenarioLoader reads it
// from a scenario file (the schema is in docs/scenarios.md); the simulator runs it.

#include "InfoElements.h"
#include "MacAddress.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qalsim {

// The fields of the NIC information record.
struct NicInfo
{
    MacAddress mac = MacAddress::parse("00:0a:1b:2c:3d:4e");
    std::array<uint8_t, 4> firmwareVersion{1, 4, 2, 0};
    std::string firmwareName = "QAL firmware"; // at most 31 characters
    std::array<uint16_t, 4> pciIds{0x1A2B, 0x0013, 0x1A2B,
                                   0x0001}; // vendor, device, subsystem vendor, subsystem
    uint8_t revision = 1;
    std::array<uint8_t, 3> radioVersion{1, 0, 3};
    std::string serial = "QS0000001"; // at most 21 characters
};

struct AdapterInfo
{
    bool present = true;
    uint32_t driverVersion = 0x01040000;
    bool radioSwitch = true; // the hardware switch allows the radio
    bool radioOn = true;     // the radio setting at the start
    bool wzcPresent = true;  // the operating system's wireless service is installed
    uint32_t scanDelayMs = 400;
    std::vector<uint32_t> channels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    uint32_t trafficBytesPerSecond = 12000; // received while connected; a third of it is sent
    NicInfo nic;
};

enum class Security
{
    Open,
    Wep,
    Wpa,
    Wpa2,
    WpaWpa2
};

struct AccessPointInfo
{
    MacAddress bssid;
    std::vector<uint8_t> ssid; // the name bytes, 0 to 32
    bool hidden = false;       // beacons carry an empty name; a scan for the name finds it
    uint8_t channel = 1;
    bool adhoc = false;      // an ad hoc cell instead of an access point
    uint16_t capability = 0; // IEEE 802.11 capability bits
    uint32_t typeCode = 1;   // 0 802.11b, 1 802.11g, 2 802.11a
    bool indicator = false;
    int signal = 60; // on the 113 = 100 % scale
    int drift = 0;   // the signal wanders within signal +- drift
    int noiseDbm = -95;
    uint16_t beaconInterval = 100;
    std::vector<uint8_t> rates; // 500 kbit/s units, 0x80 marks a basic rate
    std::string country;        // "" or two letters and the environment character
    std::vector<CountryTriplet> triplets;
    Security security = Security::Open;
    std::vector<uint8_t> wepKey; // 5 or 13 bytes for Security::Wep
    bool wmm = false;
};

// A profile as a scenario seeds the adapter's memory with it.
struct ProfileSeed
{
    std::vector<uint8_t> ssid;
    std::string name; // the profile name; the network name when not given
    MacAddress bssid; // zero: any access point
    int32_t networkMode = 0;
    int32_t authMode = 0;
    int32_t wepMode = 0;
    int32_t advancedLevel = 5;
    uint32_t channel = 0;
    uint32_t defaultKey = 0;
    std::array<std::vector<uint8_t>, 4> keys;
};

struct TimedEvent
{
    enum class Kind
    {
        AddAccessPoint,
        RemoveAccessPoint,
        MoveAccessPoint,
        Unplug,
        Plug,
        RadioSwitch,
        Hold,
        Unhold,
        WzcTake,
        WzcRelease
    };
    uint64_t atMs = 0;
    Kind kind = Kind::Plug;
    AccessPointInfo accessPoint; // AddAccessPoint
    MacAddress bssid;            // RemoveAccessPoint, MoveAccessPoint
    std::optional<int> signal;   // MoveAccessPoint
    std::optional<uint8_t> channel;
    bool on = true; // RadioSwitch
};

struct Scenario
{
    std::string name;
    std::string description;
    uint64_t seed = 1; // drives signal drift and traffic, so that runs repeat
    AdapterInfo adapter;
    std::vector<AccessPointInfo> accessPoints;
    std::optional<std::vector<ProfileSeed>> profiles; // absent: the adapter's memory stays as it is
    std::vector<TimedEvent> events;                   // in the order of their times
};

} // namespace qalsim
