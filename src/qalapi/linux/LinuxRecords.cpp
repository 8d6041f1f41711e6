/*
 * Turns scan results and station figures from nl80211 into byte records with fixed offsets.
 * bssRecord lays out one scan result. connectionRecord builds that same record first and parses
 * the network name, rates and security back out of it through readElements. Both take the network
 * type from phyType, and bssSignal supplies the signal wherever the station gives none. Nothing is
 * kept between calls.
 */
#include "LinuxRecords.h"

#include "Bytes.h"
#include "InfoElements.h"
#include "Records.h"

#include <algorithm>
#include <cstring>

namespace qallinux {

namespace {

constexpr uint16_t kPrivacy = 0x0010;
constexpr uint8_t kMaxRateOf11b = 22; // 11 Mbit/s in 500 kbit/s units

struct Elements
{
    char name[33] = {};
    uint8_t wmm = 0, wpa = 0, rsn = 0;
    std::vector<uint8_t> rates;
};

// Parses a finished BSS record, not bare elements: the parser gets only the pointer, so the
// record's length fields must be filled in before this runs. The two rate lists are merged into
// one, and the text, country and triplet results are dropped.
Elements readElements(const Bytes& record)
{
    Elements e;
    char text[64];
    uint32_t ratesA[16], ratesB[256], countA = 0, countB = 0, countryChar = 0, triplets = 0;
    char country[4];
    uint8_t tripletBytes[3];
    qalsim::parseInfoElements(record.data(), e.name, sizeof e.name, text, sizeof text, &e.wmm, &e.wpa, &e.rsn,
                              ratesA, 16, &countA, ratesB, 256, &countB, country, &countryChar, tripletBytes,
                              1, &triplets);
    for (uint32_t i = 0; i < countA; ++i)
        e.rates.push_back(static_cast<uint8_t>(ratesA[i]));
    for (uint32_t i = 0; i < countB; ++i)
        e.rates.push_back(static_cast<uint8_t>(ratesB[i]));
    return e;
}

// From 5000 MHz up the type is 2 whatever the rates. Below that the rates decide. The top bit of a
// rate byte only marks it as basic, so it is masked off: 0x96 is 22, not above the limit, and
// gives 0, while 0x6C is 108 (54 Mbit/s) and gives 1.
uint32_t phyType(uint32_t frequency, const std::vector<uint8_t>& rates)
{
    if (frequency >= 5000)
        return 2;
    const bool fast =
        std::any_of(rates.begin(), rates.end(), [](uint8_t r) { return (r & 0x7F) > kMaxRateOf11b; });
    return fast ? 1 : 0;
}

} // namespace

int8_t bssSignal(const ScanBss& bss)
{
    if (bss.signalMbm)
        return signalFromDbm(*bss.signalMbm / 100.0);
    // Capping at 100 before scaling keeps the result within 113, which fits int8_t; a unit of 50
    // gives 56.
    if (bss.signalUnit)
        return static_cast<int8_t>(std::min<uint32_t>(*bss.signalUnit, 100) * 113 / 100);
    return 0;
}

std::optional<Bytes> bssRecord(const ScanBss& bss)
{
    using namespace qalsim::bytes;
    const size_t total = QAL_BSS_OFF_IES + bss.elements.size();
    if (total > 0xFFFF)
        return std::nullopt;
    Bytes r(total, 0);
    putU16(r.data() + QAL_BSS_OFF_LENGTH, static_cast<uint16_t>(total));
    std::memcpy(r.data() + QAL_BSS_OFF_BSSID, bss.bssid.data(), 6);
    putU64(r.data() + QAL_BSS_OFF_TIMESTAMP, bss.tsf);
    putU16(r.data() + QAL_BSS_OFF_BEACON_INTERVAL, bss.beaconInterval);
    putU16(r.data() + QAL_BSS_OFF_CAPABILITY, bss.capability);
    r[QAL_BSS_OFF_SIGNAL] = static_cast<uint8_t>(bssSignal(bss));
    // nl80211 reports no noise level with a scan result; 0 stands for "not known".
    r[QAL_BSS_OFF_NOISE] = 0;
    r[QAL_BSS_OFF_CHANNEL] = static_cast<uint8_t>(channelFromFrequency(bss.frequency));
    putU32(r.data() + QAL_BSS_OFF_IE_LENGTH, static_cast<uint32_t>(bss.elements.size()));
    std::copy(bss.elements.begin(), bss.elements.end(), r.begin() + QAL_BSS_OFF_IES);
    // Written last, because readElements needs the lengths and elements already in place.
    putU32(r.data() + QAL_BSS_OFF_TYPE, phyType(bss.frequency, readElements(r).rates));
    return r;
}

std::array<uint8_t, QAL_CONNECTION_STATE_SIZE> connectionRecord(const ScanBss& bss,
                                                                const std::optional<Station>& station,
                                                                const qalsim::StoredProfile* profile)
{
    using namespace qalsim::bytes;
    std::array<uint8_t, QAL_CONNECTION_STATE_SIZE> c{};
    // Elements too long for a record leave a zeroed header without elements. Name, rates and
    // WPA/RSN flags then stay empty, but BSSID, channel and signal still come from bss.
    Bytes record = bssRecord(bss).value_or(Bytes(QAL_BSS_OFF_IES, 0));
    if (record.size() == QAL_BSS_OFF_IES)
        putU16(record.data(), QAL_BSS_OFF_IES);
    const Elements e = readElements(record);
    // This record counts network types from 1, so the 0 to 2 of phyType becomes 1 to 3.
    putU32(c.data() + QAL_CONN_OFF_NETWORK_TYPE, phyType(bss.frequency, e.rates) + 1);
    putU32(c.data() + QAL_CONN_OFF_AUTHENTICATION,
           profile && profile->wepOn() ? static_cast<uint32_t>(profile->authMode()) : 0);
    // RSN wins over WPA when a network offers both. The privacy bit counts only when neither is
    // present, and then the profile's WEP mode is used, or 1 without a WEP profile. An open
    // network stays 0.
    uint32_t security = 0;
    if (e.rsn)
        security = 6;
    else if (e.wpa)
        security = 5;
    else if (bss.capability & kPrivacy)
        security = profile && profile->wepOn() ? static_cast<uint32_t>(profile->wepMode()) : 1;
    putU32(c.data() + QAL_CONN_OFF_SECURITY, security);
    // The station reports its rate in 100 kbit/s units; the record wants 500 kbit/s.
    const uint32_t rate = station ? station->txBitrate / 5 : 0;
    // 54 Mbit/s arrives as 540 and is stored as 108. The cap keeps a larger rate from wrapping in
    // 16 bits.
    putU16(c.data() + QAL_CONN_OFF_RATE, static_cast<uint16_t>(std::min<uint32_t>(rate, 0xFFFF)));
    putU16(c.data() + QAL_CONN_OFF_MAX_RATE, qalsim::records::highestRate(e.rates));
    const int32_t signal =
        station && station->signalDbm ? signalFromDbm(*station->signalDbm) : bssSignal(bss);
    putU32(c.data() + QAL_CONN_OFF_SIGNAL, static_cast<uint32_t>(signal));
    putText(c.data() + QAL_CONN_OFF_SSID, 33, e.name);
    if (profile) {
        const std::string_view name = profile->profileName();
        putText(c.data() + QAL_CONN_OFF_PROFILE_NAME, 33, name.substr(0, 32));
    }
    std::memcpy(c.data() + QAL_CONN_OFF_BSSID, bss.bssid.data(), 6);
    putU32(c.data() + QAL_CONN_OFF_CHANNEL, channelFromFrequency(bss.frequency));
    return c;
}

} // namespace qallinux
