/*
 * Translates between raw netlink datagrams and plain structs, without doing any input or output
 * itself. Received bytes are cut into messages by splitDatagram, genericHeader tells the type and
 * command, and the caller picks the matching decoder, since the decoders do not look at the
 * command. Each decoder parses the attributes into a table under a policy that fixes minimum
 * lengths, then copies out what is present. Requests go the other way: newRequest writes the
 * headers, attributes are added and finish copies the result into a byte vector. The sequence
 * number and family id come from the caller.
 */
#include "Nl80211.h"

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <netlink/attr.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace qallinux {

namespace {

// A policy table of maxType + 1 entries; libnl checks each present attribute against it, so a
// fixed-size attribute shorter than its type is refused before anything reads it.
template <int MaxType>
struct Policy
{
    // Entries that are never set stay zero, which means no length check. An attribute has to be
    // listed with set() before a fixed-size read of it is added to a decoder.
    nla_policy entries[MaxType + 1]{};
    // minLength matters for NLA_UNSPEC, which has no length of its own; with 0, libnl applies the
    // minimum of the given type. Returns itself so that calls can be chained.
    Policy& set(int type, uint16_t kind, uint16_t minLength = 0)
    {
        entries[type].type = kind;
        entries[type].minlen = minLength;
        return *this;
    }
};

// Pointers to the attributes found, indexed by type, with null for an absent one. They point into
// the parsed message, so the message must outlive the table.
template <int MaxType>
struct Attributes
{
    nlattr* table[MaxType + 1]{};
    nlattr* operator[](int type) const { return table[type]; }
};

// Parses a whole message; false when it is too short or an attribute breaks the policy.
template <int MaxType>
bool parseMessage(const Bytes& message, Attributes<MaxType>& out, const Policy<MaxType>& policy)
{
    // The header fields can be read only once 16 bytes of netlink header and 4 of generic header
    // are known to be there.
    if (message.size() < NLMSG_HDRLEN + GENL_HDRLEN)
        return false;
    auto* header = reinterpret_cast<nlmsghdr*>(const_cast<uint8_t*>(message.data()));
    // libnl walks the attributes by the length in the header, so that length must fit the buffer.
    // A 24-byte message claiming 40 is refused, as is one claiming fewer than the 20 bytes of both
    // headers.
    if (header->nlmsg_len > message.size() || header->nlmsg_len < NLMSG_HDRLEN + GENL_HDRLEN)
        return false;
    return nlmsg_parse(header, GENL_HDRLEN, out.table, MaxType, const_cast<nla_policy*>(policy.entries)) == 0;
}

// An absent attribute (null) gives false just like a malformed one, so callers can pass a table
// entry without testing it first.
template <int MaxType>
bool parseNested(nlattr* nested, Attributes<MaxType>& out, const Policy<MaxType>& policy)
{
    return nested &&
           nla_parse_nested(out.table, MaxType, nested, const_cast<nla_policy*>(policy.entries)) == 0;
}

// The policies list names as NLA_UNSPEC, so a closing zero is not guaranteed; the text ends at the
// first zero or at the end of the attribute.
std::string stringOf(const nlattr* a)
{
    const auto* p = static_cast<const char*>(nla_data(a));
    const size_t n = static_cast<size_t>(nla_len(a));
    return std::string(p, strnlen(p, n));
}

Bytes bytesOf(const nlattr* a)
{
    const auto* p = static_cast<const uint8_t*>(nla_data(a));
    return Bytes(p, p + nla_len(a));
}

// Copies six bytes without looking at the length, so the attribute must come from a table whose
// policy demands at least 6.
Mac macOf(const nlattr* a)
{
    Mac mac{};
    std::memcpy(mac.data(), nla_data(a), mac.size());
    return mac;
}

// The policy for the top-level attributes of every nl80211 message decoded here, built once on
// first use. The nested ones are only marked as such; their contents get a policy of their own in
// the decoder.
const Policy<NL80211_ATTR_MAX>& topPolicy()
{
    static const Policy<NL80211_ATTR_MAX> policy = [] {
        Policy<NL80211_ATTR_MAX> p;
        p.set(NL80211_ATTR_IFINDEX, NLA_U32)
            .set(NL80211_ATTR_WIPHY, NLA_U32)
            .set(NL80211_ATTR_IFTYPE, NLA_U32)
            .set(NL80211_ATTR_IFNAME, NLA_UNSPEC)
            .set(NL80211_ATTR_MAC, NLA_UNSPEC, 6)
            .set(NL80211_ATTR_BSS, NLA_NESTED)
            .set(NL80211_ATTR_STA_INFO, NLA_NESTED)
            .set(NL80211_ATTR_WIPHY_BANDS, NLA_NESTED);
        return p;
    }();
    return policy;
}

// RAII for libnl's message objects while a request is built.
struct MessageDeleter
{
    void operator()(nl_msg* m) const { nlmsg_free(m); }
};
using Message = std::unique_ptr<nl_msg, MessageDeleter>;

// Allocates a message and writes both headers. NLM_F_REQUEST is added to whatever flags the caller
// passes, and running out of room is reported as std::bad_alloc.
Message newRequest(uint16_t family, uint32_t seq, int flags, uint8_t command)
{
    Message m(nlmsg_alloc());
    if (!m || !genlmsg_put(m.get(), NL_AUTO_PORT, seq, family, 0, flags | NLM_F_REQUEST, command, 0))
        throw std::bad_alloc();
    return m;
}

void check(int rc)
{
    if (rc < 0)
        throw std::bad_alloc(); // the only way nla_put fails on a fresh message is lack of room
}

// Copies the message out, because the libnl object is freed with its owner. nlmsg_len already
// counts the attributes added so far.
Bytes finish(const Message& m)
{
    const nlmsghdr* h = nlmsg_hdr(m.get());
    const auto* p = reinterpret_cast<const uint8_t*>(h);
    return Bytes(p, p + h->nlmsg_len);
}

} // namespace

// Messages found before a broken one are still returned; fewer bytes left than a header end the
// walk quietly.
std::vector<Bytes> splitDatagram(const uint8_t* data, size_t size)
{
    std::vector<Bytes> out;
    size_t offset = 0;
    while (size - offset >= NLMSG_HDRLEN) {
        nlmsghdr header;
        std::memcpy(&header, data + offset, sizeof header);
        // A length below the header size would stall or misplace the walk, and one beyond the
        // remaining bytes would read past the datagram.
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > size - offset)
            break;
        out.emplace_back(data + offset, data + offset + header.nlmsg_len);
        // Messages start on 4-byte boundaries, so a message of 21 bytes moves the offset by 24.
        offset += NLMSG_ALIGN(header.nlmsg_len);
        // The last message may lack its padding: with a size of 21 the offset becomes 24, and size
        // - offset in the loop condition would wrap round to a huge unsigned number.
        if (offset > size)
            break;
    }
    return out;
}

std::optional<Header> genericHeader(const Bytes& message)
{
    if (message.size() < NLMSG_HDRLEN + GENL_HDRLEN)
        return std::nullopt;
    nlmsghdr header;
    std::memcpy(&header, message.data(), sizeof header);
    // The command is the first byte of the generic header, which follows directly on the netlink
    // header.
    return Header{header.nlmsg_type, message[NLMSG_HDRLEN]};
}

// Only the family id is required. A family without multicast groups gives an empty map.
std::optional<Family> decodeFamily(const Bytes& message)
{
    static const Policy<CTRL_ATTR_MAX> policy = [] {
        Policy<CTRL_ATTR_MAX> p;
        p.set(CTRL_ATTR_FAMILY_ID, NLA_U16).set(CTRL_ATTR_MCAST_GROUPS, NLA_NESTED);
        return p;
    }();
    static const Policy<CTRL_ATTR_MCAST_GRP_MAX> groupPolicy = [] {
        Policy<CTRL_ATTR_MCAST_GRP_MAX> p;
        p.set(CTRL_ATTR_MCAST_GRP_ID, NLA_U32).set(CTRL_ATTR_MCAST_GRP_NAME, NLA_UNSPEC);
        return p;
    }();
    Attributes<CTRL_ATTR_MAX> a;
    if (!parseMessage(message, a, policy) || !a[CTRL_ATTR_FAMILY_ID])
        return std::nullopt;
    Family family;
    family.id = nla_get_u16(a[CTRL_ATTR_FAMILY_ID]);
    if (a[CTRL_ATTR_MCAST_GROUPS]) {
        nlattr* group = nullptr;
        int rest = 0;
        nla_for_each_nested(group, a[CTRL_ATTR_MCAST_GROUPS], rest)
        {
            Attributes<CTRL_ATTR_MCAST_GRP_MAX> g;
            // A group lacking its id or name is passed over without giving up the others.
            if (parseNested(group, g, groupPolicy) && g[CTRL_ATTR_MCAST_GRP_ID] &&
                g[CTRL_ATTR_MCAST_GRP_NAME])
                family.groups[stringOf(g[CTRL_ATTR_MCAST_GRP_NAME])] = nla_get_u32(g[CTRL_ATTR_MCAST_GRP_ID]);
        }
    }
    return family;
}

// The index is what identifies an interface, so a message without it gives nullopt; other absent
// attributes leave their field at its default.
std::optional<Interface> decodeInterface(const Bytes& message)
{
    Attributes<NL80211_ATTR_MAX> a;
    if (!parseMessage(message, a, topPolicy()) || !a[NL80211_ATTR_IFINDEX])
        return std::nullopt;
    Interface i;
    i.ifindex = nla_get_u32(a[NL80211_ATTR_IFINDEX]);
    if (a[NL80211_ATTR_WIPHY])
        i.wiphy = nla_get_u32(a[NL80211_ATTR_WIPHY]);
    if (a[NL80211_ATTR_IFTYPE])
        i.type = nla_get_u32(a[NL80211_ATTR_IFTYPE]);
    if (a[NL80211_ATTR_IFNAME])
        i.name = stringOf(a[NL80211_ATTR_IFNAME]);
    if (a[NL80211_ATTR_MAC])
        i.mac = macOf(a[NL80211_ATTR_MAC]);
    return i;
}

// Needs the nested BSS attribute and a BSSID inside it. The remaining fields are optional, and the
// two signal forms stay separate so the caller can see which one the driver gave.
std::optional<ScanBss> decodeScanBss(const Bytes& message)
{
    static const Policy<NL80211_BSS_MAX> policy = [] {
        Policy<NL80211_BSS_MAX> p;
        p.set(NL80211_BSS_BSSID, NLA_UNSPEC, 6)
            .set(NL80211_BSS_FREQUENCY, NLA_U32)
            .set(NL80211_BSS_TSF, NLA_U64)
            .set(NL80211_BSS_BEACON_INTERVAL, NLA_U16)
            .set(NL80211_BSS_CAPABILITY, NLA_U16)
            .set(NL80211_BSS_INFORMATION_ELEMENTS, NLA_UNSPEC)
            .set(NL80211_BSS_BEACON_IES, NLA_UNSPEC)
            .set(NL80211_BSS_SIGNAL_MBM, NLA_U32)
            .set(NL80211_BSS_SIGNAL_UNSPEC, NLA_U8)
            .set(NL80211_BSS_STATUS, NLA_U32);
        return p;
    }();
    Attributes<NL80211_ATTR_MAX> a;
    Attributes<NL80211_BSS_MAX> b;
    if (!parseMessage(message, a, topPolicy()) || !parseNested(a[NL80211_ATTR_BSS], b, policy) ||
        !b[NL80211_BSS_BSSID])
        return std::nullopt;
    ScanBss bss;
    if (a[NL80211_ATTR_IFINDEX])
        bss.ifindex = nla_get_u32(a[NL80211_ATTR_IFINDEX]);
    bss.bssid = macOf(b[NL80211_BSS_BSSID]);
    if (b[NL80211_BSS_FREQUENCY])
        bss.frequency = nla_get_u32(b[NL80211_BSS_FREQUENCY]);
    if (b[NL80211_BSS_TSF])
        bss.tsf = nla_get_u64(b[NL80211_BSS_TSF]);
    if (b[NL80211_BSS_BEACON_INTERVAL])
        bss.beaconInterval = nla_get_u16(b[NL80211_BSS_BEACON_INTERVAL]);
    if (b[NL80211_BSS_CAPABILITY])
        bss.capability = nla_get_u16(b[NL80211_BSS_CAPABILITY]);
    // The beacon's elements serve only when the first attribute is absent; the two are never
    // merged.
    if (b[NL80211_BSS_INFORMATION_ELEMENTS])
        bss.elements = bytesOf(b[NL80211_BSS_INFORMATION_ELEMENTS]);
    else if (b[NL80211_BSS_BEACON_IES])
        bss.elements = bytesOf(b[NL80211_BSS_BEACON_IES]);
    // The value travels as an unsigned number but is signed: the cast turns 4294961796 back into
    // -5500, that is -55 dBm.
    if (b[NL80211_BSS_SIGNAL_MBM])
        bss.signalMbm = static_cast<int32_t>(nla_get_u32(b[NL80211_BSS_SIGNAL_MBM]));
    if (b[NL80211_BSS_SIGNAL_UNSPEC])
        bss.signalUnit = nla_get_u8(b[NL80211_BSS_SIGNAL_UNSPEC]);
    if (b[NL80211_BSS_STATUS])
        bss.status = nla_get_u32(b[NL80211_BSS_STATUS]);
    return bss;
}

// Fails only when the message or its station block cannot be parsed; a missing counter or signal
// leaves the default.
std::optional<Station> decodeStation(const Bytes& message)
{
    static const Policy<NL80211_STA_INFO_MAX> policy = [] {
        Policy<NL80211_STA_INFO_MAX> p;
        p.set(NL80211_STA_INFO_SIGNAL, NLA_U8)
            .set(NL80211_STA_INFO_TX_BITRATE, NLA_NESTED)
            .set(NL80211_STA_INFO_RX_BYTES, NLA_U32)
            .set(NL80211_STA_INFO_TX_BYTES, NLA_U32)
            .set(NL80211_STA_INFO_RX_BYTES64, NLA_U64)
            .set(NL80211_STA_INFO_TX_BYTES64, NLA_U64);
        return p;
    }();
    static const Policy<NL80211_RATE_INFO_MAX> ratePolicy = [] {
        Policy<NL80211_RATE_INFO_MAX> p;
        p.set(NL80211_RATE_INFO_BITRATE, NLA_U16).set(NL80211_RATE_INFO_BITRATE32, NLA_U32);
        return p;
    }();
    Attributes<NL80211_ATTR_MAX> a;
    Attributes<NL80211_STA_INFO_MAX> s;
    if (!parseMessage(message, a, topPolicy()) || !parseNested(a[NL80211_ATTR_STA_INFO], s, policy))
        return std::nullopt;
    Station station;
    // One byte holding a signed number: 201 becomes -55 dBm.
    if (s[NL80211_STA_INFO_SIGNAL])
        station.signalDbm = static_cast<int8_t>(nla_get_u8(s[NL80211_STA_INFO_SIGNAL]));
    Attributes<NL80211_RATE_INFO_MAX> r;
    // The rate is a nested block of its own. When it is missing or malformed, txBitrate stays 0
    // and the rest of the station is still returned.
    if (parseNested(s[NL80211_STA_INFO_TX_BITRATE], r, ratePolicy)) {
        // The 32-bit rate goes first because the 16-bit one ends at 65535 units of 100 kbit/s,
        // about 6.5 Gbit/s.
        if (r[NL80211_RATE_INFO_BITRATE32])
            station.txBitrate = nla_get_u32(r[NL80211_RATE_INFO_BITRATE32]);
        else if (r[NL80211_RATE_INFO_BITRATE])
            station.txBitrate = nla_get_u16(r[NL80211_RATE_INFO_BITRATE]);
    }
    // The 64-bit counters are preferred, as the 32-bit ones wrap after 4 GiB; the same holds for
    // the sent bytes below.
    if (s[NL80211_STA_INFO_RX_BYTES64])
        station.rxBytes = nla_get_u64(s[NL80211_STA_INFO_RX_BYTES64]);
    else if (s[NL80211_STA_INFO_RX_BYTES])
        station.rxBytes = nla_get_u32(s[NL80211_STA_INFO_RX_BYTES]);
    if (s[NL80211_STA_INFO_TX_BYTES64])
        station.txBytes = nla_get_u64(s[NL80211_STA_INFO_TX_BYTES64]);
    else if (s[NL80211_STA_INFO_TX_BYTES])
        station.txBytes = nla_get_u32(s[NL80211_STA_INFO_TX_BYTES]);
    return station;
}

// Adds to the caller's list instead of returning one, so it can be called for each message of a
// dump. Bands that cannot be parsed or carry no frequencies are skipped.
void addWiphyFrequencies(const Bytes& message, std::vector<uint32_t>& frequencies)
{
    static const Policy<NL80211_BAND_ATTR_MAX> bandPolicy = [] {
        Policy<NL80211_BAND_ATTR_MAX> p;
        p.set(NL80211_BAND_ATTR_FREQS, NLA_NESTED);
        return p;
    }();
    static const Policy<NL80211_FREQUENCY_ATTR_MAX> frequencyPolicy = [] {
        Policy<NL80211_FREQUENCY_ATTR_MAX> p;
        p.set(NL80211_FREQUENCY_ATTR_FREQ, NLA_U32).set(NL80211_FREQUENCY_ATTR_DISABLED, NLA_FLAG);
        return p;
    }();
    Attributes<NL80211_ATTR_MAX> a;
    if (!parseMessage(message, a, topPolicy()) || !a[NL80211_ATTR_WIPHY_BANDS])
        return;
    nlattr* band = nullptr;
    int bandRest = 0;
    nla_for_each_nested(band, a[NL80211_ATTR_WIPHY_BANDS], bandRest)
    {
        Attributes<NL80211_BAND_ATTR_MAX> b;
        if (!parseNested(band, b, bandPolicy) || !b[NL80211_BAND_ATTR_FREQS])
            continue;
        nlattr* frequency = nullptr;
        int rest = 0;
        nla_for_each_nested(frequency, b[NL80211_BAND_ATTR_FREQS], rest)
        {
            Attributes<NL80211_FREQUENCY_ATTR_MAX> f;
            // The disabled mark is a flag without a value: its mere presence excludes the channel.
            if (!parseNested(frequency, f, frequencyPolicy) || !f[NL80211_FREQUENCY_ATTR_FREQ] ||
                f[NL80211_FREQUENCY_ATTR_DISABLED])
                continue;
            const uint32_t mhz = nla_get_u32(f[NL80211_FREQUENCY_ATTR_FREQ]);
            // Keeps each frequency once, in order of first arrival, even if it turns up again in a
            // later message.
            if (std::find(frequencies.begin(), frequencies.end(), mhz) == frequencies.end())
                frequencies.push_back(mhz);
        }
    }
}

// 0 can stand for "none" because the kernel numbers interfaces from 1.
uint32_t interfaceIndexOf(const Bytes& message)
{
    Attributes<NL80211_ATTR_MAX> a;
    if (!parseMessage(message, a, topPolicy()) || !a[NL80211_ATTR_IFINDEX])
        return 0;
    return nla_get_u32(a[NL80211_ATTR_IFINDEX]);
}

// Goes to the fixed controller family, since the id of the named family is what is being asked
// for; decodeFamily reads the answer.
Bytes familyRequest(uint32_t seq, const std::string& name)
{
    Message m = newRequest(GENL_ID_CTRL, seq, 0, CTRL_CMD_GETFAMILY);
    check(nla_put_string(m.get(), CTRL_ATTR_FAMILY_NAME, name.c_str()));
    return finish(m);
}

Bytes interfaceDumpRequest(uint16_t family, uint32_t seq)
{
    return finish(newRequest(family, seq, NLM_F_DUMP, NL80211_CMD_GET_INTERFACE));
}

Bytes scanDumpRequest(uint16_t family, uint32_t seq, uint32_t ifindex)
{
    Message m = newRequest(family, seq, NLM_F_DUMP, NL80211_CMD_GET_SCAN);
    check(nla_put_u32(m.get(), NL80211_ATTR_IFINDEX, ifindex));
    return finish(m);
}

// Sent without the dump flag: naming the peer asks for that one station, and the answer is a
// single message for decodeStation.
Bytes stationRequest(uint16_t family, uint32_t seq, uint32_t ifindex, const Mac& peer)
{
    Message m = newRequest(family, seq, 0, NL80211_CMD_GET_STATION);
    check(nla_put_u32(m.get(), NL80211_ATTR_IFINDEX, ifindex));
    check(nla_put(m.get(), NL80211_ATTR_MAC, static_cast<int>(peer.size()), peer.data()));
    return finish(m);
}

Bytes wiphyRequest(uint16_t family, uint32_t seq, uint32_t wiphy)
{
    // The split dump is the form current kernels answer in full; older ones ignore the flag.
    Message m = newRequest(family, seq, NLM_F_DUMP, NL80211_CMD_GET_WIPHY);
    check(nla_put_u32(m.get(), NL80211_ATTR_WIPHY, wiphy));
    check(nla_put_flag(m.get(), NL80211_ATTR_SPLIT_WIPHY_DUMP));
    return finish(m);
}

// Asks for an acknowledgement, as the command has no data to return. It confirms only that the
// scan was started; results are fetched later with scanDumpRequest.
Bytes triggerScanRequest(uint16_t family, uint32_t seq, uint32_t ifindex, const Bytes& ssid)
{
    Message m = newRequest(family, seq, NLM_F_ACK, NL80211_CMD_TRIGGER_SCAN);
    check(nla_put_u32(m.get(), NL80211_ATTR_IFINDEX, ifindex));
    // Opens a nested attribute whose length is filled in by nla_nest_end, so the names have to be
    // added between the two calls.
    nlattr* ssids = nla_nest_start(m.get(), NL80211_ATTR_SCAN_SSIDS);
    if (!ssids)
        throw std::bad_alloc();
    // Entry 1 is the wildcard (empty) name; a named scan adds the name so that a hidden network
    // of that name answers too.
    check(nla_put(m.get(), 1, 0, ""));
    if (!ssid.empty())
        check(nla_put(m.get(), 2, static_cast<int>(ssid.size()), ssid.data()));
    nla_nest_end(m.get(), ssids);
    return finish(m);
}

// Integer arithmetic on the 5 MHz channel grid; a frequency outside the handled ranges gives 0.
uint32_t channelFromFrequency(uint32_t mhz)
{
    // Channel 14 lies off the grid: the formula below would give (2484 - 2407) / 5 = 15.
    if (mhz == 2484)
        return 14;
    // 2412 gives 1, 2437 gives 6 and 2472 gives 13.
    if (mhz >= 2412 && mhz < 2484)
        return (mhz - 2407) / 5;
    // 5180 gives 36 and 5825 gives 165.
    if (mhz >= 5000 && mhz < 5950)
        return (mhz - 5000) / 5;
    return 0;
}

int8_t signalFromDbm(double dbm)
{
    const double raw = std::round((dbm + 100.0) * 113.0 / 50.0);
    // Clamping comes before the cast, so signals beyond either end stay on the scale: -30 dBm
    // would give 158, more than an int8_t can hold.
    return static_cast<int8_t>(std::clamp(raw, 0.0, 113.0));
}

} // namespace qallinux
