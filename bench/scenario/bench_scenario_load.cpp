// bench_scenario_load: what a refused `qalsim load` costs the program that runs the simulated
// adapter, in memory. This program serves the qalsim control socket itself and runs the real
// qalsim against it, so the load is read and refused on the control thread as in a running Kiv.
//
// Two scenarios are refused in turn:
//   - one of 57 MB, far above the loader's limit: it must be refused before it is read whole;
//   - one just below the limit whose very last value is at fault, so that all of it is parsed
//     first: the largest transient parse a scenario file can cause.
// For each, the figures are the growth of the peak resident set while it was refused and the
// growth of the resident set that is left afterwards (what is not given back).
//
// Prints `name: value unit` lines.

#include "qalapi_sim.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

// Runs qalsim against this program; its output is not wanted, only that it was refused.
bool qalsimRefuses(const std::string& folder, const std::string& scenario)
{
    const std::string command = "QALSIM_SOCKET_DIR='" + folder + "' '" QALSIM_PROGRAM "' --pid " +
                                std::to_string(::getpid()) + " load '" + scenario + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Writes access points one after the other, as many as fit in `size` bytes, every one valid;
// the last member of the file is one the loader does not know. Written piece by piece, so that
// this program's own peak stays low.
void writeScenario(const std::string& path, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    const std::string end = "], \"unknown\": 1}";
    std::string head = "{\"accessPoints\": [";
    out << head;
    std::size_t written = head.size();
    for (unsigned n = 0;; ++n) {
        char entry[160];
        const int length =
            std::snprintf(entry, sizeof entry,
                          "%s{\"bssid\": \"02:00:%02x:%02x:%02x:%02x\", \"ssid\": \"n%u\", \"channel\": %u, "
                          "\"rates\": [1, 2, 5.5, 11, 6, 9, 12, 18, 24, 36, 48, 54]}",
                          n == 0 ? "" : ",", (n >> 24) & 0xFF, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF,
                          n % 97, n % 13 + 1);
        if (written + static_cast<std::size_t>(length) + end.size() > size) {
            break;
        }
        out.write(entry, length);
        written += static_cast<std::size_t>(length);
    }
    out << end;
}

struct Growth
{
    long peakKb = 0;
    long keptKb = 0;
};

Growth refuse(const std::string& folder, const std::string& scenario)
{
    const long before = statusKb("VmRSS");
    const long peakBefore = statusKb("VmHWM");
    if (!qalsimRefuses(folder, scenario)) {
        std::fprintf(stderr, "bench_scenario_load: %s was not refused\n", scenario.c_str());
        std::exit(1);
    }
    return {statusKb("VmHWM") - peakBefore, statusKb("VmRSS") - before};
}

} // namespace

int main()
{
    char folder[] = "/tmp/kiv-bench-scenario-XXXXXX";
    if (::mkdtemp(folder) == nullptr || qalSimReset() != 0 || qalSimServeControl(folder) != 0) {
        std::fprintf(stderr, "bench_scenario_load: cannot serve the control socket\n");
        return 1;
    }
    const std::string big = std::string(folder) + "/big.json";
    const std::string nearLimit = std::string(folder) + "/near-limit.json";
    writeScenario(big, 57u << 20);
    // The limit is 4 MiB; a little below it.
    writeScenario(nearLimit, (4u << 20) - 4096);

    // One small refusal first, so that the control thread and its buffers exist before measuring.
    std::ofstream(std::string(folder) + "/small.json") << "{\"unknown\": 1}";
    qalsimRefuses(folder, std::string(folder) + "/small.json");

    const Growth overLimit = refuse(folder, big);
    const Growth belowLimit = refuse(folder, nearLimit);
    std::printf("scenario_refused_over_limit_peak_growth: %ld kB\n", overLimit.peakKb);
    std::printf("scenario_refused_over_limit_kept: %ld kB\n", overLimit.keptKb);
    std::printf("scenario_refused_below_limit_peak_growth: %ld kB\n", belowLimit.peakKb);
    std::printf("scenario_refused_below_limit_kept: %ld kB\n", belowLimit.keptKb);

    qalSimServeControl(nullptr);
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return 0;
}
