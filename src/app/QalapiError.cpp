/*
 * Turns a status number into an exception carrying the matching name. The constructor and the
 * assignment from a status both go through assign, which records the status, looks its name up
 * with QalapiStatusName and then throws a copy of the object unless the status is 0. One object
 * can therefore be reused along a chain of calls, and the first non-zero status breaks the chain.
 */
#include "app/QalapiError.h"

#include <cstdint>
#include <utility>

namespace vekutils {

namespace {

struct StatusName
{
    std::uint32_t status;
    const char* name;
};

// The table has to be searched by value: the numbers have gaps, from 17 to 100, 110 to 200 and 204
// to 206, so a status is no index into it.
constexpr StatusName kStatusNames[] = {
    {0, "eQALAPI_STATUS_SUCCESS"},
    {1, "eQALAPI_STATUS_INVALID_PARM"},
    {2, "eQALAPI_STATUS_NO_ADAPTER"},
    {3, "eQALAPI_STATUS_ADAPTER_ALREADY_OPEN"},
    {4, "eQALAPI_STATUS_ADAPTER_ALREADY_DISABLED"},
    {5, "eQALAPI_STATUS_ADAPTER_ALREADY_ENABLED"},
    {6, "eQALAPI_STATUS_ADAPTER_NOT_OPEN"},
    {7, "eQALAPI_STATUS_MONITOR_NOT_OPEN"},
    {8, "eQALAPI_STATUS_MONITOR_NOT_SUPPORTED"},
    {9, "eQALAPI_STATUS_MONITOR_ALREADY_STARTED"},
    {10, "eQALAPI_STATUS_MONITOR_ALREADY_STOPPED"},
    {11, "eQALAPI_STATUS_MONITOR_NOT_SET"},
    {12, "eQALAPI_STATUS_NOTIFICATION_NOT_REGISTERED"},
    {13, "eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED"},
    {14, "eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE"},
    {15, "eQALAPI_STATUS_INVALID_TYPE"},
    {16, "eQALAPI_STATUS_NOT_CONNECTED"},
    {17, "eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs"},
    {100, "eQALAPI_STATUS_PROFILES_NOT_UNIQUE"},
    {101, "eQALAPI_STATUS_PROFILE_NOT_FOUND"},
    {102, "eQALAPI_STATUS_EXCLUSIVE_PROFILE_NOT_SET"},
    {103, "eQALAPI_STATUS_INVALID_PROFILE_COUNT"},
    {104, "eQALAPI_STATUS_PROFILE_LIST_INCOMPLETE"},
    {105, "eQALAPI_STATUS_INVALID_PROFILE_SSIDLIST"},
    {106, "eQALAPI_STATUS_INVALID_PROFILE_SSID"},
    {107, "eQALAPI_STATUS_INVALID_PROFILE_MACPROTOCOL"},
    {108, "eQALAPI_STATUS_INVALID_PROFILE_IBSS_CHANNEL"},
    {109, "eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING"},
    {110, "eQALAPI_STATUS_INVALID_PROFILE_AP_DENSITY"},
    {200, "eQALAPI_STATUS_RESOURCES"},
    {201, "eQALAPI_STATUS_FAILURE"},
    {202, "eQALAPI_STATUS_OID_FAILURE"},
    {203, "eQALAPI_STATUS_API_UNSUPPORTED"},
    {204, "eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT"},
    {206, "eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE"},
    {207, "eQALAPI_STATUS_DEVICE_MONITOR_OPEN_FAILURE_NO_SERVICE"},
    {208, "eQALAPI_STATUS_NOTIFICATION_NOT_CANCELLED"},
};
static_assert(std::size(kStatusNames) == 37);

} // namespace

const char* QalapiStatusName(std::int32_t status)
{
    // A status of -1 becomes 4294967295, which matches no entry and ends as "UNKNOWN".
    const auto key = static_cast<std::uint32_t>(status);
    for (const auto& entry : kStatusNames) {
        if (entry.status == key) {
            return entry.name;
        }
    }
    return "UNKNOWN";
}

qalapi_error::qalapi_error(std::int32_t status) : std::runtime_error("")
{
    assign(status);
}

qalapi_error& qalapi_error::operator=(std::int32_t status)
{
    assign(status);
    return *this;
}

void qalapi_error::assign(std::int32_t status)
{
    m_status = status;
    m_name = QalapiStatusName(status);
    // Both members are set by now, so the thrown copy carries them. The copy constructor does not
    // call assign, so throwing does not recurse.
    if (status != 0) {
        throw qalapi_error(*this);
    }
}

} // namespace vekutils
