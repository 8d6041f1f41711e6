/*
 * Finds, reads and replaces one small private file of the user. Reading vets the opened file
 * before taking any content and treats a missing file as a normal empty answer. Writing fills a
 * sibling file and renames it over the target, so a reader meets either the old content or the
 * new. System call failures leave through one helper that throws.
 */
#include "StateFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qalsim {

namespace {

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// Takes the error number as an argument because close and unlink may overwrite errno; callers that
// clean up first save it beforehand.
[[noreturn]] void fail(const std::string& path, const std::string& what, int error)
{
    throw std::runtime_error(path + ": " + what + ": " + std::strerror(error));
}

// Creates the folders of path that are missing, each private to the user.
void makeParents(const std::string& path)
{
    // Only text before a slash is created, so the file name itself is left out: /a/b/c.json makes
    // /a, then /a/b. Starting at 1 skips the root slash.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            fail(folder, "cannot create the folder", errno);
    }
}

} // namespace

std::string StateFile::defaultPath()
{
    if (const char* explicitPath = std::getenv("QALSIM_STATE_FILE"))
        return explicitPath;
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else
        base = homeFolder() + "/.local/state";
    return base + "/kiv/qalsim-adapter.json";
}

std::optional<std::string> StateFile::read() const
{
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(m_path, "cannot open", errno);
    }
    struct stat st
    {};
    // Checks the open descriptor, not the path, so the file examined is the file read. Mode 0640
    // is refused (0640 & 077 = 040), 0400 passes.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        close(fd);
        throw std::runtime_error(m_path + ": not a private file of this user (expected mode 0600)");
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            fail(m_path, "cannot read", error);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
        if (content.size() > (1u << 20)) {
            close(fd);
            throw std::runtime_error(m_path + ": too large for an adapter state");
        }
    }
    close(fd);
    return content;
}

void StateFile::write(const std::string& content) const
{
    makeParents(m_path);
    const std::string temporary = m_path + ".new";
    // A leftover from an interrupted run would make O_EXCL fail below.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        fail(temporary, "cannot create", errno);
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            unlink(temporary.c_str());
            fail(temporary, "cannot write", error);
        }
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so the final name is not given to content that failed to reach
    // the disk. The first error is the one reported.
    int error = fsync(fd) == 0 ? 0 : errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        fail(temporary, "cannot write", error);
    }
    if (rename(temporary.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        fail(m_path, "cannot replace", error);
    }
}

} // namespace qalsim
