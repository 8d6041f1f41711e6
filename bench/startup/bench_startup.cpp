// bench_startup: how long the program takes from its start until its first window is on the
// screen, and how much memory it takes at most on the way, beside the same figures for a Qt
// dialog with one label started the same way (startup_empty_qt_dialog), the floor.
//
// Both run on a private X server (Xvfb) with a session bus and a tray host (trayer) that this
// program starts, with
// every folder the program keeps things in a fresh one, on the simulated adapter's default
// scenario. "On the screen" is the X server's MapNotify for a top-level window of the started
// process (its _NET_WM_PID): for Kiv with a fresh home, whose first start shows its window, the
// main window (the tray host takes the icon's window into its own, so that one never maps as a
// top-level window). The peak memory
// is the process's maximum resident set, read when it is ended half a second later. Each figure
// is the median of several starts.
//
// Kiv's start-up includes the pause of 150 ms that it makes after opening the adapter, before it
// shows anything; the comparison with the floor leaves that pause out:
//   startup_to_window                  Kiv, as measured
//   startup_to_window_without_pause    the same less the 150 ms pause
//   floor_to_window                    the floor
//   startup_time_ratio                 without the pause, over the floor: the median of the ratios
//                                      of the starts of one round (the two take turns)
//   startup_peak_memory, floor_peak_memory, and the difference startup_memory_over_floor
//
// Prints `name: value unit` lines; without Xvfb or trayer it says so on standard error and
// prints nothing.

#include "../support/BenchDesktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using bench_desktop::Clock;

namespace {

constexpr int kRuns = 15;
constexpr double kOpeningPauseMs = 150;

struct Start
{
    double milliseconds = 0;
    long peakKiB = 0;
};

// Starts `program`, waits for its window, lets it settle, ends it.
std::optional<Start> measure(bench_desktop::Watcher& watcher, const std::string& program,
                             const std::vector<std::string>& environment)
{
    watcher.drain();
    const Clock::time_point started = Clock::now();
    const pid_t pid = bench_desktop::launch({program}, environment);
    const auto shown = watcher.waitForWindowOf(pid, std::chrono::seconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long peak = bench_desktop::stop(pid);
    if (!shown)
        return std::nullopt;
    return Start{std::chrono::duration<double, std::milli>(shown->when - started).count(), peak};
}

template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    bench_desktop::Desktop desktop;
    if (!desktop.start("bench_startup"))
        return 0;
    const fs::path root = fs::temp_directory_path() / ("kiv-bench-startup-" + std::to_string(::getpid()));

    struct Program
    {
        fs::path path;
        std::vector<Start> starts;
    };
    Program programs[] = {{folder / "kiv", {}}, {folder / "startup_empty_qt_dialog", {}}};
    // Alternate the two, so that a slow moment of the machine falls on both alike.
    for (int run = 0; run < kRuns; ++run) {
        for (Program& p : programs) {
            const auto start = measure(desktop.watcher(), p.path.string(), desktop.freshEnvironment(root));
            if (!start) {
                std::fprintf(stderr, "bench_startup: %s showed no window\n", p.path.c_str());
                fs::remove_all(root);
                return 1;
            }
            p.starts.push_back(*start);
        }
    }
    fs::remove_all(root);

    auto times = [](const Program& p) {
        std::vector<double> v;
        for (const Start& s : p.starts)
            v.push_back(s.milliseconds);
        return median(v);
    };
    auto peaks = [](const Program& p) {
        std::vector<long> v;
        for (const Start& s : p.starts)
            v.push_back(s.peakKiB);
        return median(v);
    };
    const double kivTime = times(programs[0]);
    const double floorTime = times(programs[1]);
    // The ratio of each pair of starts, made moments apart, so that a slow spell of the machine
    // falls on both sides of it; then their median.
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        ratios.push_back((programs[0].starts[run].milliseconds - kOpeningPauseMs) /
                         programs[1].starts[run].milliseconds);
    }
    const long kivPeak = peaks(programs[0]);
    const long floorPeak = peaks(programs[1]);
    std::printf("startup_to_window: %.0f ms\n", kivTime);
    std::printf("startup_to_window_without_pause: %.0f ms\n", kivTime - kOpeningPauseMs);
    std::printf("floor_to_window: %.0f ms\n", floorTime);
    std::printf("startup_time_ratio: %.2f x\n", median(ratios));
    std::printf("startup_peak_memory: %ld KiB\n", kivPeak);
    std::printf("floor_peak_memory: %ld KiB\n", floorPeak);
    std::printf("startup_memory_over_floor: %.1f MiB\n", static_cast<double>(kivPeak - floorPeak) / 1024.0);
    return 0;
}
