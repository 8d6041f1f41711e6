#pragma once

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qalsim {

// The local socket through which the qalsim command drives the simulated adapter of a running
// program. One socket per process, in a folder private to the user; every peer's credentials
// are checked and only processes of the same user are answered.
//
// Protocol: the client sends the command's words, each followed by a zero byte, and closes its
// sending side; the server answers "ok\n" or "error\n" followed by the reply text and closes.
class ControlServer
{
public:
    // Runs one command; returns whether it succeeded and the text to show.
    using Handler = std::function<std::pair<bool, std::string>(const std::vector<std::string>&)>;

    // Opens the socket in folder (prepared with ControlSocket::prepareDirectory) and starts
    // serving. Throws std::runtime_error naming the fault.
    ControlServer(const std::string& folder, Handler handler);
    // Stops serving and removes the socket.
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    const std::string& path() const { return m_path; }

    // The largest request accepted (a scenario is sent as a file name, not as its content).
    static constexpr size_t kMaxRequest = 1 << 20;

private:
    void run();
    void serve(int connection);

    Handler m_handler;
    std::string m_path;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace qalsim
