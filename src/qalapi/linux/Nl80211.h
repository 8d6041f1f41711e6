#pragma once
// The nl80211 messages the Linux backend reads and sends. Decoding works on whole netlink
// messages as they arrive (header, generic header, attributes) and checks every attribute's
// length before reading it, so that a short or malformed message yields nothing rather than a
// read past its end.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qallinux {

using Mac = std::array<uint8_t, 6>;
using Bytes = std::vector<uint8_t>;

// A resolved generic-netlink family: its message type and its multicast groups by name.
struct Family
{
    uint16_t id = 0;
    std::map<std::string, uint32_t> groups;
};

// One wireless interface (NEW_INTERFACE).
struct Interface
{
    uint32_t ifindex = 0;
    uint32_t wiphy = 0;
    uint32_t type = 0; // NL80211_IFTYPE_*
    std::string name;
    Mac mac{};
};

// One BSS of the scan results (NEW_SCAN_RESULTS of a GET_SCAN dump).
struct ScanBss
{
    uint32_t ifindex = 0;
    Mac bssid{};
    uint32_t frequency = 0; // MHz
    uint64_t tsf = 0;
    uint16_t beaconInterval = 0;
    uint16_t capability = 0;
    Bytes elements;                    // probe-response elements, else the beacon's
    std::optional<int32_t> signalMbm;  // 1/100 dBm
    std::optional<uint8_t> signalUnit; // 0 to 100, drivers without dBm
    std::optional<uint32_t> status;    // NL80211_BSS_STATUS_*: associated, joined
};

// What GET_STATION reports of the peer we are associated with.
struct Station
{
    std::optional<int8_t> signalDbm;
    uint32_t txBitrate = 0; // 100 kbit/s units, 0 when unknown
    uint64_t rxBytes = 0;
    uint64_t txBytes = 0;
};

// The generic-netlink command of a message, and its family, when it is one.
struct Header
{
    uint16_t type = 0;
    uint8_t command = 0;
};

// The messages of one datagram, each copied whole; a message whose length field does not fit
// the datagram ends the walk.
std::vector<Bytes> splitDatagram(const uint8_t* data, size_t size);

// The netlink header of a message; nullopt when it is too short for a generic header.
std::optional<Header> genericHeader(const Bytes& message);

std::optional<Family> decodeFamily(const Bytes& message);
std::optional<Interface> decodeInterface(const Bytes& message);
std::optional<ScanBss> decodeScanBss(const Bytes& message);
std::optional<Station> decodeStation(const Bytes& message);
// Adds the frequencies (MHz) of the channels the message's bands allow; a GET_WIPHY dump spreads
// them over several messages.
void addWiphyFrequencies(const Bytes& message, std::vector<uint32_t>& frequencies);
// The interface index a message names (scan events, interface events), 0 when none.
uint32_t interfaceIndexOf(const Bytes& message);

// Requests. seq is the request's sequence number; the port is the kernel's to fill in.
Bytes familyRequest(uint32_t seq, const std::string& name);
Bytes interfaceDumpRequest(uint16_t family, uint32_t seq);
Bytes scanDumpRequest(uint16_t family, uint32_t seq, uint32_t ifindex);
Bytes stationRequest(uint16_t family, uint32_t seq, uint32_t ifindex, const Mac& peer);
Bytes wiphyRequest(uint16_t family, uint32_t seq, uint32_t wiphy);
// TRIGGER_SCAN for every network, or for one name (which also finds it when hidden).
Bytes triggerScanRequest(uint16_t family, uint32_t seq, uint32_t ifindex, const Bytes& ssid);

// Conversions the records need.
uint32_t channelFromFrequency(uint32_t mhz);
// The signal on the 0..113 scale of the records (113 = 100 %), from dBm.
int8_t signalFromDbm(double dbm);

} // namespace qallinux
