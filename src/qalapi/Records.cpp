/*
 * Builds byte records from simulator state by writing each value at its fixed QAL_ offset. Event
 * records are appended to a caller's growing buffer as a type, a payload length and the payload;
 * the radio, connection and adapter records are returned as arrays that start zeroed, so bytes no
 * field covers read as zero. No state is kept between calls.
 */
#include "Records.h"

#include "Bytes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qalsim::records {

void appendEvent(std::vector<uint8_t>& buffer, uint32_t type, const uint8_t* payload, uint32_t length)
{
    // Keep the offset, not a pointer: resize may move the buffer. For the same reason payload must
    // not point into buffer.
    const size_t at = buffer.size();
    buffer.resize(at + QAL_EVENT_HEADER_SIZE + length);
    bytes::putU32(buffer.data() + at, type);
    bytes::putU32(buffer.data() + at + 4, length);
    if (length)
        std::memcpy(buffer.data() + at + QAL_EVENT_HEADER_SIZE, payload, length);
}

// The sum must stay equal to what appendScanEntry adds, or callers that size a buffer with it go
// wrong.
size_t scanEntrySize(const LiveAccessPoint& ap, bool directed)
{
    return QAL_EVENT_HEADER_SIZE + QAL_BSS_OFF_IES + (directed ? ap.probe : ap.beacon).size();
}

void appendScanEntry(std::vector<uint8_t>& buffer, const LiveAccessPoint& ap, bool directed, uint64_t nowMs)
{
    const std::vector<uint8_t>& elements = directed ? ap.probe : ap.beacon;
    const auto length = static_cast<uint32_t>(QAL_BSS_OFF_IES + elements.size());
    const size_t at = buffer.size();
    buffer.resize(at + QAL_EVENT_HEADER_SIZE + length);
    uint8_t* header = buffer.data() + at;
    bytes::putU32(header, QAL_EVENT_SCAN_ENTRY);
    bytes::putU32(header + 4, length);
    uint8_t* r = header + QAL_EVENT_HEADER_SIZE;
    const AccessPointInfo& info = ap.info;
    // This field has 16 bits, so a longer record is capped at 0xFFFF; the event header keeps the
    // full length.
    bytes::putU16(r + QAL_BSS_OFF_LENGTH, static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF)));
    std::memcpy(r + QAL_BSS_OFF_BSSID, info.bssid.data(), 6);
    // Milliseconds times 1000 give microseconds, counted from the access point's own start rather
    // than the scenario's.
    bytes::putU64(r + QAL_BSS_OFF_TIMESTAMP, (nowMs + ap.clockOffsetMs) * 1000);
    bytes::putU16(r + QAL_BSS_OFF_BEACON_INTERVAL, info.beaconInterval);
    bytes::putU16(r + QAL_BSS_OFF_CAPABILITY, info.capability);
    bytes::putU32(r + QAL_BSS_OFF_TYPE, info.typeCode);
    r[QAL_BSS_OFF_INDICATOR] = info.indicator ? 1 : 0;
    // The signed value is stored as its two's complement byte: -95 becomes 0xA1.
    r[QAL_BSS_OFF_SIGNAL] = static_cast<uint8_t>(static_cast<int8_t>(ap.signal));
    r[QAL_BSS_OFF_NOISE] = static_cast<uint8_t>(static_cast<int8_t>(info.noiseDbm));
    r[QAL_BSS_OFF_CHANNEL] = info.channel;
    bytes::putU32(r + QAL_BSS_OFF_IE_LENGTH, static_cast<uint32_t>(elements.size()));
    if (!elements.empty())
        std::memcpy(r + QAL_BSS_OFF_IES, elements.data(), elements.size());
}

RadioRecord radio(bool switchOn, bool settingOn)
{
    RadioRecord r{};
    r[QAL_RADIO_OFF_ON] = switchOn && settingOn ? 1 : 0;
    r[QAL_RADIO_OFF_SWITCH] = switchOn ? 1 : 0;
    bytes::putU32(r.data() + QAL_RADIO_OFF_SETTING, settingOn ? 1 : 0);
    return r;
}

// Masking with 0x7F drops the basic mark before comparing: 0x96 counts as 22, which is 11 Mbit/s.
// An empty list gives 0.
uint16_t highestRate(const std::vector<uint8_t>& rates)
{
    uint16_t best = 0;
    for (uint8_t r : rates)
        best = std::max<uint16_t>(best, r & 0x7F);
    return best;
}

// Both pointers in c must be set, as they are dereferenced unchecked.
std::array<uint8_t, QAL_CONNECTION_STATE_SIZE> connection(const Connection& c)
{
    std::array<uint8_t, QAL_CONNECTION_STATE_SIZE> r{};
    const AccessPointInfo& ap = c.accessPoint->info;
    const StoredProfile& profile = *c.profile;
    uint8_t* p = r.data();
    // The record counts types from 1, so 802.11g, code 1, is written as 2.
    bytes::putU32(p + QAL_CONN_OFF_NETWORK_TYPE, ap.typeCode + 1);
    bytes::putU32(p + QAL_CONN_OFF_AUTHENTICATION, static_cast<uint32_t>(profile.authMode()));
    // The profile's WEP setting wins over the access point's security; 0 stays when neither branch
    // applies.
    uint32_t security = 0;
    if (profile.wepOn())
        security = static_cast<uint32_t>(profile.wepMode());
    else if (ap.security == Security::Wpa)
        security = 5;
    else if (ap.security == Security::Wpa2 || ap.security == Security::WpaWpa2)
        security = 6;
    bytes::putU32(p + QAL_CONN_OFF_SECURITY, security);
    bytes::putU16(p + QAL_CONN_OFF_RATE, c.rate);
    bytes::putU16(p + QAL_CONN_OFF_MAX_RATE, highestRate(ap.rates));
    bytes::putU32(p + QAL_CONN_OFF_SIGNAL,
                  static_cast<uint32_t>(static_cast<int32_t>(c.accessPoint->signal)));
    // The name bytes have no terminating zero, so their length is passed along.
    bytes::putText(p + QAL_CONN_OFF_SSID, 33,
                   std::string_view(reinterpret_cast<const char*>(ap.ssid.data()), ap.ssid.size()));
    bytes::putText(p + QAL_CONN_OFF_PROFILE_NAME, 33, profile.profileName());
    std::memcpy(p + QAL_CONN_OFF_BSSID, ap.bssid.data(), 6);
    bytes::putU32(p + QAL_CONN_OFF_CHANNEL, ap.channel);
    return r;
}

std::array<uint8_t, QAL_NIC_INFO_SIZE> nicInfo(const NicInfo& nic)
{
    std::array<uint8_t, QAL_NIC_INFO_SIZE> r{};
    uint8_t* p = r.data();
    std::memcpy(p + QAL_NIC_OFF_MAC, nic.mac.data(), 6);
    std::memcpy(p + QAL_NIC_OFF_FIRMWARE_VERSION, nic.firmwareVersion.data(), 4);
    bytes::putText(p + QAL_NIC_OFF_FIRMWARE_NAME, QAL_NIC_FIRMWARE_NAME_SIZE, nic.firmwareName);
    for (size_t i = 0; i < 4; ++i)
        bytes::putU16(p + QAL_NIC_OFF_IDS + 2 * i, nic.pciIds[i]);
    p[QAL_NIC_OFF_REVISION] = nic.revision;
    std::memcpy(p + QAL_NIC_OFF_RADIO_VERSION, nic.radioVersion.data(), 3);
    bytes::putText(p + QAL_NIC_OFF_SERIAL, QAL_NIC_SERIAL_SIZE, nic.serial);
    return r;
}

} // namespace qalsim::records
