#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qalsim {

// The qalsim command's side of the control socket: finds the running program whose simulated
// adapter it drives and sends it one command.
class ControlClient
{
public:
    explicit ControlClient(std::string folder) : m_folder(std::move(folder)) {}

    // The processes that answer on a control socket in the folder. Sockets left behind by
    // programs that ended are removed on the way.
    std::vector<pid_t> livePrograms() const;

    // Sends the words to the program and returns whether the command succeeded and its reply.
    // Throws std::runtime_error when the program cannot be reached or is not the user's own.
    std::pair<bool, std::string> send(pid_t pid, const std::vector<std::string>& words) const;

    const std::string& folder() const { return m_folder; }

private:
    // A connected socket to the program, or -1 when nothing answers there.
    int connectTo(const std::string& path) const;

    std::string m_folder;
};

} // namespace qalsim
