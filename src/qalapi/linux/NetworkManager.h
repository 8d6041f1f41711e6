#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sd_bus;

namespace qallinux {

// A NetworkManager refusal or a bus that does not answer.
class BusError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A connection's settings as NetworkManager takes them (a{sa{sv}}), in the value types Kiv uses.
using SettingValue = std::variant<bool, int32_t, uint32_t, std::string, std::vector<uint8_t>,
                                  std::vector<std::string>, std::map<std::string, std::string>>;
using Settings = std::map<std::string, std::map<std::string, SettingValue>>;

// What Kiv reads back of a stored connection: never its secrets.
struct StoredConnection
{
    std::string path;
    std::string id;
    std::string uuid;
    bool autoconnect = true;
    std::map<std::string, std::string> userData;
};

// NetworkManager on the system bus (DBUS_SYSTEM_BUS_ADDRESS names another bus), through sd-bus.
// Every call is synchronous; the owner serialises them.
class NetworkManager
{
public:
    NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;
    ~NetworkManager();

    bool connected() const { return m_bus != nullptr; }
    // True when NetworkManager holds its name on the bus.
    bool running();

    bool wirelessEnabled();
    bool wirelessHardwareEnabled();
    void setWirelessEnabled(bool enabled);

    // RequestScan on the device of this interface; ssid empty scans for every network.
    void requestScan(const std::string& interfaceName, const std::vector<uint8_t>& ssid);

    std::vector<StoredConnection> connections();
    std::string addConnection(const Settings& settings);
    void updateConnection(const std::string& path, const Settings& settings);
    void deleteConnection(const std::string& path);

private:
    std::string devicePath(const std::string& interfaceName);
    StoredConnection readConnection(const std::string& path);

    sd_bus* m_bus = nullptr;
};

} // namespace qallinux
