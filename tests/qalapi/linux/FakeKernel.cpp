/*
 * Plays the kernel's end of the netlink and rfkill sockets: one thread accepts clients, reads
 * their datagrams and answers them. A request's command selects a fixture by name from a table,
 * and the reply gets the request's sequence number before it goes out. Event clients are only
 * written to, either by a test calling emit or by the serving thread after a scan trigger. Client
 * lists, answers and switch state are shared between the threads under m_mutex, which is not
 * recursive, so emit must be called without holding it.
 */
#include "FakeKernel.h"

#include "Eventually.h"

#include <fcntl.h>
#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <linux/rfkill.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qaltest {

namespace {

int listenAt(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // SOCK_SEQPACKET keeps message boundaries, so one recv yields one whole datagram, as a netlink
    // socket would.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0)
        throw std::runtime_error("stand-in kernel: cannot listen at " + path);
    return fd;
}

// Puts the request's sequence number into every message of a reply datagram.
void stamp(std::vector<uint8_t>& datagram, uint32_t sequence)
{
    size_t at = 0;
    while (datagram.size() - at >= NLMSG_HDRLEN) {
        uint32_t length = 0;
        std::memcpy(&length, datagram.data() + at, 4);
        // A length below the header size must end the walk: a length of 0 would leave the position
        // unchanged and loop forever.
        if (length < NLMSG_HDRLEN || length > datagram.size() - at)
            break;
        // The sequence number sits at offset 8 of the header, after a 4-byte length, 2-byte type
        // and 2-byte flags.
        std::memcpy(datagram.data() + at + 8, &sequence, 4);
        at += NLMSG_ALIGN(length);
    }
}

// Builds an NLMSG_ERROR message, which netlink also uses as the acknowledgement when the code is
// 0. The size is 16 + 4 + 16 = 36 bytes: header, code, and a zeroed place for the header of the
// request being answered.
std::vector<uint8_t> errorReply(uint32_t sequence, int32_t code)
{
    std::vector<uint8_t> reply(NLMSG_HDRLEN + 4 + NLMSG_HDRLEN, 0);
    nlmsghdr h{};
    h.nlmsg_len = static_cast<uint32_t>(reply.size());
    h.nlmsg_type = NLMSG_ERROR;
    h.nlmsg_seq = sequence;
    std::memcpy(reply.data(), &h, sizeof h);
    std::memcpy(reply.data() + NLMSG_HDRLEN, &code, 4);
    return reply;
}

} // namespace

FakeKernel::FakeKernel(std::filesystem::path fixtures, bool withRfkill, std::string folder)
    : m_fixtures(std::move(fixtures)), m_folder(std::move(folder))
{
    if (m_folder.empty())
        m_folder = m_ownFolder.emplace("kiv-kernel").string();
    // The index matters: serve() polls m_listen[i - 1] in slot i and picks the client list from i.
    m_listen[0] = listenAt(m_folder + "/netlink");
    m_listen[1] = listenAt(m_folder + "/netlink-events");
    // Without rfkill the entry stays -1, which poll ignores and waitForConnections takes as
    // nothing to wait for.
    if (withRfkill)
        m_listen[2] = listenAt(m_folder + "/rfkill");
    if (pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("stand-in kernel: no pipe");
    m_answers = {{NL80211_CMD_GET_INTERFACE, "interfaces"},
                 {NL80211_CMD_GET_SCAN, "scan"},
                 {NL80211_CMD_GET_STATION, "station"},
                 {NL80211_CMD_GET_WIPHY, "wiphy"}};
    // The thread starts last because serve() uses the sockets, the pipe and the answers set up
    // above.
    m_thread = std::thread([this] { serve(); });
}

FakeKernel::~FakeKernel()
{
    // The flag is set before the byte is written, so the woken thread sees it and leaves its loop.
    // Descriptors are closed only after the join, when serve() can no longer use them.
    m_stop = true;
    [[maybe_unused]] const ssize_t n = write(m_wake[1], "x", 1);
    m_thread.join();
    for (int fd : m_listen)
        if (fd >= 0)
            close(fd);
    for (auto* list : {&m_requestClients, &m_eventClients, &m_rfkillClients})
        for (int fd : *list)
            close(fd);
    close(m_wake[0]);
    close(m_wake[1]);
}

// Throws if the file cannot be opened. handleRequest calls this on the serving thread, where
// nothing catches the exception and the process would terminate.
std::vector<uint8_t> FakeKernel::fixture(const std::string& name)
{
    std::ifstream in(m_fixtures / (name + ".bin"), std::ios::binary);
    if (!in)
        throw std::runtime_error("no fixture " + name);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The name is only stored here; the file is read when a request with this command arrives.
void FakeKernel::answer(uint8_t command, const std::string& fixtureName)
{
    std::lock_guard lock(m_mutex);
    m_answers[command] = fixtureName;
}

void FakeKernel::announceAfterScan(const std::string& fixtureName, Announce when)
{
    std::lock_guard lock(m_mutex);
    m_afterScan = fixtureName;
    m_announce = when;
}

void FakeKernel::refuseTriggers(int error)
{
    std::lock_guard lock(m_mutex);
    m_triggerError = error;
}

void FakeKernel::emit(const std::string& fixtureName)
{
    // Read before locking, so the file access does not hold up the serving thread.
    const std::vector<uint8_t> data = fixture(fixtureName);
    std::lock_guard lock(m_mutex);
    // MSG_NOSIGNAL turns a send to a closed client into an error return instead of a SIGPIPE that
    // would end the test program.
    for (int fd : m_eventClients)
        send(fd, data.data(), data.size(), MSG_NOSIGNAL);
}

void FakeKernel::setHardBlock(bool blocked)
{
    std::lock_guard lock(m_mutex);
    m_hard = blocked;
    for (int fd : m_rfkillClients)
        sendSwitch(fd, RFKILL_OP_CHANGE);
}

std::vector<uint8_t> FakeKernel::commands()
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

bool FakeKernel::softBlocked()
{
    std::lock_guard lock(m_mutex);
    return m_soft;
}

bool FakeKernel::waitForConnections()
{
    return test_support::eventually([&] {
        std::lock_guard lock(m_mutex);
        return !m_eventClients.empty() && (m_listen[2] < 0 || !m_rfkillClients.empty());
    });
}

// Reads m_soft and m_hard, so the caller must hold m_mutex. The 8 bytes follow the kernel's rfkill
// event: a 4-byte switch index (0 here), then type, operation, soft block and hard block.
void FakeKernel::sendSwitch(int fd, uint8_t op)
{
    uint8_t event[8] = {
        0, 0, 0, 0, RFKILL_TYPE_WLAN, op, static_cast<uint8_t>(m_soft), static_cast<uint8_t>(m_hard)};
    send(fd, event, sizeof event, MSG_NOSIGNAL);
}

void FakeKernel::handleRequest(int fd, const std::vector<uint8_t>& request)
{
    if (request.size() < NLMSG_HDRLEN + GENL_HDRLEN)
        return;
    nlmsghdr h;
    std::memcpy(&h, request.data(), sizeof h);
    const uint8_t command = request[NLMSG_HDRLEN];
    std::vector<uint8_t> reply;
    std::string after;
    Announce when = Announce::AfterReply;
    // Family lookups go to the generic netlink controller and are not recorded in m_commands.
    if (h.nlmsg_type == GENL_ID_CTRL) {
        reply = fixture("family");
    } else {
        // The lock ends with this block because emit below takes the same mutex.
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
        if (command == NL80211_CMD_TRIGGER_SCAN && m_triggerError != 0) {
            // Netlink carries errors as negative errno values, so EBUSY goes out as -EBUSY. The
            // announcement name stays empty, so no event follows.
            reply = errorReply(h.nlmsg_seq, -m_triggerError);
        } else if (command == NL80211_CMD_TRIGGER_SCAN) {
            reply = errorReply(h.nlmsg_seq, 0);
            after = m_afterScan;
            when = m_announce;
        } else if (const auto it = m_answers.find(command); it != m_answers.end() && !it->second.empty()) {
            reply = fixture(it->second);
        } else {
            reply = errorReply(h.nlmsg_seq, -EOPNOTSUPP);
        }
    }
    if (!after.empty() && when == Announce::BeforeReply) {
        emit(after);
        // A socket's send queue holds what its peer has not read yet.
        test_support::eventually([&] {
            std::lock_guard lock(m_mutex);
            return std::all_of(m_eventClients.begin(), m_eventClients.end(), [](int client) {
                int unread = 0;
                return ioctl(client, SIOCOUTQ, &unread) == 0 && unread == 0;
            });
        });
        // Cleared so that the same event is not sent again after the reply.
        after.clear();
    }
    stamp(reply, h.nlmsg_seq);
    send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    if (!after.empty())
        emit(after);
}

void FakeKernel::serve()
{
    while (!m_stop) {
        // Slot 0 is the wake pipe and slots 1 to 3 the listening sockets, so clients begin at
        // index 4.
        std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0},
                                   {m_listen[0], POLLIN, 0},
                                   {m_listen[1], POLLIN, 0},
                                   {m_listen[2], POLLIN, 0}};
        std::vector<int> requests, rfkills;
        {
            // The lists are copied so that poll, which has no timeout, blocks without holding the
            // mutex.
            std::lock_guard lock(m_mutex);
            requests = m_requestClients;
            rfkills = m_rfkillClients;
        }
        for (int fd : requests)
            fds.push_back({fd, POLLIN, 0});
        for (int fd : rfkills)
            fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        for (int i = 1; i <= 3; ++i) {
            if (!(fds[static_cast<size_t>(i)].revents & POLLIN))
                continue;
            const int client = accept4(m_listen[i - 1], nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::lock_guard lock(m_mutex);
            if (i == 1)
                m_requestClients.push_back(client);
            else if (i == 2)
                m_eventClients.push_back(client);
            else {
                // Sent under the same lock that adds the client to the list, so a new client
                // learns the current state before it gets a change event.
                sendSwitch(client, RFKILL_OP_ADD);
                m_rfkillClients.push_back(client);
            }
        }
        for (size_t i = 4; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            // Request clients were added first: with two of them, indexes 4 and 5 are requests and
            // 6 onwards are rfkill clients.
            const bool isRequest = i < 4 + requests.size();
            std::vector<uint8_t> buffer(65536);
            const ssize_t n = recv(fds[i].fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                std::lock_guard lock(m_mutex);
                auto& list = isRequest ? m_requestClients : m_rfkillClients;
                // Removed from the list before closing, both under the lock, so no other thread
                // sends to a descriptor number that is closed or reused.
                std::erase(list, fds[i].fd);
                close(fds[i].fd);
                continue;
            }
            buffer.resize(static_cast<size_t>(n));
            if (isRequest) {
                handleRequest(fds[i].fd, buffer);
            } else if (buffer.size() >= 8 && buffer[5] == RFKILL_OP_CHANGE_ALL) {
                std::lock_guard lock(m_mutex);
                // Byte 6 is the soft block of the written event. The change goes to every rfkill
                // client, the writer included.
                m_soft = buffer[6] != 0;
                for (int fd : m_rfkillClients)
                    sendSwitch(fd, RFKILL_OP_CHANGE);
            }
        }
    }
}

} // namespace qaltest
