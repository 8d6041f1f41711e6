#pragma once

#include "Nl80211.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace qallinux {

// A refusal from the other end (an NLMSG_ERROR with a code), or a channel that broke.
class NetlinkError : public std::runtime_error
{
public:
    NetlinkError(int code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    int code() const { return m_code; } // errno value, 0 for a broken or silent channel

private:
    int m_code = 0;
};

// One generic-netlink conversation: the kernel's (an AF_NETLINK socket) or, for tests and for
// running without the hardware, a stand-in kernel at a local seqpacket socket that speaks the
// same datagrams. Not thread-safe: the owner serialises its use.
class NetlinkChannel
{
public:
    static NetlinkChannel kernel();
    static NetlinkChannel local(const std::string& path);

    NetlinkChannel(NetlinkChannel&& other) noexcept;
    NetlinkChannel& operator=(NetlinkChannel&& other) noexcept;
    NetlinkChannel(const NetlinkChannel&) = delete;
    NetlinkChannel& operator=(const NetlinkChannel&) = delete;
    ~NetlinkChannel();

    int fd() const { return m_fd; }
    uint32_t nextSequence() { return ++m_sequence; }

    // Sends a request (built with the sequence number from nextSequence) and returns the
    // replies of that sequence number: up to the end of a dump, or the one reply or
    // acknowledgement of a single request. Throws NetlinkError on a refusal and when no answer
    // comes within a few seconds.
    std::vector<Bytes> transact(const Bytes& request, bool dump);

    // Joins a multicast group (the kernel's channel; a local one carries every event anyway).
    void join(uint32_t group);

    // One datagram's messages, waiting at most timeoutMs; empty when none came.
    std::vector<Bytes> receive(int timeoutMs);

private:
    explicit NetlinkChannel(int fd, bool kernel) : m_fd(fd), m_kernel(kernel) {}

    int m_fd = -1;
    bool m_kernel = false;
    uint32_t m_sequence = 0;
};

} // namespace qallinux
