#include "platform/Mutex.h"

#include "HandleTable.h"
#include "OsErrors.h"
#include "platform/LastError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct NamedMutex
{
    int fd = -1; // the lock file; -1 for an unnamed mutex
    ~NamedMutex()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// HANDLE is a plain pointer; the table works on a distinct handle type.
struct MutexHandle__;
using MutexHandle = MutexHandle__*;

HandleTable<MutexHandle, NamedMutex>& mutexes()
{
    // Never destroyed: the application object closes its mutex from a static destructor.
    static auto* table = new HandleTable<MutexHandle, NamedMutex>;
    return *table;
}

HANDLE addMutex(std::shared_ptr<NamedMutex> mutex)
{
    return reinterpret_cast<HANDLE>(mutexes().add(std::move(mutex)));
}

// Creates `path` (mode 0700) unless it exists, then insists that it is a real folder of ours that
// nobody else may write to. Returns a Win32 code.
DWORD privateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return Win32ErrorFromErrno(errno);
    }
    struct stat info
    {};
    if (lstat(path.c_str(), &info) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// The folder of the lock files: $XDG_RUNTIME_DIR/kiv when the runtime folder is usable, else a
// private folder under the user's cache folder. Returns a Win32 code.
DWORD lockFolder(std::string& folder)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        struct stat info
        {};
        if (stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
            (info.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
            folder = std::string(runtime) + "/kiv";
            return privateFolder(folder);
        }
    }
    std::string cache;
    if (const char* xdgCache = std::getenv("XDG_CACHE_HOME"); xdgCache != nullptr && xdgCache[0] == '/') {
        cache = xdgCache;
    } else {
        cache = homeFolder() + "/.cache";
    }
    if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) {
        return Win32ErrorFromErrno(errno);
    }
    if (const DWORD error = privateFolder(cache + "/kiv"); error != ERROR_SUCCESS) {
        return error;
    }
    folder = cache + "/kiv/run";
    return privateFolder(folder);
}

// Letters, digits, "-" and "_" stay; everything else becomes %XX, so that no name can reach
// another folder. Names too long for a file name keep a prefix and gain a hash of the whole.
std::string fileNameFor(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_') {
            out += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", u);
            out += escape;
        }
    }
    if (out.size() > 200) {
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the original name
        for (char c : name) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(hash));
        out = out.substr(0, 180) + suffix;
    }
    return "mutex-" + out + ".lock";
}

} // namespace

HANDLE CreateMutex(const SECURITY_ATTRIBUTES* /*security*/, BOOL /*initialOwner*/, const char* name)
{
    if (name == nullptr) {
        SetLastError(ERROR_SUCCESS);
        return addMutex(std::make_shared<NamedMutex>());
    }
    if (name[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string folder;
    if (const DWORD error = lockFolder(folder); error != ERROR_SUCCESS) {
        SetLastError(error);
        return nullptr;
    }
    auto mutex = std::make_shared<NamedMutex>();
    const std::string path = folder + "/" + fileNameFor(name);
    mutex->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (mutex->fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    // A lock that another open file holds - in this process or another - means the name is taken.
    DWORD outcome = ERROR_SUCCESS;
    while (flock(mutex->fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        outcome = ERROR_ALREADY_EXISTS;
        close(mutex->fd); // this handle does not hold the name, so it needs no lock file
        mutex->fd = -1;
        break;
    }
    HANDLE handle = addMutex(mutex);
    SetLastError(outcome);
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    if (mutexes().remove(reinterpret_cast<MutexHandle>(handle)) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
