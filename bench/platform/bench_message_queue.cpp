// How fast messages travel: posted from other threads and delivered on the owner, sent across
// threads, and dispatched through a message map. Prints "name: value unit" lines.

#include "platform/MessageQueue.h"
#include "platform/Wnd.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_BENCH = WM_USER + 1;
// Counts both the posted and the cross-thread messages and is not reset between them, so only the
// first measurement can wait for its total.
std::atomic<long> g_received{0};

LRESULT countingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BENCH) {
        ++g_received;
        return static_cast<LRESULT>(wParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class CBenchWnd : public CWnd
{
public:
    long handled = 0;
    LRESULT OnBench(WPARAM, LPARAM)
    {
        ++handled;
        return 0;
    }
    void OnCommand5() { ++handled; }
    DECLARE_MESSAGE_MAP()
};

// Commands 1 to 3 are never sent here; they stand ahead of the two entries the dispatch loop uses,
// command 5 and WM_BENCH.
BEGIN_MESSAGE_MAP(CBenchWnd, CWnd)
ON_COMMAND(1, OnCommand5)
ON_COMMAND(2, OnCommand5)
ON_COMMAND(3, OnCommand5)
ON_COMMAND(5, OnCommand5)
ON_MESSAGE(WM_BENCH, OnBench)
END_MESSAGE_MAP()

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = &countingProc;
    wc.lpszClassName = "BenchWindow";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "BenchWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

    // Posted from four threads while the owner delivers.
    constexpr int kThreads = 4;
    constexpr long kPerThread = 250000;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&] {
            for (long i = 0; i < kPerThread; ++i)
                PostMessage(hwnd, WM_BENCH, 0, i);
        });
    // The owner pumps while the senders still run, and leaves only when all 4 * 250000 = 1000000
    // posts have been counted. The time therefore covers delivery as well as posting.
    while (g_received < kThreads * kPerThread)
        AfxPumpMessages();
    for (auto& s : senders)
        s.join();
    double posted = seconds(start);
    std::printf("post_from_4_threads: %.0f messages/s\n", kThreads * kPerThread / posted);

    // Sent from another thread: each waits for the owner's answer.
    constexpr long kSends = 20000;
    std::atomic<bool> done{false};
    start = std::chrono::steady_clock::now();
    std::thread sender([&] {
        for (long i = 0; i < kSends; ++i)
            SendMessage(hwnd, WM_BENCH, 1, 0);
        done = true;
    });
    // SendMessage blocks the sender until this thread answers, so the pumping must come before the
    // join; joining first would leave both threads waiting for each other.
    while (!done)
        AfxPumpMessages();
    sender.join();
    double sent = seconds(start);
    std::printf("send_across_threads_round_trip: %.2f us\n", sent * 1e6 / kSends);

    // Dispatch through a message map on the owner thread.
    CBenchWnd wnd;
    wnd.CreateEx(0, "KivWidget", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    constexpr long kDispatches = 2000000;
    start = std::chrono::steady_clock::now();
    for (long i = 0; i < kDispatches; ++i) {
        // Sent from the thread that created the window, so the loop needs no pumping between
        // messages.
        wnd.SendMessage(WM_BENCH);
        wnd.SendMessage(WM_COMMAND, 5);
    }
    double mapped = seconds(start);
    // Each pass sends two messages, hence the factor 2.0: 0.4 s for 2000000 passes gives 0.4e9 /
    // 4000000 = 100 ns per message.
    std::printf("message_map_dispatch: %.1f ns/message\n", mapped * 1e9 / (2.0 * kDispatches));
    // Divides two rates in messages per second, so above 1 means dispatch is faster: 4000000 in
    // 0.4 s against 1000000 posts in 0.5 s gives 5.00.
    std::printf("message_map_vs_post_ratio: %.2f x\n",
                (kThreads * kPerThread / posted) > 0
                    ? (2.0 * kDispatches / mapped) / (kThreads * kPerThread / posted)
                    : 0.0);
    DestroyWindow(hwnd);
    return 0;
}
