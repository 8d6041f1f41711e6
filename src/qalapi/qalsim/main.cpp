// qalsim: drives the simulated adapter of a running program (Kiv, or anything else that uses
// libqalapi.so) over the program's control socket. See "qalsim help".

#include "BackendChoice.h"
#include "ControlClient.h"
#include "ControlCommands.h"
#include "ControlSocket.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kExitFailed = 1;    // the program refused the command
constexpr int kExitNoProgram = 2; // no program to talk to, or a usage error

void usage()
{
    std::fputs("usage: qalsim [--pid PID] COMMAND [ARGUMENTS...]\n"
               "       qalsim list           the programs that use the simulated adapter\n\n",
               stderr);
    std::fputs(qalsim::ControlCommands::help().c_str(), stderr);
}

} // namespace

// Peels the command line from the front: --pid comes off first, so that words[0] is the command
// from then on. Help is answered and the path of "load" resolved before any socket is looked for.
// Only then are the running programs searched, one of them chosen and the words sent.
int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    // 0 means that no process was named; the check below refuses it as an argument.
    pid_t chosen = 0;
    if (words.size() >= 2 && words[0] == "--pid") {
        char* end = nullptr;
        const long pid = std::strtol(words[1].c_str(), &end, 10);
        // Refuses trailing characters ("12x"), and an empty argument too, which reads as 0. The
        // upper bound is tested before the value is narrowed to pid_t.
        if (*end != 0 || pid <= 0 || pid > INT_MAX) {
            std::fprintf(stderr, "qalsim: \"%s\" is not a process number\n", words[1].c_str());
            return kExitNoProgram;
        }
        chosen = static_cast<pid_t>(pid);
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        usage();
        // Asking for help succeeds; giving no command, also after a lone "--pid 12", is a usage
        // error.
        return words.empty() ? kExitNoProgram : 0;
    }
    if (words[0] == "help") {
        std::fputs(qalsim::ControlCommands::help().c_str(), stdout);
        return 0;
    }
    // The program may run in another folder: it gets the scenario's full path.
    if (words[0] == "load" && words.size() == 2) {
        char resolved[PATH_MAX];
        // realpath also fails when the file does not exist, so a mistyped name ends here without
        // reaching a program. A "load" with another number of words is passed on as it stands.
        if (!realpath(words[1].c_str(), resolved)) {
            std::fprintf(stderr, "qalsim: %s: %s\n", words[1].c_str(), std::strerror(errno));
            return kExitFailed;
        }
        words[1] = resolved;
    }

    const qalsim::ControlClient client(qalsim::ControlSocket::directory());
    // Runs even when --pid was given, so leftover sockets are cleared in that case too.
    const std::vector<pid_t> live = client.livePrograms();
    if (words[0] == "list") {
        for (pid_t pid : live)
            std::printf("%d\n", static_cast<int>(pid));
        // The exit code lets a script tell an empty list from a filled one without reading the
        // output.
        return live.empty() ? kExitNoProgram : 0;
    }
    // Without --pid the target must be unambiguous: exactly one live program is taken, while none
    // or several end with an explanation and exit code 2.
    if (chosen == 0) {
        if (live.empty()) {
            // Separates a machine where programs pick the real adapter by themselves from one
            // where no program has been started, since the remedy differs.
            if (qalsim::automaticBackendName() == "linux") {
                std::fputs(
                    "qalsim: programs here run on the machine's own wireless adapter (backend linux);\n"
                    "qalsim drives only the simulated adapter: start the program with QALAPI_BACKEND=sim.\n",
                    stderr);
                return kExitNoProgram;
            }
            std::fprintf(
                stderr,
                "qalsim: no running program uses the simulated adapter (no control socket answers in %s).\n"
                "qalsim: start Kiv first, for instance with \"make run\".\n",
                client.folder().c_str());
            return kExitNoProgram;
        }
        if (live.size() > 1) {
            std::string pids;
            for (pid_t pid : live)
                pids += " " + std::to_string(pid);
            std::fprintf(
                stderr,
                "qalsim: several programs use the simulated adapter (processes%s); choose one with --pid\n",
                pids.c_str());
            return kExitNoProgram;
        }
        chosen = live.front();
    }
    try {
        // A refused command still has a reply: it goes to stderr with exit code 1, whereas failing
        // to reach the program throws and ends with 2.
        const auto [ok, reply] = client.send(chosen, words);
        std::fputs(reply.c_str(), ok ? stdout : stderr);
        return ok ? 0 : kExitFailed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qalsim: %s\n", e.what());
        return kExitNoProgram;
    }
}
