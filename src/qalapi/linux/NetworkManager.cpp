/*
 * Drives NetworkManager over the system bus with synchronous sd-bus calls: it reads and switches
 * the wireless state, asks for scans, and lists, adds, updates and deletes stored connections. The
 * methods share one bus handle, opened by the constructor and closed by the destructor; it stays
 * null when opening fails, which connected() and running() report. Calls with structured arguments
 * build their message container by container, send it and read the reply, while simpler ones use
 * sd-bus's one-step helpers. A failed call surfaces as BusError, except that running() answers
 * false and connections() leaves out an entry it cannot read.
 */
#include "NetworkManager.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <memory>

namespace qallinux {

namespace {

// kService and kManager hold the same text but fill different arguments of a call: the first
// addresses the process on the bus, the second selects an interface of the object at kManagerPath.
constexpr const char* kService = "org.freedesktop.NetworkManager";
constexpr const char* kManagerPath = "/org/freedesktop/NetworkManager";
constexpr const char* kManager = "org.freedesktop.NetworkManager";
constexpr const char* kSettingsPath = "/org/freedesktop/NetworkManager/Settings";
constexpr const char* kSettings = "org.freedesktop.NetworkManager.Settings";
constexpr const char* kConnection = "org.freedesktop.NetworkManager.Settings.Connection";
constexpr const char* kWireless = "org.freedesktop.NetworkManager.Device.Wireless";

// Drops one reference when a Message leaves scope, so a message is also released when a check
// throws halfway through building or reading it.
struct MessageUnref
{
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// Frees an sd_bus_error at the end of a call and turns a failure into BusError.
struct CallError
{
    // Starts as the null error, the state sd-bus expects of an error it may fill and one that can
    // be freed when the call succeeded.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~CallError() { sd_bus_error_free(&error); }
    void check(int rc, const char* what)
    {
        // Prefers the text sent by the other end and falls back to the errno text. sd-bus returns
        // errors as negative errno values, so -rc gives strerror the positive one.
        if (rc < 0)
            throw BusError(std::string(what) + ": " + (error.message ? error.message : std::strerror(-rc)));
    }
};

// For steps on a message, where no sd_bus_error is filled and the return code is all there is to
// report. Zero and positive results pass.
void check(int rc, const char* what)
{
    if (rc < 0)
        throw BusError(std::string(what) + ": " + std::strerror(-rc));
}

// Writes one setting as a D-Bus variant. std::visit picks the overload from the type the
// SettingValue holds, so an alternative added there needs an overload with its signature here.
// Signed and unsigned numbers stay apart as "i" and "u" because a variant carries its type with
// it.
struct ValueWriter
{
    sd_bus_message* m;
    void operator()(bool v) const
    {
        // sd-bus reads a boolean from the variable arguments as an int, hence 1 or 0.
        variant("b", [&] { return sd_bus_message_append(m, "b", v ? 1 : 0); });
    }
    void operator()(int32_t v) const
    {
        variant("i", [&] { return sd_bus_message_append(m, "i", v); });
    }
    void operator()(uint32_t v) const
    {
        variant("u", [&] { return sd_bus_message_append(m, "u", v); });
    }
    void operator()(const std::string& v) const
    {
        variant("s", [&] { return sd_bus_message_append(m, "s", v.c_str()); });
    }
    void operator()(const std::vector<uint8_t>& v) const
    {
        // Appends the block by its size, so zero bytes inside the data are kept; an empty vector
        // becomes an empty array.
        variant("ay", [&] { return sd_bus_message_append_array(m, 'y', v.data(), v.size()); });
    }
    void operator()(const std::vector<std::string>& v) const
    {
        // The number of strings is known only at run time, so they go one by one into an opened
        // array. The result of closing it is returned for variant() to check.
        variant("as", [&] {
            check(sd_bus_message_open_container(m, 'a', "s"), "settings");
            for (const std::string& s : v)
                check(sd_bus_message_append(m, "s", s.c_str()), "settings");
            return sd_bus_message_close_container(m);
        });
    }
    void operator()(const std::map<std::string, std::string>& v) const
    {
        variant("a{ss}", [&] {
            check(sd_bus_message_open_container(m, 'a', "{ss}"), "settings");
            for (const auto& [key, text] : v)
                check(sd_bus_message_append(m, "{ss}", key.c_str(), text.c_str()), "settings");
            return sd_bus_message_close_container(m);
        });
    }
    // Wraps body in a variant: body has to write exactly one complete value of the given
    // signature, or closing the container fails. body returns an sd-bus code, which is checked
    // here.
    template <typename F>
    void variant(const char* signature, F body) const
    {
        check(sd_bus_message_open_container(m, 'v', signature), "settings");
        check(body(), "settings");
        check(sd_bus_message_close_container(m), "settings");
    }
};

void appendValue(sd_bus_message* m, const SettingValue& value)
{
    std::visit(ValueWriter{m}, value);
}

// Writes the nested dictionary a{sa{sv}}. A group "connection" with the key "id" and the text
// "Home" becomes an outer entry "connection", an array inside it, and in that an entry "id" with a
// variant of type "s". Containers are closed in the reverse order of their opening.
void appendSettings(sd_bus_message* m, const Settings& settings)
{
    check(sd_bus_message_open_container(m, 'a', "{sa{sv}}"), "settings");
    for (const auto& [group, values] : settings) {
        check(sd_bus_message_open_container(m, 'e', "sa{sv}"), "settings");
        check(sd_bus_message_append(m, "s", group.c_str()), "settings");
        check(sd_bus_message_open_container(m, 'a', "{sv}"), "settings");
        for (const auto& [key, value] : values) {
            check(sd_bus_message_open_container(m, 'e', "sv"), "settings");
            check(sd_bus_message_append(m, "s", key.c_str()), "settings");
            appendValue(m, value);
            check(sd_bus_message_close_container(m), "settings");
        }
        // The first close ends the group's array of keys, the second the group's own entry.
        check(sd_bus_message_close_container(m), "settings");
        check(sd_bus_message_close_container(m), "settings");
    }
    check(sd_bus_message_close_container(m), "settings");
}

} // namespace

NetworkManager::NetworkManager()
{
    // Does not throw, so the object can be built without a bus and asked through connected().
    if (sd_bus_open_system(&m_bus) < 0)
        m_bus = nullptr;
}

NetworkManager::~NetworkManager()
{
    // Sends what is still queued before the connection is closed and released.
    if (m_bus)
        sd_bus_flush_close_unref(m_bus);
}

// Asks the bus daemon, not NetworkManager, whether the name has an owner, so the question itself
// does not start the service. Any failure counts as not running.
bool NetworkManager::running()
{
    if (!m_bus)
        return false;
    CallError e;
    Message reply;
    sd_bus_message* r = nullptr;
    const int rc = sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "NameHasOwner", &e.error, &r, "s", kService);
    // Takes ownership before the result is examined, so the reply is released on every way out.
    // After a failed call the test of rc stops the expression before r is read.
    reply.reset(r);
    int owned = 0;
    return rc >= 0 && sd_bus_message_read(r, "b", &owned) >= 0 && owned;
}

bool NetworkManager::wirelessEnabled()
{
    CallError e;
    // sd-bus stores a 'b' property as an int; a bool here would be too small for what it writes.
    int value = 0;
    e.check(sd_bus_get_property_trivial(m_bus, kService, kManagerPath, kManager, "WirelessEnabled", &e.error,
                                        'b', &value),
            "WirelessEnabled");
    return value != 0;
}

bool NetworkManager::wirelessHardwareEnabled()
{
    CallError e;
    int value = 0;
    e.check(sd_bus_get_property_trivial(m_bus, kService, kManagerPath, kManager, "WirelessHardwareEnabled",
                                        &e.error, 'b', &value),
            "WirelessHardwareEnabled");
    return value != 0;
}

void NetworkManager::setWirelessEnabled(bool enabled)
{
    CallError e;
    e.check(sd_bus_set_property(m_bus, kService, kManagerPath, kManager, "WirelessEnabled", &e.error, "b",
                                enabled ? 1 : 0),
            "WirelessEnabled");
}

// Turns an interface name such as wlan0 into the object path that device calls need. The path is
// asked for each time rather than kept, so a device that came back under another path is still
// found.
std::string NetworkManager::devicePath(const std::string& interfaceName)
{
    CallError e;
    sd_bus_message* r = nullptr;
    e.check(sd_bus_call_method(m_bus, kService, kManagerPath, kManager, "GetDeviceByIpIface", &e.error, &r,
                               "s", interfaceName.c_str()),
            "GetDeviceByIpIface");
    Message reply(r);
    const char* path = nullptr;
    check(sd_bus_message_read(r, "o", &path), "GetDeviceByIpIface");
    // path points into the reply; the returned string copies it before the reply is released.
    return path;
}

// The method belongs to the device object, so the interface name is resolved first, and a failure
// there ends the call before a message is built.
void NetworkManager::requestScan(const std::string& interfaceName, const std::vector<uint8_t>& ssid)
{
    const std::string device = devicePath(interfaceName);
    sd_bus_message* m = nullptr;
    check(sd_bus_message_new_method_call(m_bus, &m, kService, device.c_str(), kWireless, "RequestScan"),
          "RequestScan");
    Message call(m);
    // The options dictionary is a required argument, so it is written even when it stays empty for
    // an unnamed scan.
    check(sd_bus_message_open_container(m, 'a', "{sv}"), "RequestScan");
    if (!ssid.empty()) {
        check(sd_bus_message_open_container(m, 'e', "sv"), "RequestScan");
        check(sd_bus_message_append(m, "s", "ssids"), "RequestScan");
        // "ssids" is a list of byte arrays; here it holds the one name. Bytes are used because a
        // network name need not be text.
        check(sd_bus_message_open_container(m, 'v', "aay"), "RequestScan");
        check(sd_bus_message_open_container(m, 'a', "ay"), "RequestScan");
        check(sd_bus_message_append_array(m, 'y', ssid.data(), ssid.size()), "RequestScan");
        // Closes the list, the variant and the dictionary entry, in that order. The inner byte
        // array needs no close, as append_array writes it whole.
        check(sd_bus_message_close_container(m), "RequestScan");
        check(sd_bus_message_close_container(m), "RequestScan");
        check(sd_bus_message_close_container(m), "RequestScan");
    }
    check(sd_bus_message_close_container(m), "RequestScan");
    CallError e;
    sd_bus_message* r = nullptr;
    // A timeout of 0 selects sd-bus's default. The reply is only a confirmation and is dropped
    // unread.
    e.check(sd_bus_call(m_bus, m, 0, &e.error, &r), "RequestScan");
    sd_bus_message_unref(r);
}

// Works in two steps: it collects the object paths, then fetches the settings of each with a call
// of its own. The result can therefore be shorter than the list, and it is not a snapshot of one
// moment.
std::vector<StoredConnection> NetworkManager::connections()
{
    CallError e;
    sd_bus_message* r = nullptr;
    e.check(
        sd_bus_call_method(m_bus, kService, kSettingsPath, kSettings, "ListConnections", &e.error, &r, ""),
        "ListConnections");
    Message reply(r);
    std::vector<std::string> paths;
    check(sd_bus_message_enter_container(r, 'a', "o"), "ListConnections");
    const char* path = nullptr;
    // The read returns 0 at the end of the array, which ends the loop.
    while (sd_bus_message_read(r, "o", &path) > 0)
        paths.emplace_back(path);
    std::vector<StoredConnection> out;
    for (const std::string& p : paths) {
        try {
            out.push_back(readConnection(p));
        } catch (const BusError&) {
            // A connection that went away between the list and the read is no longer there.
        }
    }
    return out;
}

// Walks the a{sa{sv}} reply of GetSettings and keeps only the few keys StoredConnection has. A key
// that is absent leaves the field's default, so autoconnect stays true unless the reply says
// otherwise.
StoredConnection NetworkManager::readConnection(const std::string& path)
{
    CallError e;
    sd_bus_message* r = nullptr;
    e.check(sd_bus_call_method(m_bus, kService, path.c_str(), kConnection, "GetSettings", &e.error, &r, ""),
            "GetSettings");
    Message reply(r);
    StoredConnection c;
    c.path = path;
    check(sd_bus_message_enter_container(r, 'a', "{sa{sv}}"), "GetSettings");
    while (sd_bus_message_enter_container(r, 'e', "sa{sv}") > 0) {
        const char* group = nullptr;
        check(sd_bus_message_read(r, "s", &group), "GetSettings");
        const std::string groupName = group;
        check(sd_bus_message_enter_container(r, 'a', "{sv}"), "GetSettings");
        while (sd_bus_message_enter_container(r, 'e', "sv") > 0) {
            const char* key = nullptr;
            check(sd_bus_message_read(r, "s", &key), "GetSettings");
            const std::string name = key;
            char type = 0;
            const char* contents = nullptr;
            // Peeking leaves the read position on the variant and gives the signature of its
            // contents. A known key with an unexpected type thus falls through to the skip branch
            // instead of failing the read.
            check(sd_bus_message_peek_type(r, &type, &contents), "GetSettings");
            const std::string signature = contents ? contents : "";
            const char* text = nullptr;
            if (groupName == "connection" && (name == "id" || name == "uuid") && signature == "s") {
                check(sd_bus_message_read(r, "v", "s", &text), "GetSettings");
                (name == "id" ? c.id : c.uuid) = text;
            } else if (groupName == "connection" && name == "autoconnect" && signature == "b") {
                int on = 1;
                check(sd_bus_message_read(r, "v", "b", &on), "GetSettings");
                c.autoconnect = on != 0;
            } else if (groupName == "user" && name == "data" && signature == "a{ss}") {
                // Enters the variant and then the dictionary inside it, so two exits are needed
                // after the loop to get back to the entry.
                check(sd_bus_message_enter_container(r, 'v', "a{ss}"), "GetSettings");
                check(sd_bus_message_enter_container(r, 'a', "{ss}"), "GetSettings");
                const char* k = nullptr;
                const char* v = nullptr;
                while (sd_bus_message_read(r, "{ss}", &k, &v) > 0)
                    c.userData[k] = v;
                check(sd_bus_message_exit_container(r), "GetSettings");
                check(sd_bus_message_exit_container(r), "GetSettings");
            } else {
                // The value has to be consumed even when unwanted, because sd-bus refuses to leave
                // a container with unread contents.
                check(sd_bus_message_skip(r, "v"), "GetSettings");
            }
            check(sd_bus_message_exit_container(r), "GetSettings");
        }
        // Leaves the group's array and then its entry, which puts the outer loop at the next
        // group.
        check(sd_bus_message_exit_container(r), "GetSettings");
        check(sd_bus_message_exit_container(r), "GetSettings");
    }
    return c;
}

// Returns the object path of the new connection, the handle that updateConnection() and
// deleteConnection() take.
std::string NetworkManager::addConnection(const Settings& settings)
{
    sd_bus_message* m = nullptr;
    check(sd_bus_message_new_method_call(m_bus, &m, kService, kSettingsPath, kSettings, "AddConnection"),
          "AddConnection");
    Message call(m);
    appendSettings(m, settings);
    CallError e;
    sd_bus_message* r = nullptr;
    e.check(sd_bus_call(m_bus, m, 0, &e.error, &r), "AddConnection");
    Message reply(r);
    const char* path = nullptr;
    check(sd_bus_message_read(r, "o", &path), "AddConnection");
    return path;
}

// The settings replace the stored ones as a whole, so a caller changing one key passes the others
// along too.
void NetworkManager::updateConnection(const std::string& path, const Settings& settings)
{
    sd_bus_message* m = nullptr;
    check(sd_bus_message_new_method_call(m_bus, &m, kService, path.c_str(), kConnection, "Update"), "Update");
    Message call(m);
    appendSettings(m, settings);
    CallError e;
    sd_bus_message* r = nullptr;
    e.check(sd_bus_call(m_bus, m, 0, &e.error, &r), "Update");
    sd_bus_message_unref(r);
}

// path is one from connections() or addConnection(); if the object is gone by now, the refusal
// arrives as BusError.
void NetworkManager::deleteConnection(const std::string& path)
{
    CallError e;
    sd_bus_message* r = nullptr;
    e.check(sd_bus_call_method(m_bus, kService, path.c_str(), kConnection, "Delete", &e.error, &r, ""),
            "Delete");
    sd_bus_message_unref(r);
}

} // namespace qallinux
