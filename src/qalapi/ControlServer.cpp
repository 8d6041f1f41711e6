/*
 * Serves control commands over a local socket from a thread of its own. The constructor binds the
 * socket and starts run(), which waits for a client or for a byte in the m_wake pipe; serve() then
 * checks the peer, reads the request to its end, splits it into words and sends back what
 * m_handler returns. Clients are served one after another, so a server never runs its handler
 * twice at once. That handler runs on the server's thread, so what it uses must outlive this
 * object.
 */
#include "ControlServer.h"

#include "ControlSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qalsim {

namespace {

// Limits the wait for each next piece of a request, not the request as a whole.
constexpr int kRequestTimeoutMs = 5000;

// send() may take just part of the data, hence the loop. MSG_NOSIGNAL turns a client that has gone
// into an error instead of a SIGPIPE, which could end the whole program; the rest of the reply is
// then dropped.
void writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

ControlServer::ControlServer(const std::string& folder, Handler handler) : m_handler(std::move(handler))
{
    m_path = ControlSocket::pathFor(folder, getpid());
    if (m_path.size() > ControlSocket::kMaxPath)
        throw std::runtime_error(m_path + ": the path is too long for a local socket");
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        throw std::runtime_error(std::string("cannot create the control socket: ") + std::strerror(errno));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length check above leaves room for the closing zero that is copied along.
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    unlink(m_path.c_str()); // a socket of an earlier process with our number is dead by now
    // The socket itself is private as well, whatever the umask says.
    const mode_t oldMask = umask(077);
    // bind() creates the socket file, so the mask must be in force here. It belongs to the whole
    // process and is put back at once, before any failure is handled.
    const int bound = bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(oldMask);
    if (bound != 0 || listen(m_listen, 8) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        // Saved first because the cleanup calls may overwrite errno. The destructor doesn't run
        // when a constructor throws, so the cleanup is done here.
        const int error = errno;
        close(m_listen);
        unlink(m_path.c_str());
        throw std::runtime_error(m_path + ": cannot serve: " + std::strerror(error));
    }
    m_thread = std::thread([this] { run(); });
}

ControlServer::~ControlServer()
{
    // The byte wakes poll() in run(). The join must come before the closes, since the thread uses
    // these descriptors until it ends; a request in progress is finished first.
    const char stop = 1;
    [[maybe_unused]] const ssize_t ignored = write(m_wake[1], &stop, 1);
    if (m_thread.joinable())
        m_thread.join();
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
    unlink(m_path.c_str());
}

void ControlServer::run()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the listening socket, so stopping wins over a client that is waiting.
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const int connection = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                serve(connection);
                close(connection);
            }
        }
    }
}

void ControlServer::serve(int connection)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
        writeAll(connection, "error\nrefused: the simulated adapter answers only its own user\n");
        return;
    }
    std::string request;
    char buffer[4096];
    for (;;) {
        pollfd fd{connection, POLLIN, 0};
        // Silence until the timeout closes the connection without a reply.
        if (poll(&fd, 1, kRequestTimeoutMs) <= 0)
            return;
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return;
        if (n == 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
        if (request.size() > kMaxRequest) {
            writeAll(connection, "error\nthe request is too long\n");
            return;
        }
    }
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t i = 0; i < request.size(); ++i) {
        // A zero byte ends a word: "ap\0remove\0" gives two. Bytes after the last zero byte form
        // no word.
        if (request[i] == '\0') {
            words.push_back(request.substr(start, i - start));
            start = i + 1;
        }
    }
    std::pair<bool, std::string> reply;
    // An exception that left the thread's function would terminate the whole program.
    try {
        reply = m_handler(words);
    } catch (const std::exception& e) {
        reply = {false, e.what()};
    }
    writeAll(connection, (reply.first ? "ok\n" : "error\n") + reply.second);
}

} // namespace qalsim
