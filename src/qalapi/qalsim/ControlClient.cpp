/*
 * Finds running programs through the Unix sockets in a folder and exchanges one request and one
 * reply with a chosen one. Both tasks go through connectTo, whose caller owns the returned
 * descriptor and must close it. A send opens its own connection, checks the peer's user, writes
 * the words, half-closes, and reads until the other side closes. A broken exchange throws, whereas
 * a reply of "error" is a normal result with false as its first member.
 */
#include "ControlClient.h"

#include "ControlSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qalsim {

namespace {

// Limits each wait for more data, not the whole reply: the time starts afresh after every chunk.
constexpr int kReplyTimeoutMs = 10000;

} // namespace

int ControlClient::connectTo(const std::string& path) const
{
    if (path.size() > ControlSocket::kMaxPath)
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating null too, so kMaxPath must leave room for it in sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::vector<pid_t> ControlClient::livePrograms() const
{
    std::vector<pid_t> live;
    for (const ControlSocket::Entry& entry : ControlSocket::list(m_folder)) {
        const int fd = connectTo(entry.path);
        if (fd >= 0) {
            close(fd); // the program sees a connection without a request and drops it
            live.push_back(entry.pid);
            continue;
        }
        // Nobody listens: the program ended without removing its socket.
        struct stat st
        {};
        // A refused connection means the socket file has no listener. lstat does not follow a
        // symbolic link, so only a socket itself, owned by this user, is removed.
        if (errno == ECONNREFUSED && lstat(entry.path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
            st.st_uid == geteuid())
            unlink(entry.path.c_str());
    }
    return live;
}

std::pair<bool, std::string> ControlClient::send(pid_t pid, const std::vector<std::string>& words) const
{
    const std::string path = ControlSocket::pathFor(m_folder, pid);
    const int fd = connectTo(path);
    if (fd < 0)
        throw std::runtime_error("program " + std::to_string(pid) + " does not answer on " + path);
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
        close(fd);
        throw std::runtime_error(path + " belongs to another user; refusing to talk to it");
    }
    std::string request;
    // The null after each word keeps blanks inside words intact: "ap", "move" travels as 8 bytes.
    for (const std::string& w : words) {
        request += w;
        request += '\0';
    }
    size_t done = 0;
    while (done < request.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a fatal SIGPIPE.
        const ssize_t n = ::send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            throw std::runtime_error("the connection to program " + std::to_string(pid) + " broke");
        }
        done += static_cast<size_t>(n);
    }
    // Signals the end of the request while leaving the reading side open.
    shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kReplyTimeoutMs) <= 0) {
            close(fd);
            throw std::runtime_error("program " + std::to_string(pid) + " does not answer");
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    // "ok\ndone" yields true and "done"; "ok" without a newline counts as no answer.
    const size_t newline = reply.find('\n');
    const std::string status = reply.substr(0, newline);
    if (newline == std::string::npos || (status != "ok" && status != "error"))
        throw std::runtime_error("program " + std::to_string(pid) + " gave no answer");
    return {status == "ok", reply.substr(newline + 1)};
}

} // namespace qalsim
