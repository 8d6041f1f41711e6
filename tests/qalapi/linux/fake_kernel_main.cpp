// qalapi_fake_kernel FIXTURES FOLDER: the stand-in kernel of FakeKernel.h as a program of its own,
// for running the whole program on the Linux backend without wireless hardware
// (QALAPI_LINUX_KERNEL=FOLDER). Like a kernel whose scans NetworkManager runs, it announces new
// scan results every two seconds. It ends on SIGTERM or SIGINT.

#include "FakeKernel.h"

#include <csignal>
#include <cstdio>
#include <thread>

namespace {
volatile std::sig_atomic_t g_stop = 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: qalapi_fake_kernel FIXTURES FOLDER\n", stderr);
        return 2;
    }
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    qaltest::FakeKernel kernel(argv[1], true, argv[2]);
    for (int tick = 0; !g_stop; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (tick % 20 == 19)
            kernel.emit("event-new-scan-results");
    }
    return 0;
}
