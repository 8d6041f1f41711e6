#include "RegistryStore.h"

#include "platform/Modules.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The machine's own settings, when an administrator has put them there.
constexpr const char* kMachineSystemFolder = "/etc/xdg/kiv/registry";

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

// $XDG_CONFIG_HOME when it is an absolute path, as the base-directory rules require; else ~/.config.
std::string configHome()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        return config;
    }
    return homeFolder() + "/.config";
}

DWORD storeError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED
                                                               : ERROR_REGISTRY_IO_FAILED;
}

// Creates `path` and any missing folder above it, each private to the user.
bool makeFolder(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports whether the close succeeded (it can report a late write error).
    bool closeNow()
    {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd = -1;
};

// A hive's file that is there but cannot be read is left alone: nothing is saved into it until
// the user mends or removes it. That is said on standard error once, when the file is first
// found unreadable (again after it could be read), since every later read and write fails the
// same way and the program has no other place to say it.
std::atomic<bool> g_unreadableReported[2];

void reportUnreadable(RegistryStore::Hive hive, const std::string& path, const char* reason)
{
    if (!g_unreadableReported[static_cast<int>(hive)].exchange(true)) {
        std::fprintf(
            stderr,
            "kiv: the settings file %s cannot be read (%s); it is left as it is, and settings are not "
            "saved until it can be read\n",
            path.c_str(), reason);
    }
}

// A damaged file is used for what can be read of it; the user hears of it once.
void reportDamaged(RegistryStore::Hive hive, const std::string& path)
{
    if (!g_unreadableReported[static_cast<int>(hive)].exchange(true)) {
        std::fprintf(stderr,
                     "kiv: the settings file %s is damaged; the settings that can be read in it are used, "
                     "and it is kept beside the new one as %s.damaged when settings are next saved\n",
                     path.c_str(), path.c_str());
    }
}

// Keeps the file under the first free name of "<path>.damaged", "<path>.damaged.2", ...: a second
// name of the same file, so that the replacement that follows leaves it whole.
DWORD keepAside(const std::string& path)
{
    for (int n = 1; n < 100; ++n) {
        const std::string aside = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        if (link(path.c_str(), aside.c_str()) == 0) {
            return ERROR_SUCCESS;
        }
        if (errno != EEXIST) {
            return storeError(errno);
        }
    }
    return ERROR_REGISTRY_IO_FAILED;
}

void noteReadable(RegistryStore::Hive hive)
{
    g_unreadableReported[static_cast<int>(hive)].store(false);
}

// The content of a user store that was never written: the keys that every user profile has.
RegistryHive initialUserHive()
{
    RegistryHive hive;
    bool created = false;
    hive.create({"Software", "Microsoft", "Windows", "CurrentVersion"}, created);
    return hive;
}

// Writes the hive next to its file and renames it into place; the caller holds the lock.
DWORD replaceFile(const std::string& folder, const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    FileDescriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) {
        return storeError(errno);
    }
    if (fchmod(file.get(), 0600) != 0 || !writeAll(file.get(), text) || fsync(file.get()) != 0 ||
        !file.closeNow()) {
        const DWORD error = storeError(errno);
        unlink(temporary.c_str());
        return error;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const DWORD error = storeError(errno);
        unlink(temporary.c_str());
        return error;
    }
    // The rename itself reaches the disk only when the folder is flushed too.
    FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || fsync(directory.get()) != 0) {
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

} // namespace

const char* RegistryStore::rootName(Hive hive)
{
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string RegistryStore::folder(Hive hive)
{
    if (hive == Hive::LocalMachine) {
        const char* machine = std::getenv("KIV_MACHINE_REGISTRY");
        if (machine != nullptr && machine[0] != '\0') {
            return machine;
        }
        // Built by appending: GCC 12 takes a chain of + on a temporary for an overflow when
        // optimising (a false -Warray-bounds).
        std::string system = kMachineSystemFolder;
        system.append("/").append(rootName(hive)).append(".reg");
        if (access(system.c_str(), F_OK) == 0) {
            return kMachineSystemFolder;
        }
        // Else the settings that come with the program: the folder "registry" beside it.
        const std::string program = GetModuleFileNameText(nullptr);
        const std::size_t slash = program.rfind('/');
        return slash != std::string::npos ? program.substr(0, slash) + "/registry" : kMachineSystemFolder;
    }
    return configHome() + "/kiv/registry";
}

std::string RegistryStore::filePath(Hive hive)
{
    return folder(hive) + "/" + rootName(hive) + ".reg";
}

DWORD RegistryStore::load(Hive hive, RegistryHive& out, bool* damaged)
{
    if (damaged != nullptr) {
        *damaged = false;
    }
    const std::string path = filePath(hive);
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            noteReadable(hive);
            out = hive == Hive::CurrentUser ? initialUserHive() : RegistryHive();
            return ERROR_SUCCESS;
        }
        const int error = errno;
        reportUnreadable(hive, path, std::strerror(error));
        return storeError(error);
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            reportUnreadable(hive, path, std::strerror(error));
            return storeError(error);
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!out.parse(text, rootName(hive))) {
        reportDamaged(hive, path);
        if (damaged != nullptr) {
            *damaged = true;
        }
        return ERROR_SUCCESS;
    }
    noteReadable(hive);
    return ERROR_SUCCESS;
}

DWORD RegistryStore::update(Hive hive, const std::function<DWORD(RegistryHive& hive, bool& changed)>& change)
{
    if (hive == Hive::LocalMachine) {
        return ERROR_ACCESS_DENIED;
    }
    const std::string base = configHome();
    const std::string storeFolder = folder(hive);
    if (!makeFolder(base) || !makeFolder(base + "/kiv") || !makeFolder(storeFolder)) {
        return storeError(errno);
    }
    // The lock lives in its own file: the hive's file is replaced on every write, and a lock on a
    // replaced file would no longer exclude anybody.
    const std::string lockPath = storeFolder + "/.lock";
    FileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
        return storeError(errno);
    }
    while (flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return storeError(errno);
        }
    }
    RegistryHive content;
    bool damaged = false;
    if (const DWORD error = load(hive, content, &damaged); error != ERROR_SUCCESS) {
        return error;
    }
    bool changed = false;
    if (const DWORD error = change(content, changed); error != ERROR_SUCCESS || !changed) {
        return error;
    }
    if (damaged) {
        if (const DWORD error = keepAside(filePath(hive)); error != ERROR_SUCCESS) {
            return error;
        }
    }
    return replaceFile(storeFolder, filePath(hive), content.serialise(rootName(hive)));
    // The lock is released when `lock` closes.
}
