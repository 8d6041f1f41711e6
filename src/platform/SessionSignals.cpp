#include "SessionSignals.h"

#include "Dispatch.h"
#include "platform/MessageQueue.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace {

// What the signal handler may touch: plain descriptors, lock-free atomics and a semaphore.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_terminations{0};
std::atomic<bool> g_stopping{false};
sem_t g_watch;

int g_installed = 0;
int g_graceMs = 0;
struct sigaction g_previous
{};
QSocketNotifier* g_notifier = nullptr;
// On the heap and only ever joined by the destructor below: a program that never ends the
// toolkit must not meet a joinable std::thread among its static destructors.
std::thread* g_watchdog = nullptr;

// Ends the process by SIGTERM as if nobody had caught it.
void endBySignal()
{
    signal(SIGTERM, SIG_DFL);
    kill(getpid(), SIGTERM);
}

void onTerminate(int)
{
    if (g_terminations.fetch_add(1) > 0) {
        // A second request does not wait for anything.
        endBySignal();
        return;
    }
    char c = 1;
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &c, 1);
    sem_post(&g_watch);
}

// On the user-interface thread: the messages of the session's end, then the end.
void endSession()
{
    char buffer[16];
    while (read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    QtCallbackScope scope;
    atQtBoundary([] {
        CWnd* main = AfxGetMainWnd();
        HWND hwnd = main ? main->m_hWnd : nullptr;
        if (hwnd && IsWindow(hwnd)) {
            SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0);
            if (IsWindow(hwnd))
                SendMessage(hwnd, WM_ENDSESSION, TRUE, 0);
        }
    });
    endBySignal();
}

void watch()
{
    while (sem_wait(&g_watch) != 0) {
    }
    if (g_stopping)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(g_graceMs));
    if (!g_stopping)
        endBySignal();
}

} // namespace

TerminationAsSessionEnd::TerminationAsSessionEnd(int graceMs)
{
    if (g_installed++ > 0)
        return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    sem_init(&g_watch, 0, 0);
    g_graceMs = graceMs;
    g_terminations = 0;
    g_stopping = false;
    g_watchdog = new std::thread(&watch);
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] { endSession(); });
    struct sigaction action
    {};
    action.sa_handler = &onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &g_previous);
}

TerminationAsSessionEnd::~TerminationAsSessionEnd()
{
    if (--g_installed > 0 || g_pipe[0] < 0)
        return;
    sigaction(SIGTERM, &g_previous, nullptr);
    delete g_notifier;
    g_notifier = nullptr;
    g_stopping = true;
    sem_post(&g_watch);
    g_watchdog->join();
    delete g_watchdog;
    g_watchdog = nullptr;
    sem_destroy(&g_watch);
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
