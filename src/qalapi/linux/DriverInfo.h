#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qallinux {

// What the kernel tells of a network interface's driver (ETHTOOL_GDRVINFO) and its PCI device
// (sysfs). Empty texts and zeros where it tells nothing, as for a USB adapter's PCI identifiers.
struct DriverInfo
{
    std::string driver;
    std::string version;
    std::string firmware;
    std::array<uint16_t, 4> pciIds{}; // vendor, device, subsystem vendor, subsystem device
    uint8_t revision = 0;
};

DriverInfo readDriverInfo(const std::string& interfaceName);

// Up to four numbers of a version text ("6.1.0-13-amd64" gives 6, 1, 0, 13), each cut to a byte,
// packed most significant first: the form of the driver-version query.
uint32_t packVersion(const std::string& text);

} // namespace qallinux
