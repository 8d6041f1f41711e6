// bench_memory: how much memory the program takes per access point of a big scan. Kiv runs on a
// private desktop (BenchDesktop.h) once on its default scenario (a small office) and once on a
// generated scenario of 5000 access points; each run waits until the start-up scan has been
// taken in (the peak resident memory has not grown for two seconds) and reads that peak. The
// figure is the difference of the two peaks over 5000, the median of a few runs of each.
//
// Prints memory_per_access_point_5000 in KiB; without Xvfb or trayer it says so on standard
// error and prints nothing.

#include "../support/BenchDesktop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kRuns = 3;
constexpr int kAccessPoints = 5000;

// The peak resident memory of a start on `scenario`, once it no longer grows; 0 on failure.
long settledPeak(bench_desktop::Desktop& desktop, const fs::path& kiv, const fs::path& root,
                 const std::string& scenario)
{
    const pid_t pid = bench_desktop::launch({kiv.string()}, desktop.freshEnvironment(root, scenario));
    if (!desktop.watcher().waitForWindowOf(pid, 20s)) {
        bench_desktop::stop(pid);
        return 0;
    }
    long peak = 0;
    auto grewAt = bench_desktop::Clock::now();
    const auto end = grewAt + 30s;
    while (bench_desktop::Clock::now() < end && bench_desktop::Clock::now() - grewAt < 2s) {
        std::this_thread::sleep_for(100ms);
        if (const long now = bench_desktop::peakResidentKiB(pid); now > peak) {
            peak = now;
            grewAt = bench_desktop::Clock::now();
        }
    }
    bench_desktop::stop(pid);
    return peak;
}

long median(std::vector<long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const fs::path kiv = fs::canonical("/proc/self/exe").parent_path() / "kiv";
    bench_desktop::Desktop desktop;
    if (!desktop.start("bench_memory"))
        return 0;
    const fs::path root = fs::temp_directory_path() / ("kiv-bench-memory-" + std::to_string(::getpid()));
    const fs::path scenario =
        fs::temp_directory_path() / ("kiv-bench-memory-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(scenario);
        out << R"({"name": "Bench", "seed": 3, "generate": {"count": )" << kAccessPoints
            << R"(, "seed": 3, "prefix": "Bench"}})";
    }
    std::vector<long> office, big;
    for (int run = 0; run < kRuns; ++run) {
        office.push_back(settledPeak(desktop, kiv, root, ""));
        big.push_back(settledPeak(desktop, kiv, root, scenario.string()));
    }
    fs::remove_all(root);
    fs::remove(scenario);
    if (std::count(office.begin(), office.end(), 0) != 0 || std::count(big.begin(), big.end(), 0) != 0) {
        std::fprintf(stderr, "bench_memory: the program showed no window\n");
        return 1;
    }
    const long officePeak = median(office);
    const long bigPeak = median(big);
    std::printf("memory_office_peak: %ld KiB\n", officePeak);
    std::printf("memory_5000_peak: %ld KiB\n", bigPeak);
    std::printf("memory_per_access_point_5000: %.2f KiB\n",
                static_cast<double>(bigPeak - officePeak) / kAccessPoints);
    return 0;
}
