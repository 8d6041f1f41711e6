/*
 * Gathers what Linux tells of a network interface's driver and its PCI device. An ethtool request
 * over a short-lived socket gives the texts, small sysfs files give the numbers, and each source
 * that fails leaves its fields empty or zero without an error. A separate routine packs a version
 * text into one number.
 */
#include "DriverInfo.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace qallinux {

namespace {

uint32_t readSysfsNumber(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    if (!(in >> text))
        return 0;
    try {
        // Base 0 lets the prefix choose the radix: "0x10" gives 16, "10" gives 10.
        return static_cast<uint32_t>(std::stoul(text, nullptr, 0));
    } catch (const std::exception&) {
        return 0;
    }
}

std::string fieldText(const char* field, size_t size)
{
    // strnlen stops at the field's end, so a text that fills the field without a terminating zero
    // is still read within bounds.
    return std::string(field, strnlen(field, size));
}

} // namespace

DriverInfo readDriverInfo(const std::string& interfaceName)
{
    DriverInfo info;
    // The name must fit ifr_name with its terminating zero and be a single path component, as it
    // is copied there and put into the sysfs path.
    if (interfaceName.empty() || interfaceName.size() >= IFNAMSIZ ||
        interfaceName.find('/') != std::string::npos || interfaceName.find("..") != std::string::npos)
        return info;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        ethtool_drvinfo drv{};
        drv.cmd = ETHTOOL_GDRVINFO;
        ifreq request{};
        std::memcpy(request.ifr_name, interfaceName.c_str(), interfaceName.size() + 1);
        request.ifr_data = reinterpret_cast<char*>(&drv);
        if (ioctl(fd, SIOCETHTOOL, &request) == 0) {
            info.driver = fieldText(drv.driver, sizeof drv.driver);
            info.version = fieldText(drv.version, sizeof drv.version);
            info.firmware = fieldText(drv.fw_version, sizeof drv.fw_version);
        }
        close(fd);
    }
    const std::string device = "/sys/class/net/" + interfaceName + "/device/";
    const char* names[4] = {"vendor", "device", "subsystem_vendor", "subsystem_device"};
    for (size_t i = 0; i < 4; ++i)
        info.pciIds[i] = static_cast<uint16_t>(readSysfsNumber(device + names[i]));
    info.revision = static_cast<uint8_t>(readSysfsNumber(device + "revision"));
    return info;
}

uint32_t packVersion(const std::string& text)
{
    uint32_t packed = 0;
    int parts = 0;
    size_t i = 0;
    while (i < text.size() && parts < 4) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        uint32_t value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Clamping after each digit also prevents overflow: "300" goes 3, 30, 255.
            value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(text[i] - '0'), 255);
            ++i;
        }
        // The first number takes the top byte: "5.10" gives 0x050A0000.
        packed |= value << (24 - 8 * parts);
        ++parts;
    }
    return packed;
}

} // namespace qallinux
