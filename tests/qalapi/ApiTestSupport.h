#pragma once
// Helpers for the tests that use libqalapi.so through its C interface: a recorder for the two
// callbacks, a walk over event records, and profile records built field by field.

#include "qalapi.h"
#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qaltest {

struct Event
{
    uint32_t type = 0;
    std::vector<uint8_t> payload;
};

// The records of one callback buffer; a buffer that is not whole records fails the test.
inline std::vector<Event> walk(const uint8_t* records, uint32_t length)
{
    std::vector<Event> events;
    uint32_t at = 0;
    while (at < length) {
        EXPECT_GE(length - at, QAL_EVENT_HEADER_SIZE) << "a record header is cut short";
        if (length - at < QAL_EVENT_HEADER_SIZE)
            break;
        Event e;
        std::memcpy(&e.type, records + at, 4);
        uint32_t size = 0;
        std::memcpy(&size, records + at + 4, 4);
        EXPECT_LE(size, length - at - QAL_EVENT_HEADER_SIZE) << "a record's payload runs past the buffer";
        if (size > length - at - QAL_EVENT_HEADER_SIZE)
            break;
        e.payload.assign(records + at + 8, records + at + 8 + size);
        events.push_back(std::move(e));
        at += 8 + size;
    }
    return events;
}

// One callback invocation as it arrived.
struct Delivery
{
    uint32_t handle = 0; // the monitor handle (0 for device-monitor deliveries)
    std::vector<uint8_t> records;
    std::thread::id thread;
    std::vector<Event> events() const { return walk(records.data(), static_cast<uint32_t>(records.size())); }
};

// Collects what the callbacks receive; pass its address as the context.
class Recorder
{
public:
    static int32_t monitor(uint32_t handle, uint32_t, void* context, const uint8_t* records, uint32_t length)
    {
        static_cast<Recorder*>(context)->add(handle, records, length);
        return 0;
    }
    static int32_t device(void* context, const uint8_t* records, uint32_t length)
    {
        static_cast<Recorder*>(context)->add(0, records, length);
        return 0;
    }

    std::vector<Delivery> take()
    {
        std::lock_guard lock(m_mutex);
        std::vector<Delivery> out;
        out.swap(m_deliveries);
        return out;
    }
    // The types of every record received, in order, and forgets them.
    std::vector<uint32_t> types()
    {
        std::vector<uint32_t> out;
        for (const Delivery& d : take())
            for (const Event& e : d.events())
                out.push_back(e.type);
        return out;
    }
    void waitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait(lock, [&] { return m_deliveries.size() >= count; });
    }

private:
    void add(uint32_t handle, const uint8_t* records, uint32_t length)
    {
        {
            std::lock_guard lock(m_mutex);
            m_deliveries.push_back(
                {handle, std::vector<uint8_t>(records, records + length), std::this_thread::get_id()});
        }
        m_arrived.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Delivery> m_deliveries;
};

inline uint32_t u32(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

inline void putU32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// A profile record as the system sends it, with the defaults of a new profile.
struct Profile
{
    uint8_t bytes[QAL_PROFILE_SIZE] = {};

    explicit Profile(const std::string& name, int32_t mode = 0)
    {
        std::memcpy(bytes + QAL_PROF_OFF_SSID, name.data(), name.size());
        std::memcpy(bytes + QAL_PROF_OFF_PROFILE_NAME, name.data(), name.size());
        putU32(bytes + 295, 0xFFFFFFFF);
        putU32(bytes + QAL_PROF_OFF_NETWORK_MODE, static_cast<uint32_t>(mode));
        putU32(bytes + QAL_PROF_OFF_ADVANCED_LEVEL, 5);
        putU32(bytes + 335, 0xFFFFFFFF);
        putU32(bytes + 339, 0xFFFFFFFF);
    }
    Profile& field(uint32_t offset, uint32_t value)
    {
        putU32(bytes + offset, value);
        return *this;
    }
    // Asks for key index (0 to 3) to be set to the given bytes and made the default.
    Profile& key(uint32_t index, const std::vector<uint8_t>& material, bool makeDefault = true)
    {
        uint8_t* block = bytes + QAL_PROF_OFF_KEYS;
        putU32(block + QAL_KEYS_OFF_ACTION + 4 * index, QAL_KEY_ACTION_SET);
        std::memcpy(block + QAL_KEYS_OFF_MATERIAL + QAL_KEY_SLOT_SIZE * index, material.data(),
                    material.size());
        block[QAL_KEYS_OFF_PRESENT + index] = 1;
        if (makeDefault) {
            block[QAL_KEYS_OFF_SET_DEFAULT] = 1;
            putU32(block + QAL_KEYS_OFF_NEW_DEFAULT_INDEX, index);
        }
        return *this;
    }
    Profile& wep(int32_t mode) { return field(QAL_PROF_OFF_WEP_MODE, static_cast<uint32_t>(mode)); }
    // Joins only the access point with this address, however weak.
    Profile& bssid(const std::array<uint8_t, 6>& address)
    {
        std::memcpy(bytes + QAL_PROF_OFF_BSSID, address.data(), address.size());
        return *this;
    }
};

inline std::vector<uint8_t> array(std::initializer_list<const Profile*> profiles)
{
    std::vector<uint8_t> out;
    for (const Profile* p : profiles)
        out.insert(out.end(), p->bytes, p->bytes + QAL_PROFILE_SIZE);
    return out;
}

// The scan arguments the system passes, with a name and address of the test's choice.
inline int32_t scan(uint32_t monitor, const std::string& name = "", const uint8_t* bssid = nullptr)
{
    static const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> buffer(name.begin(), name.end());
    buffer.push_back(0);
    return qalScan(monitor, static_cast<uint32_t>(buffer.size()), buffer.data(), 3, bssid ? bssid : broadcast,
                   0, 0, 100, 200, 0, 1, 0);
}

inline std::string execute(const std::string& command)
{
    char reply[4096] = {};
    qalSimExecute(command.c_str(), reply, sizeof reply);
    return reply;
}

} // namespace qaltest
