/*
 * Turns the adapter library's raw connection record into texts the window can show. A query fills
 * the byte array, small readers pick numbers and names out of it at fixed offsets, and code tables
 * map the numbers to string resources. All of these steps work on the record passed to them and
 * keep no state between calls. Being disconnected is a normal result and yields an empty
 * notification, while other failures leave as exceptions.
 */
#include "ui/main/ConnectionInfo.h"

#include "app/QalapiError.h"
#include "networks/MacToText.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "ui/main/NumberText.h"

#include "qalapi.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kNetworkTypeOffset = 500;
constexpr std::size_t kAuthenticationOffset = 508;
constexpr std::size_t kSecurityOffset = 512;
constexpr std::size_t kRate1Offset = 520;
constexpr std::size_t kRate2Offset = 522;
constexpr std::size_t kSignalOffset = 528;
constexpr std::size_t kNetworkNameOffset = 540;
constexpr std::size_t kSecondTextOffset = 573;
// The two text fields lie back to back: 540 + 33 = 573, and 573 + 33 = 606, where the address
// begins.
constexpr std::size_t kTextFieldSize = 33;
constexpr std::size_t kAddressOffset = 606;
constexpr std::size_t kRow3NumberOffset = 613;

constexpr UINT kUnknownText = 3055;
constexpr UINT kRateUnitText = 3058;

std::uint32_t read32(const ConnectionRecord& record, std::size_t offset)
{
    // Put together byte by byte because offsets such as 613 are not aligned for a 32-bit load;
    // this also makes the result independent of the machine's byte order. The casts come before
    // the shifts so that a high top byte is not shifted into the sign bit of an int. Bytes 01 02
    // 00 00 give 513.
    return static_cast<std::uint32_t>(record[offset]) | static_cast<std::uint32_t>(record[offset + 1]) << 8 |
           static_cast<std::uint32_t>(record[offset + 2]) << 16 |
           static_cast<std::uint32_t>(record[offset + 3]) << 24;
}

std::uint16_t read16(const ConnectionRecord& record, std::size_t offset)
{
    return static_cast<std::uint16_t>(record[offset] | record[offset + 1] << 8);
}

// The text of a field, which ends at its first zero byte or at the field's end.
std::string readText(const ConnectionRecord& record, std::size_t offset)
{
    const char* start = reinterpret_cast<const char*>(record.data() + offset);
    // A name that fills all 33 bytes has no zero at its end, so the search must be bounded or it
    // would run into the next field.
    return std::string(start, strnlen(start, kTextFieldSize));
}

std::string loadText(UINT id)
{
    auto text = LoadStringText(AfxGetResourceHandle(), id);
    if (!text) {
        AfxThrowResourceException();
    }
    return std::move(*text);
}

UINT networkTypeText(std::uint32_t code)
{
    switch (code) {
    case 1:
        return 3050;
    case 2:
        return 3051;
    case 3:
        return 3052;
    default:
        return kUnknownText;
    }
}

UINT authenticationText(std::uint32_t code)
{
    switch (code) {
    case 0:
        return 3034;
    case 1:
        return 3035;
    default:
        return kUnknownText;
    }
}

UINT securityText(std::uint32_t code)
{
    switch (code) {
    case 0:
        return 3036;
    case 1:
    case 2:
    case 3:
    case 4:
        return 3037;
    case 5:
        return 3056;
    case 6:
        return 3057;
    default:
        return kUnknownText;
    }
}

std::string rateText(std::uint16_t halfUnits, const std::string& unit)
{
    // The rate counts halves: 108 becomes "54.0" and 11 becomes "5.5", each followed by a space
    // and the unit.
    return formatFixed(halfUnits * 0.5, 1) + " " + unit;
}

} // namespace

bool readConnectionRecord(std::uint32_t adapter, ConnectionRecord& record)
{
    record.fill(0);
    const std::int32_t status = qalGetConnectionState(adapter, record.data());
    // This status has to be singled out before the check below, which would raise it as an error.
    if (status == eQALAPI_STATUS_NOT_CONNECTED) {
        return false;
    }
    // Constructing this object is the whole check; it raises for a failing status, and the
    // variable is not used afterwards.
    vekutils::qalapi_error check(status);
    return true;
}

std::int32_t signalOfRecord(const ConnectionRecord& record)
{
    return static_cast<std::int32_t>(read32(record, kSignalOffset));
}

std::unique_ptr<CConnNfy> connNfyFromRecord(const ConnectionRecord& record)
{
    // Held by a smart pointer from the start, so a missing string that throws halfway does not
    // leak the object.
    auto connection = std::make_unique<CConnNfy>();
    connection->m_secondText = readText(record, kSecondTextOffset);
    connection->m_authenticationText = loadText(authenticationText(read32(record, kAuthenticationOffset)));
    connection->m_addressText = MacToText(record.data() + kAddressOffset);
    connection->m_row3NumberText = std::to_string(read32(record, kRow3NumberOffset));
    connection->m_securityText = loadText(securityText(read32(record, kSecurityOffset)));
    connection->m_networkTypeText = loadText(networkTypeText(read32(record, kNetworkTypeOffset)));
    // Takes the lowest byte alone, where signalOfRecord takes all four. Bytes C8 FF FF FF give -56
    // both ways, but C8 00 00 00 gives -56 here and 200 there.
    connection->m_signal = static_cast<std::int8_t>(record[kSignalOffset]);
    const std::string unit = loadText(kRateUnitText);
    connection->m_rate2Text = rateText(read16(record, kRate2Offset), unit);
    connection->m_networkName = readText(record, kNetworkNameOffset);
    connection->m_rate1Text = rateText(read16(record, kRate1Offset), unit);
    return connection;
}

std::unique_ptr<CConnNfy> queryConnectionNfy(std::uint32_t adapter)
{
    ConnectionRecord record;
    if (!readConnectionRecord(adapter, record)) {
        return std::make_unique<CConnNfy>();
    }
    return connNfyFromRecord(record);
}
