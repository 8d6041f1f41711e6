/*
 * Chooses, checks and searches the folder that holds the control sockets. A server needs
 * prepareDirectory() to succeed before it binds the name from pathFor(); list() reads the process
 * numbers back out of such names.
 */
#include "ControlSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qalsim {

std::string ControlSocket::directory()
{
    // An empty variable counts as unset. This one is used as it stands, whereas XDG_RUNTIME_DIR
    // must be an absolute path or it is passed over.
    if (const char* explicitDir = std::getenv("QALSIM_SOCKET_DIR"); explicitDir && *explicitDir)
        return explicitDir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return std::string(runtime) + "/kiv";
    return "/tmp/kiv-" + std::to_string(geteuid());
}

void ControlSocket::prepareDirectory(const std::string& folder)
{
    // An existing folder is no error here, because the checks below apply to it as well.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(folder + ": cannot create the folder: " + std::strerror(errno));
    struct stat st
    {};
    // lstat() doesn't follow a symbolic link, so a link to a folder fails the S_ISDIR test.
    if (lstat(folder.c_str(), &st) != 0)
        throw std::runtime_error(folder + ": " + std::strerror(errno));
    // Anyone may create a folder in /tmp first; only a folder of our own, closed to others, is
    // a safe place for a socket that drives our adapter.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        throw std::runtime_error(folder + ": not a private folder of this user (expected mode 0700)");
}

std::string ControlSocket::pathFor(const std::string& folder, pid_t pid)
{
    return folder + "/qalsim-" + std::to_string(pid) + ".sock";
}

std::vector<ControlSocket::Entry> ControlSocket::list(const std::string& folder)
{
    std::vector<Entry> entries;
    DIR* dir = opendir(folder.c_str());
    // A folder that can't be opened gives the same empty list as one without sockets.
    if (!dir)
        return entries;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        constexpr std::string_view prefix = "qalsim-", suffix = ".sock";
        // The length test demands something between prefix and suffix: "qalsim-.sock" has exactly
        // 7 + 5 characters and is skipped.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Nine digits at most keep the number below 2^31, so stol() can't throw and the cast keeps
        // the value.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        entries.push_back({static_cast<pid_t>(std::stol(digits)), folder + "/" + name});
    }
    closedir(dir);
    return entries;
}

} // namespace qalsim
