#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qalsim {

// A six-byte hardware address (a BSSID or an adapter's address), in transmission order.
class MacAddress
{
public:
    MacAddress() = default;
    explicit MacAddress(const uint8_t* bytes);

    // Reads "00:11:22:aa:bb:cc" (':' or '-' between the bytes, either letter case).
    // Throws std::invalid_argument for anything else.
    static MacAddress parse(std::string_view text);

    // "00:11:22:aa:bb:cc"
    std::string text() const;

    const uint8_t* data() const { return m_bytes.data(); }
    bool isBroadcast() const;
    bool isZero() const;

    bool operator==(const MacAddress&) const = default;

private:
    std::array<uint8_t, 6> m_bytes{};
};

} // namespace qalsim
