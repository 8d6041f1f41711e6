// bench_idle: how often the whole program wakes up while nothing happens, its window hidden and
// shown. Kiv runs on its default scenario on a private desktop (BenchDesktop.h); it starts with
// its window shown, which is closed (as by its close box) and after a minute shown again with
// `kivctl show`. Each phase lets the program settle for a few seconds and then counts, over 60 s,
// the times any of its threads went to sleep (voluntary context switches, thread by thread): each
// is a wake-up afterwards. The specified timers alone wake it every 10, 30 and 45 seconds.
//
// Prints idle_hidden_wakeups and idle_shown_wakeups, per second; without Xvfb or trayer it says
// so on standard error and prints nothing.

#include "../support/BenchDesktop.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kSettle = 3s;
constexpr auto kSpan = 60s;

// Wake-ups per second of `pid` over the span.
double wakeUpsPerSecond(pid_t pid)
{
    std::this_thread::sleep_for(kSettle);
    bench_desktop::WakeUpCounter counter(pid);
    const auto end = bench_desktop::Clock::now() + kSpan;
    while (bench_desktop::Clock::now() < end) {
        std::this_thread::sleep_for(250ms);
        counter.sample();
    }
    return static_cast<double>(counter.total()) / std::chrono::duration<double>(kSpan).count();
}

} // namespace

int main()
{
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    bench_desktop::Desktop desktop;
    if (!desktop.start("bench_idle"))
        return 0;
    const fs::path root = fs::temp_directory_path() / ("kiv-bench-idle-" + std::to_string(::getpid()));
    const std::vector<std::string> environment = desktop.freshEnvironment(root);

    const pid_t kiv = bench_desktop::launch({(folder / "kiv").string()}, environment);
    const auto shown = desktop.watcher().waitForWindowOf(kiv, 20s);
    if (!shown || !desktop.watcher().closeAndWaitForUnmap(shown->window, 10s)) {
        std::fprintf(stderr, "bench_idle: the main window did not show and hide\n");
        bench_desktop::stop(kiv);
        fs::remove_all(root);
        return 1;
    }
    const double hidden = wakeUpsPerSecond(kiv);

    const pid_t show = bench_desktop::launch({(folder / "kivctl").string(), "show"}, environment);
    const auto again = desktop.watcher().waitForWindowOf(kiv, 20s);
    ::waitpid(show, nullptr, 0);
    if (!again) {
        std::fprintf(stderr, "bench_idle: the main window did not show again\n");
        bench_desktop::stop(kiv);
        fs::remove_all(root);
        return 1;
    }
    const double visible = wakeUpsPerSecond(kiv);
    bench_desktop::stop(kiv);
    fs::remove_all(root);

    std::printf("idle_hidden_wakeups: %.2f /s\n", hidden);
    std::printf("idle_shown_wakeups: %.2f /s\n", visible);
    return 0;
}
