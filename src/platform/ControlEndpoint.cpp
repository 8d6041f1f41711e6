/*
 * Lets another process of the same user have a message posted to a window of this one, over a
 * Unix-domain socket. PostToControlEndpoint sends one "POST n" line and turns the one-word reply
 * into a Win32 code. Endpoint serves on its own thread: it checks the peer's user, the line and
 * the allowed set before it posts. A mutex guards the window and the allowed set, which open() may
 * replace while the thread runs. A lock file decides which process owns the socket, and the thread
 * must be joined before the descriptors are closed.
 */
#include "platform/ControlEndpoint.h"

#include "platform/LastError.h"
#include "platform/MessageQueue.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// The errno boundary of OsErrors.h; declared here because that header names error constants that
// this one's public header names too.
DWORD Win32ErrorFromErrno(int error);

namespace {

// Clients are served one at a time, so this limits how long a silent one holds up the rest.
constexpr int kRequestTimeoutMs = 1000;
// Longer than the request timeout, since a client may have to wait behind others: four silent ones
// take about 4 seconds.
constexpr int kAnswerTimeoutMs = 5000;
// Counts the newline: 63 characters and a newline pass, while a 64th character ends the read as
// Closed.
constexpr std::size_t kMaxLine = 64;

std::string homeFolder()
{
    // A relative HOME is ignored in favour of the password database; the result is empty when that
    // has no entry either.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The endpoint's folder, where the named mutexes live too: the runtime folder when it is usable,
// else a private folder under the cache folder.
std::string endpointFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        struct stat info
        {};
        // Mode 0755 passes, 0775 does not: a folder that others can write to would let them
        // replace the socket.
        if (stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
            (info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
            return std::string(runtime) + "/kiv";
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string base = cache && cache[0] == '/' ? cache : homeFolder() + "/.cache";
    return base + "/kiv/run";
}

// Creates `path` (0700) unless it is there and makes sure it is a private folder of ours; one of
// ours that others may enter is closed to them. Returns a Win32 code.
DWORD makePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return Win32ErrorFromErrno(errno);
    struct stat info
    {};
    // lstat does not follow a symbolic link, so a link placed at this path fails the folder test
    // below.
    if (lstat(path.c_str(), &info) != 0)
        return Win32ErrorFromErrno(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return ERROR_ACCESS_DENIED;
    // Mode 0755 leaves 055 under the mask, so the folder is changed to 0700.
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return Win32ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

DWORD makeFolders(const std::string& folder)
{
    // The cache fallback may need its parents; they are the user's ordinary folders.
    std::string cacheKiv = folder.substr(0, folder.rfind('/'));
    // mkdir makes one level at a time: for "/x/.cache/kiv/run" this creates "/x/.cache", then
    // "/x/.cache/kiv", and the last line adds "run". Only the two kiv levels are forced to be
    // private.
    if (folder.size() > 8 && folder.compare(folder.size() - 8, 8, "/kiv/run") == 0) {
        std::string cache = cacheKiv.substr(0, cacheKiv.rfind('/'));
        if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
            return Win32ErrorFromErrno(errno);
        if (DWORD error = makePrivateFolder(cacheKiv); error != ERROR_SUCCESS)
            return error;
    }
    return makePrivateFolder(folder);
}

bool socketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminator must fit too: with the 108 bytes of sun_path on Linux, a path may have 107
    // characters.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

enum class LineResult
{
    Line,
    Timeout,
    Closed, // the other side closed, sent too much, or the socket failed
};

// Reads one line of at most kMaxLine bytes, waiting at most `timeoutMs` in all.
LineResult readLine(int fd, int timeoutMs, std::string& line)
{
    line.clear();
    // One deadline covers the whole line, so a sender that trickles single bytes cannot stretch
    // the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.size() < kMaxLine) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // This test also keeps a negative number from reaching poll, which would then wait without
        // limit.
        if (left.count() <= 0)
            return LineResult::Timeout;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return LineResult::Timeout;
        if (ready < 0)
            return LineResult::Closed;
        char c = 0;
        ssize_t n = recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return LineResult::Closed;
        if (c == '\n')
            return LineResult::Line;
        line += c;
    }
    return LineResult::Closed;
}

// MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the process.
// Failures are not reported; the caller notices them, if at all, by the missing answer.
void sendLine(int fd, const std::string& line)
{
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// "POST 5128" -> 5128: decimal digits only, nothing before or after, within 32 bits.
bool parseRequest(const std::string& line, UINT& message)
{
    const std::string prefix = "POST ";
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum; 4294967296 also has
    // ten and is caught by the range check.
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() == prefix.size() ||
        line.size() > prefix.size() + 10)
        return false;
    unsigned long long value = 0;
    for (std::size_t i = prefix.size(); i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(line[i] - '0');
    }
    if (value > 0xFFFFFFFFull)
        return false;
    message = static_cast<UINT>(value);
    return true;
}

// The endpoint is running while m_listen is not negative. serve() reads the descriptors without
// the mutex, which works because they are set before the thread starts and closed only after it
// has been joined.
class Endpoint
{
public:
    // Destroying a std::thread that is still joinable would terminate the program.
    ~Endpoint() { close(); }

    BOOL open(HWND window, const UINT* allowed, std::size_t count)
    {
        std::lock_guard lock(m_mutex);
        if (!IsWindow(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // A null list gives an empty set, and then every request is answered REFUSED.
        std::set<UINT> messages(allowed, allowed + (allowed ? count : 0));
        // Already running: only the target window and the allowed messages change, while the
        // socket and the thread stay.
        if (m_listen >= 0) {
            m_window = window;
            m_allowed = std::move(messages);
            return TRUE;
        }
        DWORD error = start();
        if (error != ERROR_SUCCESS) {
            // start() can fail halfway; this closes whatever it had opened.
            stopLocked();
            SetLastError(error);
            return FALSE;
        }
        m_window = window;
        m_allowed = std::move(messages);
        m_thread = std::thread([this] { serve(); });
        return TRUE;
    }

    void close()
    {
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            // The byte makes the pipe readable and so ends the thread's endless poll. When nothing
            // is open, the descriptor is -1 and this is skipped.
            if (m_wake[1] >= 0) {
                char c = 0;
                [[maybe_unused]] ssize_t n = write(m_wake[1], &c, 1);
            }
            // The thread is joined outside the lock, because answer() may be waiting for that lock
            // and the join would then never return.
            thread = std::move(m_thread);
        }
        if (thread.joinable())
            thread.join();
        std::lock_guard lock(m_mutex);
        stopLocked();
    }

private:
    DWORD start()
    {
        const std::string path = ControlEndpointPath();
        sockaddr_un address{};
        if (!socketAddress(path, address))
            return ERROR_FILENAME_EXCED_RANGE;
        if (DWORD error = makeFolders(path.substr(0, path.rfind('/'))); error != ERROR_SUCCESS)
            return error;
        // Whoever holds the lock owns the socket; a socket without a holder is left over from a
        // process that died, and is replaced.
        const std::string lockPath = path + ".lock";
        m_lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_lock < 0)
            return Win32ErrorFromErrno(errno);
        // The kernel drops the lock when its holder ends, even in a crash, so a leftover lock file
        // blocks nobody.
        if (flock(m_lock, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(errno);
        // Must come after the lock is taken; otherwise this would remove the socket of a running
        // instance.
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            return Win32ErrorFromErrno(errno);
        m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0)
            return Win32ErrorFromErrno(errno);
        if (bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return Win32ErrorFromErrno(errno);
        // Set only once bind has succeeded, so that after a lost lock stopLocked() leaves the
        // other process's socket alone.
        m_path = path;
        // Nobody can connect before listen, so the mode is already in force for the first client.
        if (chmod(path.c_str(), 0600) != 0 || listen(m_listen, 8) != 0)
            return Win32ErrorFromErrno(errno);
        if (pipe2(m_wake, O_CLOEXEC) != 0)
            return Win32ErrorFromErrno(errno);
        return ERROR_SUCCESS;
    }

    void stopLocked()
    {
        // The socket file goes while the lock is still held, and the lock is closed last; in
        // another order this could delete the socket of a successor that had just started.
        if (!m_path.empty())
            unlink(m_path.c_str());
        m_path.clear();
        for (int* fd : {&m_listen, &m_wake[0], &m_wake[1], &m_lock}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        m_window = nullptr;
        m_allowed.clear();
    }

    void serve()
    {
        for (;;) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            int ready = poll(fds, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            // The wake pipe is checked before the listener, so closing takes precedence over
            // waiting clients.
            if (ready < 0 || (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            if (!(fds[0].revents & POLLIN))
                continue;
            int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            sendLine(client, answer(client));
            ::close(client);
        }
    }

    std::string answer(int client)
    {
        ucred peer{};
        socklen_t size = sizeof peer;
        // The user id comes from the kernel, not from anything the client sends.
        if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid())
            return "DENIED";
        std::string line;
        UINT message = 0;
        if (readLine(client, kRequestTimeoutMs, line) != LineResult::Line || !parseRequest(line, message))
            return "BAD";
        // Taken only after the request has been read, so a slow client does not hold up open() or
        // close().
        std::lock_guard lock(m_mutex);
        if (!m_allowed.count(message))
            return "REFUSED";
        // OK means that the message was queued, not that the window has handled it.
        return PostMessage(m_window, message, 0, 0) ? "OK" : "GONE";
    }

    std::mutex m_mutex;
    std::thread m_thread;
    HWND m_window = nullptr;
    std::set<UINT> m_allowed;
    std::string m_path;
    int m_listen = -1;
    int m_lock = -1;
    // serve() polls the first end, close() writes to the second.
    int m_wake[2] = {-1, -1};
};

Endpoint& endpoint()
{
    static Endpoint e;
    return e;
}

} // namespace

// Server and client each work out this path from their own environment, and meet only when the
// results agree.
std::string ControlEndpointPath()
{
    return endpointFolder() + "/kiv.sock";
}

BOOL OpenControlEndpoint(HWND window, const UINT* allowedMessages, std::size_t count)
{
    return endpoint().open(window, allowedMessages, count);
}

void CloseControlEndpoint()
{
    endpoint().close();
}

DWORD PostToControlEndpoint(UINT message)
{
    sockaddr_un address{};
    if (!socketAddress(ControlEndpointPath(), address))
        return ERROR_FILENAME_EXCED_RANGE;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Win32ErrorFromErrno(errno);
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Either there is no socket file, or one is left that nobody listens on; both mean that no
    // instance is running.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return errno == ENOENT || errno == ECONNREFUSED ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno);
    // A failed send shows up below, as a closed connection or a timeout.
    sendLine(fd, "POST " + std::to_string(message));
    std::string reply;
    switch (readLine(fd, kAnswerTimeoutMs, reply)) {
    case LineResult::Line:
        break;
    case LineResult::Timeout:
        return ERROR_TIMEOUT;
    case LineResult::Closed:
        return ERROR_INVALID_DATA;
    }
    if (reply == "OK")
        return ERROR_SUCCESS;
    if (reply == "REFUSED")
        return ERROR_NOT_SUPPORTED;
    if (reply == "DENIED")
        return ERROR_ACCESS_DENIED;
    if (reply == "GONE")
        return ERROR_INVALID_WINDOW_HANDLE;
    // The reply BAD ends here, as does any unknown word.
    return ERROR_INVALID_DATA;
}
