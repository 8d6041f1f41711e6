/*
 * Keeps a map of radio switches current from a stream of events. open gets the descriptor and
 * drains it once; after that the owner calls drain whenever the descriptor has data, and each
 * event goes through parse and apply into the map. The blocked queries read only the map, so they
 * are as fresh as the last drain. setSoftBlocked writes a request without touching the map.
 */
#include "Rfkill.h"

#include <fcntl.h>
#include <linux/rfkill.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qallinux {

namespace {

constexpr const char* kLocalPrefix = "unix:";

int connectLocal(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero, which the copy below includes.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Seqpacket keeps message boundaries, so one read yields one event as on the device. Without
    // the non-blocking flag, drain would wait forever once the queue is empty.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<Rfkill::Event> Rfkill::parse(const uint8_t* data, size_t size)
{
    // Newer kernels append fields; the first eight bytes keep their meaning.
    if (size < kEventSize)
        return std::nullopt;
    Event e;
    // Copied rather than cast, since data need not be aligned for a 32-bit read; the index is in
    // the machine's own byte order.
    std::memcpy(&e.index, data, 4);
    e.type = data[4];
    e.op = data[5];
    e.soft = data[6] != 0;
    e.hard = data[7] != 0;
    return e;
}

Rfkill::~Rfkill()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool Rfkill::open(const std::string& path)
{
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (path.rfind(kLocalPrefix, 0) == 0) {
        m_fd = connectLocal(path.substr(std::strlen(kLocalPrefix)));
        m_writable = m_fd >= 0;
    } else {
        m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        m_writable = m_fd >= 0;
        if (m_fd < 0)
            m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    // Takes in the events for the switches that already exist, so that the queries have answers as
    // soon as open returns.
    if (m_fd >= 0)
        drain();
    return m_fd >= 0;
}

void Rfkill::drain()
{
    if (m_fd < 0)
        return;
    for (;;) {
        uint8_t buffer[64];
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        // Ends on an empty queue, on end of stream and on a read error alike. A message under
        // eight bytes is dropped by parse and the loop goes on.
        if (n <= 0)
            break;
        if (const auto e = parse(buffer, static_cast<size_t>(n)))
            apply(*e);
    }
}

void Rfkill::apply(const Event& e)
{
    if (e.type != RFKILL_TYPE_WLAN && e.type != RFKILL_TYPE_ALL)
        return;
    if (e.op == RFKILL_OP_DEL)
        m_switches.erase(e.index);
    else if (e.op == RFKILL_OP_ADD || e.op == RFKILL_OP_CHANGE)
        m_switches[e.index] = State{e.soft, e.hard};
}

bool Rfkill::hardBlocked() const
{
    for (const auto& [index, s] : m_switches)
        if (s.hard)
            return true;
    return false;
}

bool Rfkill::softBlocked() const
{
    for (const auto& [index, s] : m_switches)
        if (s.soft)
            return true;
    return false;
}

bool Rfkill::setSoftBlocked(bool blocked)
{
    if (m_fd < 0 || !m_writable)
        return false;
    uint8_t event[kEventSize] = {};
    event[4] = RFKILL_TYPE_WLAN;
    // This operation addresses switches by type, so the index bytes stay zero.
    event[5] = RFKILL_OP_CHANGE_ALL;
    event[6] = blocked ? 1 : 0;
    return write(m_fd, event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

} // namespace qallinux
