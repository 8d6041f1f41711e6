/*
 * Carries netlink messages over one socket, which is either the kernel's generic netlink or a
 * local socket standing in for it. The object owns the descriptor: moving hands it on and the
 * destructor closes it. transact sends a request and gathers its answers through receive, matching
 * them by sequence number. It drops messages with other numbers, so events that arrive on a joined
 * channel during a transact are lost.
 */
#include "NetlinkChannel.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qallinux {

namespace {

// Limits each wait for a datagram, not the whole exchange; a long dump may take longer in total.
constexpr int kReplyTimeoutMs = 5000;

[[noreturn]] void fail(const char* what)
{
    // Saved first, since building the message may change errno.
    const int code = errno;
    throw NetlinkError(code, std::string(what) + ": " + std::strerror(code));
}

} // namespace

NetlinkChannel NetlinkChannel::kernel()
{
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC);
    if (fd < 0)
        fail("netlink socket");
    // The channel owns the descriptor from here on, so a throw from the bind below still closes
    // it.
    NetlinkChannel channel(fd, true);
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        fail("netlink bind");
    // Large scan dumps arrive in bursts; a roomy receive buffer keeps them from being dropped.
    const int size = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    return channel;
}

NetlinkChannel NetlinkChannel::local(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the copy below includes, so a path that
    // fills sun_path exactly is refused too.
    if (path.size() >= sizeof address.sun_path)
        throw NetlinkError(ENAMETOOLONG, "netlink stand-in path too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_SEQPACKET keeps message boundaries as netlink does, so receive can treat both kinds of
    // socket alike.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("netlink stand-in socket");
    NetlinkChannel channel(fd, false);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fail("netlink stand-in connect");
    return channel;
}

NetlinkChannel::NetlinkChannel(NetlinkChannel&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_kernel(other.m_kernel), m_sequence(other.m_sequence)
{}

NetlinkChannel& NetlinkChannel::operator=(NetlinkChannel&& other) noexcept
{
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_kernel = other.m_kernel;
        m_sequence = other.m_sequence;
    }
    return *this;
}

NetlinkChannel::~NetlinkChannel()
{
    if (m_fd >= 0)
        close(m_fd);
}

void NetlinkChannel::join(uint32_t group)
{
    if (m_kernel && setsockopt(m_fd, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof group) != 0)
        fail("netlink join");
}

// Returns the messages of one datagram. An empty result means the time ran out or a signal
// interrupted the wait; a closed channel throws instead.
std::vector<Bytes> NetlinkChannel::receive(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno != EINTR)
        fail("netlink poll");
    if (ready <= 0)
        return {};
    // poll also reports hang-ups and errors that were not asked for; with no data to read, they
    // count as closed.
    if (!(p.revents & POLLIN))
        throw NetlinkError(0, "netlink channel closed");
    // Peek at the size first, so that no datagram is cut.
    const ssize_t size = recv(m_fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size < 0)
        fail("netlink receive");
    if (size == 0)
        throw NetlinkError(0, "netlink channel closed");
    Bytes datagram(static_cast<size_t>(size));
    const ssize_t got = recv(m_fd, datagram.data(), datagram.size(), 0);
    if (got < 0)
        fail("netlink receive");
    return splitDatagram(datagram.data(), static_cast<size_t>(got));
}

// Expects the request to start with a complete nlmsghdr. A dump ends at NLMSG_DONE, a request with
// NLM_F_ACK at the acknowledgement, and any other request at its first matching reply.
std::vector<Bytes> NetlinkChannel::transact(const Bytes& request, bool dump)
{
    nlmsghdr sent;
    std::memcpy(&sent, request.data(), sizeof sent);
    if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        fail("netlink send");
    std::vector<Bytes> replies;
    for (;;) {
        const std::vector<Bytes> messages = receive(kReplyTimeoutMs);
        if (messages.empty())
            throw NetlinkError(0, "no netlink answer");
        for (const Bytes& message : messages) {
            nlmsghdr header;
            std::memcpy(&header, message.data(), sizeof header);
            if (header.nlmsg_seq != sent.nlmsg_seq)
                continue; // a late answer to an earlier request
            if (header.nlmsg_type == NLMSG_DONE)
                return replies;
            if (header.nlmsg_type == NLMSG_ERROR) {
                // Stands when the message is too short to hold a code.
                int32_t code = -EPROTO;
                if (message.size() >= NLMSG_HDRLEN + sizeof code)
                    std::memcpy(&code, message.data() + NLMSG_HDRLEN, sizeof code);
                // An error message with code 0 is netlink's acknowledgement, so the replies
                // gathered so far are complete, possibly none.
                if (code == 0)
                    return replies;
                // Netlink sends errno values negated: -16 is thrown as 16, EBUSY.
                throw NetlinkError(-code, std::string("netlink refused: ") + std::strerror(-code));
            }
            replies.push_back(message);
            if (!dump && !(sent.nlmsg_flags & NLM_F_ACK))
                return replies;
        }
    }
}

} // namespace qallinux
