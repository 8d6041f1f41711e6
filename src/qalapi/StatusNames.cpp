/*
 * Translates between status numbers and their names through one constant table, searched from the
 * front in both directions. Parsing tries a whole decimal number first and turns to the names only
 * when that fails, so the table decides which names are known but does not limit which numbers are
 * accepted.
 */
#include "StatusNames.h"

#include "qalapi.h"

#include <cctype>
#include <charconv>
#include <string>

namespace qalsim {

namespace {

struct Entry
{
    int32_t status;
    std::string_view name;
};

// Stringizes the enumerator, so the text and the value come from one token and cannot drift apart.
#define QAL_STATUS_ENTRY(n)                                                                                  \
    {                                                                                                        \
        n, #n                                                                                                \
    }
constexpr Entry kStatuses[] = {
    QAL_STATUS_ENTRY(eQALAPI_STATUS_SUCCESS),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PARM),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_NO_ADAPTER),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_ADAPTER_ALREADY_OPEN),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_ADAPTER_ALREADY_DISABLED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_ADAPTER_ALREADY_ENABLED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_ADAPTER_NOT_OPEN),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_MONITOR_NOT_OPEN),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_MONITOR_NOT_SUPPORTED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_MONITOR_ALREADY_STARTED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_MONITOR_ALREADY_STOPPED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_MONITOR_NOT_SET),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_NOTIFICATION_NOT_REGISTERED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_TYPE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_NOT_CONNECTED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_PROFILES_NOT_UNIQUE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_PROFILE_NOT_FOUND),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_EXCLUSIVE_PROFILE_NOT_SET),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PROFILE_COUNT),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_PROFILE_LIST_INCOMPLETE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PROFILE_SSIDLIST),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PROFILE_SSID),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PROFILE_MACPROTOCOL),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PROFILE_IBSS_CHANNEL),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_PROFILE_AP_DENSITY),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_RESOURCES),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_FAILURE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_OID_FAILURE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_API_UNSUPPORTED),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_DEVICE_MONITOR_OPEN_FAILURE_NO_SERVICE),
    QAL_STATUS_ENTRY(eQALAPI_STATUS_NOTIFICATION_NOT_CANCELLED),
};
#undef QAL_STATUS_ENTRY

// Parsing cuts this many characters (15) off each table name, so every entry has to begin with
// this prefix.
constexpr std::string_view kPrefix = "eQALAPI_STATUS_";

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter because tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string_view StatusNames::name(int32_t status)
{
    // Compares values instead of indexing, since the numbers have gaps: 17 is followed by 100, and
    // 205 has no entry and gives UNKNOWN.
    for (const Entry& e : kStatuses)
        if (e.status == status)
            return e.name;
    return "UNKNOWN";
}

std::optional<int32_t> StatusNames::parse(std::string_view text)
{
    int32_t number = 0;
    const char* end = text.data() + text.size();
    if (!text.empty()) {
        // The number must use up the whole text: "2x" stops early and an overflowing value sets
        // ec, so both go on to the name search. "999" is returned although no status has that
        // value, and "-1" is accepted too.
        const auto [ptr, ec] = std::from_chars(text.data(), end, number);
        if (ec == std::errc() && ptr == end)
            return number;
    }
    for (const Entry& e : kStatuses) {
        // Whole names are compared, not endings, so "failure" gives 201 and is not confused with
        // "oid_failure", 202. Empty text matches nothing, as no entry consists of the prefix
        // alone.
        if (sameIgnoringCase(text, e.name) || sameIgnoringCase(text, e.name.substr(kPrefix.size())))
            return e.status;
    }
    return std::nullopt;
}

} // namespace qalsim
