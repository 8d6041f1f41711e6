/*
 * Reads a scenario from JSON text and checks it before the simulator sees it. loadFile gathers the
 * bytes and hands them to loadText, which parses them and runs readScenario through guarded;
 * accessPoint runs the reader of a single access point the same way. Each reader wraps its object
 * in Members, takes the members it knows, and calls finish so that the rest is refused. A check
 * that fails throws a Fault pointing at the offending value, and guarded turns it into a
 * ScenarioError with line and column. Nothing is returned from a scenario with a fault in it.
 */
#include "ScenarioLoader.h"

#include "ApiError.h"
#include "ByteText.h"
#include "Json.h"
#include "ProfileMemory.h"
#include "Random.h"
#include "StatusNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace qalsim {

namespace {

// A fault at a value; the public functions look up its place and add the source's name.
struct Fault
{
    // Points into the parsed document, so the Fault must be caught while that document is alive,
    // as guarded does.
    const json::Value* at;
    std::string what;
};

// Being noreturn lets the readers end in a call to it without a return statement after it.
[[noreturn]] void fault(const json::Value& at, const std::string& what)
{
    throw Fault{&at, what};
}

// The members of one object, taken one by one; whatever is left at the end is unknown.
class Members
{
public:
    // context has been moved from when the body runs, so the message uses m_context. The object
    // keeps a reference to value, which must outlive it.
    Members(const json::Value& value, std::string context) : m_value(value), m_context(std::move(context))
    {
        if (!value.is_object())
            fault(value, m_context + " must be an object, not " + json::kindName(value));
    }

    // The key is recorded even when it is absent, and asking twice is harmless: the second call
    // returns the same pointer.
    const json::Value* take(std::string_view key)
    {
        m_taken.insert(std::string(key));
        const auto found = m_value.find(key);
        return found == m_value.end() ? nullptr : &*found;
    }

    // An absent member has no place in the text, so the fault points at the enclosing object.
    const json::Value& require(std::string_view key)
    {
        const json::Value* v = take(key);
        if (!v)
            fault(m_value, m_context + " needs the member \"" + std::string(key) + "\"");
        return *v;
    }

    // Call this after the last take, because a member not yet asked for counts as unknown.
    // "comment" is let through in every object read this way, so authors can annotate a scenario.
    void finish()
    {
        for (const auto& [key, value] : m_value.items()) {
            if (key == "comment")
                continue;
            if (!m_taken.count(key))
                fault(value, "unknown member \"" + key + "\" in " + m_context);
        }
    }

    const json::Value& value() const { return m_value; }

private:
    const json::Value& m_value;
    std::string m_context;
    std::set<std::string> m_taken;
};

// Both bounds are inclusive. Callers cast the result to narrower types without another check, so
// the bounds they pass must fit the target type.
int64_t integer(const json::Value& v, int64_t low, int64_t high, const std::string& what)
{
    const std::optional<int64_t> whole = json::wholeNumber(v);
    if (!whole)
        fault(v, what + " must be a whole number");
    const int64_t n = *whole;
    if (n < low || n > high)
        fault(v, what + " must be from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
                     std::to_string(n));
    return n;
}

bool boolean(const json::Value& v, const std::string& what)
{
    if (!v.is_boolean())
        fault(v, what + " must be true or false");
    return v.get<bool>();
}

// Returns a reference into the document, not a copy; it is good for as long as the document is.
const std::string& text(const json::Value& v, const std::string& what)
{
    if (!v.is_string())
        fault(v, what + " must be a string");
    return v.get_ref<const std::string&>();
}

// The optional members of the common kinds: `field` keeps its default when the member is not
// there, and a fault names the member.
template <typename T>
void takeInteger(Members& m, std::string_view key, int64_t low, int64_t high, T& field)
{
    // The cast does not check anything itself: low and high must lie within the range of T, as 0
    // to 255 do for an 8-bit revision.
    if (const json::Value* v = m.take(key))
        field = static_cast<T>(integer(*v, low, high, std::string(key)));
}

void takeBoolean(Members& m, std::string_view key, bool& field)
{
    if (const json::Value* v = m.take(key))
        field = boolean(*v, std::string(key));
}

void takeText(Members& m, std::string_view key, std::string& field)
{
    if (const json::Value* v = m.take(key))
        field = text(*v, std::string(key));
}

// A string that fits a fixed field of `room` bytes (without its terminating zero).
const std::string& boundedText(const json::Value& v, size_t room, const std::string& what)
{
    // The room is counted in bytes, so a UTF-8 character outside ASCII uses up more than one.
    const std::string& s = text(v, what);
    if (s.size() > room)
        fault(v, what + " has room for " + std::to_string(room) + " bytes");
    return s;
}

// A number given as a JSON number or as a string in decimal or with 0x.
uint32_t flexibleUnsigned(const json::Value& v, uint32_t high, const std::string& what)
{
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // A bare "0x" is not taken as hexadecimal. It goes through the decimal path, where stoull
        // reads the "0" and the used count of 1 against a size of 2 refuses it.
        const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
        size_t used = 0;
        unsigned long long n = 0;
        try {
            // stoull throws for text without a number and for one too big for 64 bits; both end as
            // the same fault.
            n = std::stoull(hex ? s.substr(2) : s, &used, hex ? 16 : 10);
        } catch (const std::exception&) {
            fault(v, what + " must be a number");
        }
        // stoull stops quietly at the first character that is no digit and accepts a leading sign,
        // so both are checked here. "12ab" gives a used count of 2 against a size of 4 and is
        // refused.
        if (used != (hex ? s.size() - 2 : s.size()) || s[hex ? 2 : 0] == '-' || s[hex ? 2 : 0] == '+')
            fault(v, what + " must be a number");
        if (n > high)
            fault(v, what + " must be at most " + std::to_string(high));
        return static_cast<uint32_t>(n);
    }
    return static_cast<uint32_t>(integer(v, 0, high, what));
}

// "1.4.2.0" (each part 0 to 255), or an array of the parts.
template <size_t N>
std::array<uint8_t, N> dotted(const json::Value& v, const std::string& what)
{
    // Used with N of 4 and 3; the example in the message is chosen for those two.
    std::array<uint8_t, N> parts{};
    const std::string form = what + " must be " + std::to_string(N) + " numbers from 0 to 255, like \"" +
                             (N == 4 ? "1.4.0.0" : "1.0.3") + "\"";
    if (v.is_array()) {
        if (v.size() != N)
            fault(v, form);
        for (size_t i = 0; i < N; ++i)
            parts[i] = static_cast<uint8_t>(integer(v[i], 0, 255, what));
        return parts;
    }
    if (!v.is_string())
        fault(v, form);
    std::istringstream in(v.get_ref<const std::string&>());
    for (size_t i = 0; i < N; ++i) {
        // dot starts as '.' so that the first part, which has none before it, passes the shared
        // test below. When the text ends early, as "1.4" does for four parts, reading the dot
        // fails the stream, the following number fails with it, and the fault is raised.
        int part = -1;
        char dot = '.';
        if (i > 0)
            in >> dot;
        if (!(in >> part) || dot != '.' || part < 0 || part > 255)
            fault(v, form);
        parts[i] = static_cast<uint8_t>(part);
    }
    // Anything after the last part is refused: "1.4.2.0.7" leaves ".7" behind.
    if (in.peek() != std::char_traits<char>::eof())
        fault(v, form);
    return parts;
}

// A Fault thrown by text() passes through this catch, as it is not a std::invalid_argument, and
// keeps its own message.
MacAddress mac(const json::Value& v, const std::string& what)
{
    try {
        return MacAddress::parse(text(v, what));
    } catch (const std::invalid_argument& e) {
        fault(v, what + ": " + e.what());
    }
}

std::vector<uint8_t> hexBytes(const json::Value& v, const std::string& what)
{
    const std::string& s = text(v, what);
    if (s.size() % 2 != 0)
        fault(v, what + " must be an even number of hexadecimal digits");
    auto out = bytes::fromHex(s, bytes::HexDigits::EitherCase);
    if (!out)
        fault(v, what + " must be hexadecimal digits");
    return std::move(*out);
}

// The network name: "ssid" as text (its UTF-8 bytes) or "ssidHex" as raw bytes.
std::vector<uint8_t> networkName(Members& m, const std::string& context, bool required)
{
    // Both spellings are taken before any decision, so finish knows them whichever is used.
    const json::Value* plain = m.take("ssid");
    const json::Value* hex = m.take("ssidHex");
    if (plain && hex)
        fault(*hex, context + " has both \"ssid\" and \"ssidHex\"; give one");
    if (!plain && !hex) {
        if (required)
            fault(m.value(), context + " needs \"ssid\" or \"ssidHex\"");
        return {};
    }
    std::vector<uint8_t> name;
    if (plain) {
        const std::string& s = text(*plain, "ssid");
        name.assign(s.begin(), s.end());
    } else {
        name = hexBytes(*hex, "ssidHex");
    }
    // The limit applies to bytes, not letters: a name of 20 two-byte UTF-8 characters has 40 bytes
    // and is refused. The fault points at the spelling that was given.
    if (name.size() > 32)
        fault(plain ? *plain : *hex,
              "a network name has at most 32 bytes, this one " + std::to_string(name.size()));
    return name;
}

std::vector<uint8_t> rateList(const json::Value& v, const std::string& what)
{
    if (!v.is_array() || v.empty())
        fault(v, what + " must be a list of rates in Mbit/s, like [1, 2, 5.5, 11]");
    std::vector<uint8_t> units;
    for (const json::Value& r : v) {
        if (!r.is_number())
            fault(r, what + ": a rate must be a number of Mbit/s");
        // Rates are stored in units of 500 kbit/s, so 5.5 Mbit/s becomes 11, while 5.3 gives 10.6
        // and is refused. The top of 127 leaves bit 0x80 free for the basic mark.
        const double twice = r.get<double>() * 2;
        if (twice < 1 || twice > 127 || twice != std::floor(twice))
            fault(r, what + ": a rate must be a multiple of 0.5 Mbit/s from 0.5 to 63.5");
        units.push_back(static_cast<uint8_t>(twice));
    }
    return units;
}

// Each entry is the rate in 500 kbit/s units plus 0x80 when basic: 0x6C is 108 units, 54 Mbit/s,
// and 0x96 is 22 units with the mark, 11 Mbit/s. In the list for code 0 all four entries are
// marked.
std::vector<uint8_t> defaultRates(uint32_t typeCode)
{
    // Basic rates carry 0x80: 1 and 2 Mbit/s (b, g), or 6, 12 and 24 Mbit/s (a).
    switch (typeCode) {
    case 0:
        return {0x82, 0x84, 0x8B, 0x96};
    case 2:
        return {0x8C, 0x12, 0x98, 0x24, 0xB0, 0x48, 0x60, 0x6C};
    default:
        return {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24, 0x30, 0x48, 0x60, 0x6C};
    }
}

// The comparison is exact, so "WPA2" in capitals is refused. Scenario access points and the
// securities of "generate" share these names.
Security security(const json::Value& v)
{
    const std::string& s = text(v, "security");
    if (s == "open")
        return Security::Open;
    if (s == "wep")
        return Security::Wep;
    if (s == "wpa")
        return Security::Wpa;
    if (s == "wpa2")
        return Security::Wpa2;
    if (s == "wpa/wpa2")
        return Security::WpaWpa2;
    fault(v, "security must be \"open\", \"wep\", \"wpa\", \"wpa2\" or \"wpa/wpa2\", not \"" + s + "\"");
}

// Goes through the public parseKey, so access point and profile keys follow the same rules and
// come out as 5 or 13 bytes.
std::vector<uint8_t> key(const json::Value& v, const std::string& what)
{
    const auto parsed = ScenarioLoader::parseKey(text(v, what));
    if (!parsed)
        fault(v, what + " must be 5 or 13 characters, or 10 or 26 hexadecimal digits");
    return *parsed;
}

// Reads adhoc, security and typeCode, so these must be final before the call. An infrastructure
// 802.11g access point with WPA2 and QoS gets 0x0001 + 0x0010 + 0x0020 + 0x0400 + 0x0200 = 0x0631.
uint16_t capabilityFor(const AccessPointInfo& ap, bool qos)
{
    uint16_t bits = ap.adhoc ? 0x0002 : 0x0001;
    if (ap.security != Security::Open)
        bits |= 0x0010;
    if (ap.typeCode != 2)
        bits |= 0x0020; // short preamble, a DSSS feature
    if (ap.typeCode == 1)
        bits |= 0x0400; // short slot time, an ERP feature
    if (qos)
        bits |= 0x0200;
    return bits;
}

// The order matters here: the channel decides the default type, the type decides the default
// rates, security must be known before wepKey is judged, and the capability bits are derived near
// the end from all of these.
AccessPointInfo readAccessPoint(const json::Value& v)
{
    Members m(v, "an access point");
    AccessPointInfo ap;
    ap.bssid = mac(m.require("bssid"), "bssid");
    ap.ssid = networkName(m, "an access point", true);
    takeBoolean(m, "hidden", ap.hidden);
    ap.channel = static_cast<uint8_t>(integer(m.require("channel"), 1, 200, "channel"));
    if (const auto* mode = m.take("mode")) {
        const std::string& s = text(*mode, "mode");
        if (s != "infrastructure" && s != "adhoc")
            fault(*mode, "mode must be \"infrastructure\" or \"adhoc\"");
        ap.adhoc = s == "adhoc";
    }
    // Channels above 14 lie outside the 2.4 GHz band, so channel 36 defaults to 802.11a and
    // channel 6 to 802.11g. A "phy" member overrides this.
    ap.typeCode = ap.channel > 14 ? 2 : 1;
    if (const auto* phy = m.take("phy")) {
        const std::string& s = text(*phy, "phy");
        if (s == "b")
            ap.typeCode = 0;
        else if (s == "g")
            ap.typeCode = 1;
        else if (s == "a")
            ap.typeCode = 2;
        else
            fault(*phy, "phy must be \"b\", \"g\" or \"a\"");
    }
    takeBoolean(m, "indicator", ap.indicator);
    takeInteger(m, "signal", -128, 127, ap.signal);
    takeInteger(m, "drift", 0, 100, ap.drift);
    takeInteger(m, "noise", -128, 0, ap.noiseDbm);
    takeInteger(m, "beaconInterval", 1, 65535, ap.beaconInterval);
    if (const auto* s = m.take("security"))
        ap.security = security(*s);
    // Key and security must agree both ways: a key without "wep" is refused, and so is "wep"
    // without a key.
    if (const auto* k = m.take("wepKey")) {
        if (ap.security != Security::Wep)
            fault(*k, "wepKey needs \"security\": \"wep\"");
        ap.wepKey = key(*k, "wepKey");
    } else if (ap.security == Security::Wep) {
        fault(v, "an access point with \"security\": \"wep\" needs a \"wepKey\"");
    }
    takeBoolean(m, "wmm", ap.wmm);

    ap.rates = defaultRates(ap.typeCode);
    if (const auto* r = m.take("rates")) {
        ap.rates = rateList(*r, "rates");
        std::vector<uint8_t> basic;
        if (const auto* b = m.take("basicRates"))
            basic = rateList(*b, "basicRates");
        for (uint8_t unit : basic) {
            // unit comes without the basic mark, so it matches entries not marked yet. Once 2 has
            // become 0x82, naming the same rate again in basicRates finds nothing and is refused,
            // unless the rates list holds it twice.
            auto it = std::find(ap.rates.begin(), ap.rates.end(), unit);
            if (it == ap.rates.end())
                fault(*m.take("basicRates"), "basicRates must be rates of the \"rates\" list");
            *it |= 0x80;
        }
        // IEEE 802.11 puts up to 8 rates in the supported rates element and the others in the
        // extended one, whose one-byte length ends at 255.
        if (ap.rates.size() > 8 + 255)
            fault(*r, "too many rates");
    } else if (const auto* b = m.take("basicRates")) {
        fault(*b, "basicRates needs a \"rates\" list");
    }

    if (const auto* c = m.take("country")) {
        std::string code = text(*c, "country");
        // The country string of a beacon has three bytes, so "US" is padded to "US ".
        if (code.size() == 2)
            code += ' ';
        // The '?' is a placeholder for a wrong length. The length test comes first in the
        // condition below, so code[0] and code[1] are not read from a shorter string. The casts to
        // unsigned char are needed because isupper is undefined for negative values.
        const char env = code.size() == 3 ? code[2] : '?';
        if (code.size() != 3 || !std::isupper(static_cast<unsigned char>(code[0])) ||
            !std::isupper(static_cast<unsigned char>(code[1])) ||
            (env != ' ' && env != 'I' && env != 'O' && env != 'X'))
            fault(*c, "country must be two capital letters, optionally followed by ' ', 'I', 'O' or 'X'");
        ap.country = code;
    }
    if (const auto* t = m.take("triplets")) {
        if (ap.country.empty())
            fault(*t, "triplets need a \"country\"");
        if (!t->is_array())
            fault(*t, "triplets must be a list of [first channel, number of channels, maximum power in dBm]");
        // The element holds 3 country bytes and 3 per triplet within a one-byte length. 83
        // triplets make 3 + 249 = 252 bytes; 84 would make 255, and the pad byte would take that
        // to 256.
        if (t->size() > 83)
            fault(*t, "a country element has room for at most 83 triplets (with the pad byte that keeps its "
                      "length even)");
        for (const json::Value& parts : *t) {
            if (!parts.is_array() || parts.size() != 3)
                fault(parts, "a triplet is [first channel, number of channels, maximum power in dBm]");
            ap.triplets.push_back({static_cast<uint8_t>(integer(parts[0], 1, 200, "first channel")),
                                   static_cast<uint8_t>(integer(parts[1], 0, 255, "number of channels")),
                                   static_cast<int8_t>(integer(parts[2], -128, 127, "maximum power"))});
        }
    }
    // "qos" follows "wmm" unless given, and then changes just the capability bit; ap.wmm keeps its
    // value.
    bool qos = ap.wmm;
    takeBoolean(m, "qos", qos);
    ap.capability = capabilityFor(ap, qos);
    // An explicit capability replaces the derived bits as a whole; nothing is merged.
    if (const auto* c = m.take("capability"))
        ap.capability = static_cast<uint16_t>(flexibleUnsigned(*c, 0xFFFF, "capability"));
    m.finish();
    return ap;
}

// Members that are absent leave the defaults of NicInfo in place, so an empty object gives the
// default adapter.
NicInfo readNic(const json::Value& v)
{
    Members m(v, "\"nic\"");
    NicInfo nic;
    if (const auto* x = m.take("mac"))
        nic.mac = mac(*x, "mac");
    if (const auto* x = m.take("firmwareVersion"))
        nic.firmwareVersion = dotted<4>(*x, "firmwareVersion");
    if (const auto* x = m.take("firmwareName"))
        nic.firmwareName = boundedText(*x, QAL_NIC_FIRMWARE_NAME_SIZE - 1, "firmwareName");
    if (const auto* x = m.take("pciIds")) {
        if (!x->is_array() || x->size() != 4)
            fault(*x, "pciIds must be four numbers: vendor, device, subsystem vendor, subsystem");
        // The position in the list decides the meaning, and each entry may be a number or a string
        // such as "0x1A2B".
        for (size_t i = 0; i < 4; ++i)
            nic.pciIds[i] = static_cast<uint16_t>(flexibleUnsigned((*x)[i], 0xFFFF, "a PCI identifier"));
    }
    takeInteger(m, "revision", 0, 255, nic.revision);
    if (const auto* x = m.take("radioVersion"))
        nic.radioVersion = dotted<3>(*x, "radioVersion");
    if (const auto* x = m.take("serial"))
        nic.serial = boundedText(*x, QAL_NIC_SERIAL_SIZE - 1, "serial");
    m.finish();
    return nic;
}

AdapterInfo readAdapter(const json::Value& v)
{
    Members m(v, "\"adapter\"");
    AdapterInfo a;
    takeBoolean(m, "present", a.present);
    if (const auto* x = m.take("driverVersion")) {
        if (x->is_string() && x->get_ref<const std::string&>().find('.') != std::string::npos) {
            const auto parts = dotted<4>(*x, "driverVersion");
            a.driverVersion = static_cast<uint32_t>(parts[0]) << 24 | static_cast<uint32_t>(parts[1]) << 16 |
                              static_cast<uint32_t>(parts[2]) << 8 | parts[3];
        } else {
            a.driverVersion = flexibleUnsigned(*x, 0xFFFFFFFF, "driverVersion");
        }
    }
    takeBoolean(m, "radioSwitch", a.radioSwitch);
    takeBoolean(m, "radio", a.radioOn);
    takeBoolean(m, "wzcPresent", a.wzcPresent);
    takeInteger(m, "scanDelayMs", 0, 60000, a.scanDelayMs);
    takeInteger(m, "trafficBytesPerSecond", 0, 100000000, a.trafficBytesPerSecond);
    if (const auto* x = m.take("channels")) {
        if (!x->is_array())
            fault(*x, "channels must be a list of channel numbers");
        // The given list replaces the default channels instead of adding to them, and it may be
        // empty.
        a.channels.clear();
        for (const json::Value& c : *x) {
            const auto n = static_cast<uint32_t>(integer(c, 0, 200, "a channel"));
            if (std::find(a.channels.begin(), a.channels.end(), n) != a.channels.end())
                fault(c, "channel " + std::to_string(n) + " is listed twice");
            a.channels.push_back(n);
        }
    }
    if (const auto* x = m.take("nic"))
        a.nic = readNic(*x);
    m.finish();
    return a;
}

// The pseudo-random sequence of one seed, so that a generated scenario is the same on every run
// and every machine.
class Sequence
{
public:
    explicit Sequence(uint64_t seed) : m_state(seed) {}
    uint64_t next() { return nextRandom(m_state); }
    int64_t between(int64_t low, int64_t high) // inclusive
    {
        // Needs high >= low: with high one below low the divisor would be 0. For 3 to 100 there
        // are 98 values, so the result is 3 plus a remainder of 0 to 97.
        return low + static_cast<int64_t>(next() % static_cast<uint64_t>(high - low + 1));
    }

private:
    uint64_t m_state;
};

// Appends generated access points to out. All members are read and checked before the first one is
// made, so a fault leaves out as it was.
void generate(const json::Value& v, std::vector<AccessPointInfo>& out)
{
    Members m(v, "\"generate\"");
    const auto count =
        static_cast<size_t>(integer(m.require("count"), 0, ScenarioLoader::kMaxAccessPoints, "count"));
    uint64_t seed = 1;
    takeInteger(m, "seed", 0, INT64_MAX, seed);
    std::string prefix = "Net";
    // 24 bytes leave room for the number: with the highest value of "networks" the longest suffix
    // is "-100000", 7 bytes, which makes 31 of the 32 a network name may have.
    if (const auto* x = m.take("prefix"))
        prefix = boundedText(*x, 24, "prefix");
    // By default about three access points share a name: a count of 10 gives 3 networks. The
    // minimum of 1 keeps the remainder by networks defined for small counts.
    size_t networks = std::max<size_t>(1, count / 3);
    takeInteger(m, "networks", 1, 100000, networks);
    std::vector<uint8_t> channels{1, 6, 11};
    if (const auto* x = m.take("channels")) {
        if (!x->is_array() || x->empty())
            fault(*x, "channels must be a list of channel numbers");
        channels.clear();
        for (const json::Value& c : *x)
            channels.push_back(static_cast<uint8_t>(integer(c, 1, 200, "a channel")));
    }
    int low = 3, high = 100;
    if (const auto* x = m.take("signal")) {
        if (!x->is_array() || x->size() != 2)
            fault(*x, "signal must be [lowest, highest]");
        low = static_cast<int>(integer((*x)[0], -128, 127, "lowest signal"));
        // The lowest value serves as the lower bound of the highest, so between() later gets an
        // ordered pair.
        high = static_cast<int>(integer((*x)[1], low, 127, "highest signal"));
    }
    int drift = 3;
    takeInteger(m, "drift", 0, 100, drift);
    std::vector<Security> securities{Security::Open, Security::Wep, Security::Wpa2, Security::WpaWpa2};
    if (const auto* x = m.take("securities")) {
        if (!x->is_array() || x->empty())
            fault(*x, "securities must be a list like [\"open\", \"wpa2\"]");
        securities.clear();
        for (const json::Value& s : *x)
            securities.push_back(security(s));
    }
    size_t hiddenEvery = 0;
    takeInteger(m, "hiddenEvery", 0, 100000, hiddenEvery);
    m.finish();

    // out already holds the access points listed in the scenario, so the limit covers both kinds
    // together.
    if (out.size() + count > ScenarioLoader::kMaxAccessPoints)
        fault(v, "a scenario has room for " + std::to_string(ScenarioLoader::kMaxAccessPoints) +
                     " access points");
    // Each access point draws its network, channel and signal from this sequence in that order. An
    // extra draw or another order would change every scenario generated from an existing seed.
    Sequence random(seed);
    for (size_t i = 0; i < count; ++i) {
        AccessPointInfo ap;
        // 0x02 marks a locally administered address. The last three bytes are the index, so index
        // 258 ends in 00:01:02 and addresses within one run differ. Just the low byte of the seed
        // goes in, so seeds 1 and 257 give the same addresses.
        const uint8_t bytes[6] = {0x02,
                                  0x67,
                                  static_cast<uint8_t>(seed),
                                  static_cast<uint8_t>(i >> 16),
                                  static_cast<uint8_t>(i >> 8),
                                  static_cast<uint8_t>(i)};
        ap.bssid = MacAddress(bytes);
        // Every network gets its own security, so that all access points of one name agree.
        const size_t network = static_cast<size_t>(random.next() % networks);
        char number[24];
        // Numbers start at 1 and three digits are a minimum: network 0 becomes "Net-001" and
        // network 1233 "Net-1234".
        std::snprintf(number, sizeof number, "-%03zu", network + 1);
        const std::string name = prefix + number;
        ap.ssid.assign(name.begin(), name.end());
        // Depends on the network alone, so all access points of a name are hidden or none. With
        // hiddenEvery 4, networks 3, 7 and 11 are hidden, named -004, -008 and -012; 0 hides
        // nothing.
        ap.hidden = hiddenEvery != 0 && network % hiddenEvery == hiddenEvery - 1;
        ap.channel = channels[random.next() % channels.size()];
        ap.typeCode = ap.channel > 14 ? 2 : 1;
        ap.signal = static_cast<int>(random.between(low, high));
        ap.drift = drift;
        // A separate Sequence made from seed and network gives the same pick each time the network
        // comes up, and takes no draw from random.
        ap.security = securities[Sequence(seed ^ (network * 0x9E37u)).next() % securities.size()];
        if (ap.security == Security::Wep) {
            // Seeded per network as well, so every WEP access point of one name has the same
            // 5-byte key.
            Sequence keyBytes(seed + network);
            for (int k = 0; k < 5; ++k)
                ap.wepKey.push_back(static_cast<uint8_t>(keyBytes.next()));
        }
        ap.wmm = ap.security == Security::Wpa2 || ap.security == Security::WpaWpa2;
        ap.rates = defaultRates(ap.typeCode);
        // Must follow the type, security and wmm assignments, which it reads.
        ap.capability = capabilityFor(ap, ap.wmm);
        out.push_back(std::move(ap));
    }
}

ProfileSeed readProfile(const json::Value& v)
{
    Members m(v, "a profile");
    ProfileSeed p;
    p.ssid = networkName(m, "a profile", true);
    // networkName accepts an empty name, which an access point may have; a profile may not.
    if (p.ssid.empty())
        fault(v, "a profile needs a network name");
    takeText(m, "name", p.name);
    if (const auto* x = m.take("bssid"))
        p.bssid = mac(*x, "bssid");
    if (const auto* x = m.take("mode")) {
        if (x->is_string()) {
            const std::string& s = x->get_ref<const std::string&>();
            if (s == "infrastructure")
                p.networkMode = 0;
            else if (s == "adhoc")
                p.networkMode = 1;
            else if (s == "adhoc-channel")
                p.networkMode = 2;
            else
                fault(*x, "mode must be \"infrastructure\", \"adhoc\" or \"adhoc-channel\"");
        } else {
            p.networkMode = static_cast<int32_t>(integer(*x, 0, 2, "mode"));
        }
    }
    takeInteger(m, "channel", 0, 200, p.channel);
    if (const auto* x = m.take("auth")) {
        const std::string& s = text(*x, "auth");
        if (s != "open" && s != "shared")
            fault(*x, "auth must be \"open\" or \"shared\"");
        p.authMode = s == "shared" ? 1 : 0;
    }
    takeInteger(m, "advancedLevel", 1, 5, p.advancedLevel);
    // Stays 0 until a key is found; afterwards it is the size the other keys must match, and it
    // decides the default security and the WEP mode.
    size_t keySize = 0;
    if (const auto* x = m.take("keys")) {
        if (!x->is_array() || x->size() > 4)
            fault(*x, "keys must be a list of up to four keys (null for a key that is not set)");
        // A null keeps its position: [null, "abcde"] sets key 1 and leaves key 0 empty. Such a
        // profile then needs "defaultKey": 1, since the default of 0 would name an unset key.
        for (size_t k = 0; k < x->size(); ++k) {
            const json::Value& entry = (*x)[k];
            if (entry.is_null())
                continue;
            p.keys[k] = key(entry, "a key");
            if (keySize != 0 && p.keys[k].size() != keySize)
                fault(entry, "all keys of a profile have the same size");
            keySize = p.keys[k].size();
        }
    }
    takeInteger(m, "defaultKey", 0, 3, p.defaultKey);
    // Without a "security" member the keys decide: any key means WEP, none means no security.
    std::string kind = keySize ? "wep" : "none";
    const json::Value* securityValue = m.take("security");
    if (securityValue)
        kind = text(*securityValue, "security");
    // The last branch may dereference securityValue, because the two derived kinds are both known;
    // an unknown kind can come from the member alone. A 13-byte key selects mode 2, otherwise mode
    // 1.
    if (kind == "none")
        p.wepMode = 0;
    else if (kind == "wep")
        p.wepMode = keySize == 13 ? 2 : 1;
    else if (kind == "other")
        p.wepMode = QAL_WEP_MODE_OTHER;
    else
        fault(*securityValue, "security must be \"none\", \"wep\" or \"other\"");
    // The key checks apply to the two WEP modes; "none" and "other" pass with or without keys.
    if (p.wepMode == 1 || p.wepMode == 2) {
        if (keySize == 0)
            fault(v, "a WEP profile needs keys");
        if (p.keys[p.defaultKey].empty())
            fault(v, "the default key of a WEP profile must be set");
    }
    m.finish();
    return p;
}

// Each action takes just the members it uses, so one that belongs to another action, such as "on"
// with "plug", is refused by finish as unknown.
TimedEvent readEvent(const json::Value& v)
{
    Members m(v, "an event");
    TimedEvent e;
    e.atMs = static_cast<uint64_t>(integer(m.require("at"), 0, INT64_MAX / 2, "at"));
    const json::Value& actionValue = m.require("action");
    const std::string& action = text(actionValue, "action");
    if (action == "add-ap") {
        e.kind = TimedEvent::Kind::AddAccessPoint;
        e.accessPoint = readAccessPoint(m.require("accessPoint"));
    } else if (action == "remove-ap") {
        e.kind = TimedEvent::Kind::RemoveAccessPoint;
        e.bssid = mac(m.require("bssid"), "bssid");
    } else if (action == "move-ap") {
        e.kind = TimedEvent::Kind::MoveAccessPoint;
        e.bssid = mac(m.require("bssid"), "bssid");
        if (const auto* x = m.take("signal"))
            e.signal = static_cast<int>(integer(*x, -128, 127, "signal"));
        if (const auto* x = m.take("channel"))
            e.channel = static_cast<uint8_t>(integer(*x, 1, 200, "channel"));
        // Tests whether the members were given, not their values, so a signal of 0 counts as a
        // move.
        if (!e.signal && !e.channel)
            fault(v, "move-ap needs \"signal\" or \"channel\"");
    } else if (action == "unplug") {
        e.kind = TimedEvent::Kind::Unplug;
    } else if (action == "plug") {
        e.kind = TimedEvent::Kind::Plug;
    } else if (action == "radio-switch") {
        e.kind = TimedEvent::Kind::RadioSwitch;
        e.on = boolean(m.require("on"), "on");
    } else if (action == "hold") {
        e.kind = TimedEvent::Kind::Hold;
    } else if (action == "unhold") {
        e.kind = TimedEvent::Kind::Unhold;
    } else if (action == "wzc-take") {
        e.kind = TimedEvent::Kind::WzcTake;
    } else if (action == "wzc-release") {
        e.kind = TimedEvent::Kind::WzcRelease;
    } else {
        fault(actionValue,
              "unknown action \"" + action +
                  "\" (known: add-ap, remove-ap, move-ap, unplug, plug, radio-switch, hold, unhold, "
                  "wzc-take, wzc-release)");
    }
    m.finish();
    return e;
}

// The adapter is read before the profiles because the check of ad hoc channels needs its channel
// list, whatever order the members have in the text.
Scenario readScenario(const json::Value& root)
{
    Members m(root, "the scenario");
    Scenario s;
    takeText(m, "name", s.name);
    takeText(m, "description", s.description);
    takeInteger(m, "seed", 0, INT64_MAX, s.seed);
    if (const auto* x = m.take("adapter"))
        s.adapter = readAdapter(*x);
    std::set<std::string> bssids;
    // Covers listed and generated access points together. Those added by events are not compared
    // here.
    auto checkUnique = [&bssids](const AccessPointInfo& ap, const json::Value& at) {
        if (!bssids.insert(ap.bssid.text()).second)
            fault(at, "the BSSID " + ap.bssid.text() + " is used twice");
    };
    if (const auto* x = m.take("accessPoints")) {
        if (!x->is_array())
            fault(*x, "accessPoints must be a list");
        if (x->size() > ScenarioLoader::kMaxAccessPoints)
            fault(*x, "a scenario has room for " + std::to_string(ScenarioLoader::kMaxAccessPoints) +
                          " access points");
        for (const json::Value& ap : *x) {
            s.accessPoints.push_back(readAccessPoint(ap));
            checkUnique(s.accessPoints.back(), ap);
        }
    }
    if (const auto* x = m.take("generate")) {
        // Remembers where the generated ones begin, as the earlier ones are already in the set and
        // would be reported as used twice. A clash is placed at the "generate" object, the nearest
        // thing in the text.
        const size_t first = s.accessPoints.size();
        generate(*x, s.accessPoints);
        for (size_t i = first; i < s.accessPoints.size(); ++i)
            checkUnique(s.accessPoints[i], *x);
    }
    if (const auto* x = m.take("profiles")) {
        if (!x->is_array())
            fault(*x, "profiles must be a list");
        std::vector<ProfileSeed> seeds;
        for (const json::Value& p : *x)
            seeds.push_back(readProfile(p));
        // A temporary ProfileMemory runs the adapter's own checks on the seeds, so a refused
        // profile is reported with a place when the scenario loads. The memory itself is thrown
        // away.
        try {
            ProfileMemory memory;
            memory.replace(seeds, s.adapter.channels);
        } catch (const ApiError& e) {
            fault(*x, "the adapter refuses these profiles: " + std::string(StatusNames::name(e.status())));
        }
        // An empty list also sets the optional, which keeps it distinct from a scenario without
        // "profiles".
        s.profiles = std::move(seeds);
    }
    if (const auto* x = m.take("events")) {
        if (!x->is_array())
            fault(*x, "events must be a list");
        for (const json::Value& e : *x)
            s.events.push_back(readEvent(e));
        // Must be stable: events with the same time, such as an unplug and a plug both at 5000,
        // keep the order they have in the text.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const TimedEvent& a, const TimedEvent& b) { return a.atMs < b.atMs; });
    }
    m.finish();
    return s;
}

// Syntax errors carry their own position, so they become a ScenarioError here and do not pass
// through guarded.
json::Document parsed(std::string_view text, const std::string& source)
{
    try {
        return json::Document::parse(text);
    } catch (const json::ParseError& e) {
        throw ScenarioError(source, e.line(), e.column(), e.reason());
    }
}

// Runs a reader on the root and gives a Fault its place. The lookup needs the document that the
// Fault points into, which is why the catch sits here, where the document is still held. The
// reader's result must not refer to the document, as the caller may drop it.
template <typename Read>
auto guarded(const json::Document& document, const std::string& source, Read read)
{
    try {
        return read(document.root());
    } catch (const Fault& f) {
        const json::Position where = document.positionOf(*f.at);
        throw ScenarioError(source, where.line, where.column, f.what);
    }
}

} // namespace

namespace {

// Line and column 0 stand for a fault without a place. The shift by 20 turns bytes into MiB.
[[noreturn]] void tooLarge(const std::string& source)
{
    throw ScenarioError(source, 0, 0,
                        "larger than " + std::to_string(ScenarioLoader::kMaxTextSize >> 20) +
                            " MiB, the most a scenario may take");
}

} // namespace

Scenario ScenarioLoader::loadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ScenarioError(path, 0, 0, "cannot read the file");
    // Read no more than one piece past the limit, whatever the file is (a device or a pipe has
    // no size to look at first).
    std::string content;
    char piece[65536];
    // The last, short read fails the stream but still delivers bytes, so gcount is asked as well;
    // without it the end of the file would be lost.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        content.append(piece, static_cast<size_t>(in.gcount()));
        if (content.size() > kMaxTextSize)
            tooLarge(path);
    }
    // Reaching the end also sets the fail bit, so bad() is what tells a real read error from a
    // normal end.
    if (in.bad())
        throw ScenarioError(path, 0, 0, "cannot read the file");
    return loadText(content, path);
}

Scenario ScenarioLoader::loadText(std::string_view text, const std::string& sourceName)
{
    // Checked here too, for text that does not come through loadFile.
    if (text.size() > kMaxTextSize)
        tooLarge(sourceName);
    // The temporary document lives until the end of this statement, so it outlasts guarded and any
    // Fault inside it.
    return guarded(parsed(text, sourceName), sourceName, readScenario);
}

// For a description parsed by the caller; it gets the same checks as an entry of "accessPoints",
// but no comparison with other BSSIDs.
AccessPointInfo ScenarioLoader::accessPoint(const json::Document& description, const std::string& sourceName)
{
    return guarded(description, sourceName, readAccessPoint);
}

// The length alone decides the form, so there is no ambiguity: "12345" is five characters taken as
// bytes 31 to 35 hexadecimal, and "3132333435" gives the same key. Text of 10 or 26 characters
// that is not hexadecimal yields no key, like any other length.
std::optional<std::vector<uint8_t>> ScenarioLoader::parseKey(std::string_view text)
{
    if (text.size() == 5 || text.size() == 13)
        return std::vector<uint8_t>(text.begin(), text.end());
    if (text.size() != 10 && text.size() != 26)
        return std::nullopt;
    return bytes::fromHex(text, bytes::HexDigits::EitherCase);
}

} // namespace qalsim
