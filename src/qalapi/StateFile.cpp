#include "StateFile.h"

#include <cerrno>
#include <cstdio>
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

std::optional<std::string> StateFile::read()
{
    try {
        return readContent();
    } catch (const std::runtime_error& e) {
        refuse(e.what());
        throw;
    }
}

std::optional<std::string> StateFile::readContent() const
{
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(m_path, "cannot open", errno);
    }
    struct stat st
    {};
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

void StateFile::refuse(const std::string& reason)
{
    m_refusal = reason;
    m_keptAs.clear();
    m_keepAside = true;
}

std::string StateFile::describe() const
{
    std::string text = "state file: " + m_path;
    if (m_refusal.empty())
        return text + "\n";
    text += " (refused: " + m_refusal + "; ";
    text += m_keepAside ? "it is kept aside beside it before a new one is written)\n"
                        : (m_keptAs.empty() ? "it was gone before a new one was written)\n"
                                            : "the refused file is kept as " + m_keptAs + ")\n");
    return text;
}

// Moves the refused file to the first free "<file>.refused[.N]" name: never over another file,
// and not by copying, so that a link stays a link and a file stays whole.
void StateFile::keepAside()
{
    constexpr int kMostAsideNames = 1000;
    for (int n = 1; n <= kMostAsideNames; ++n) {
        const std::string aside = m_path + ".refused" + (n > 1 ? "." + std::to_string(n) : "");
        int moved = renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: a second name, then the old one goes.
            moved = link(m_path.c_str(), aside.c_str());
            if (moved == 0 && unlink(m_path.c_str()) != 0) {
                const int error = errno;
                unlink(aside.c_str());
                fail(m_path, "cannot keep the refused file aside", error);
            }
        }
        if (moved == 0) {
            // It holds the user's keys: private, whatever made it refused. A link or another
            // user's file is left as it is.
            const int fd = open(aside.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            struct stat st
            {};
            if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
                fchmod(fd, 0600);
            if (fd >= 0)
                close(fd);
            m_keptAs = aside;
            m_keepAside = false;
            return;
        }
        if (errno == ENOENT) {
            m_keepAside = false;
            return;
        }
        if (errno != EEXIST)
            fail(m_path, "cannot keep the refused file aside", errno);
    }
    throw std::runtime_error(m_path + ": cannot keep the refused file aside: every name for it is taken");
}

void StateFile::write(const std::string& content)
{
    makeParents(m_path);
    if (m_keepAside) {
        keepAside();
        if (!m_keptAs.empty())
            std::fprintf(stderr, "qalapi: the refused adapter state %s is kept as %s\n", m_path.c_str(),
                         m_keptAs.c_str());
    }
    // A name of this write's own: several programs may use the simulated adapter at once, and a
    // name they shared would let one of them put the other's half-written file in place.
    std::string temporary = m_path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        fail(m_path, "cannot create a file beside it", errno);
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
    // The new name is in the folder once the folder is written too.
    const std::string folder = m_path.substr(0, m_path.find_last_of('/') + 1);
    if (const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

} // namespace qalsim
