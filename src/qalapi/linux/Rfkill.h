#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qallinux {

// The kernel's radio switches as /dev/rfkill reports them: one 8-byte event per switch (its
// index, type, operation, soft and hard block), first one "added" event for each switch that
// exists, then one per change. Only wireless-LAN switches count here.
class Rfkill
{
public:
    struct Event
    {
        uint32_t index = 0;
        uint8_t type = 0;
        uint8_t op = 0;
        bool soft = false;
        bool hard = false;
    };
    static constexpr size_t kEventSize = 8;
    static std::optional<Event> parse(const uint8_t* data, size_t size);

    Rfkill() = default;
    Rfkill(const Rfkill&) = delete;
    Rfkill& operator=(const Rfkill&) = delete;
    ~Rfkill();

    // Opens the device (path "/dev/rfkill"), or, for a path that starts with "unix:", a local
    // seqpacket socket that plays it. Writable where permitted, read-only otherwise. False when
    // neither works; the radio is then known only through NetworkManager.
    bool open(const std::string& path);
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool writable() const { return m_writable; }

    // Applies every event waiting on the device.
    void drain();
    void apply(const Event& event);

    bool present() const { return !m_switches.empty(); }
    bool hardBlocked() const; // any wireless switch held off by hardware
    bool softBlocked() const; // any wireless switch turned off by software

    // Sets the soft block of every wireless switch; false when the device refuses the write.
    bool setSoftBlocked(bool blocked);

private:
    struct State
    {
        bool soft = false;
        bool hard = false;
    };
    int m_fd = -1;
    bool m_writable = false;
    std::map<uint32_t, State> m_switches;
};

} // namespace qallinux
