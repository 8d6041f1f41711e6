#pragma once
// Where the qalsim control sockets live and how their names are formed. Shared by the
// library's control server and the qalsim command.

#include <string>
#include <sys/types.h>
#include <vector>

namespace qalsim {

class ControlSocket
{
public:
    // $QALSIM_SOCKET_DIR when set; else $XDG_RUNTIME_DIR/kiv when XDG_RUNTIME_DIR is set; else
    // /tmp/kiv-<uid>.
    static std::string directory();

    // Creates the folder when it is missing (mode 0700) and checks that it is a real folder of
    // this user that nobody else may enter. Throws std::runtime_error naming the fault.
    static void prepareDirectory(const std::string& folder);

    // "<folder>/qalsim-<pid>.sock"
    static std::string pathFor(const std::string& folder, pid_t pid);

    struct Entry
    {
        pid_t pid = 0;
        std::string path;
    };
    // The sockets of this naming in the folder (live or left over by a program that crashed).
    static std::vector<Entry> list(const std::string& folder);

    // Unix socket paths are short; longer folders are refused with this limit in mind.
    static constexpr size_t kMaxPath = 107;
};

} // namespace qalsim
