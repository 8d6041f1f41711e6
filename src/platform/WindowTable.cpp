#include "WindowTable.h"

#include "OsErrors.h"
#include "WindowClass.h"
#include "WindowRecord.h"
#include "platform/LastError.h"
#include "platform/Window.h"

#include <QApplication>
#include <QThread>
#include <QVariant>
#include <clocale>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char* const kHandleProperty = "kivHwnd";

// Set once the thread's index (t_ownWindows) has gone with the thread's end: no new one is made.
thread_local bool t_ownWindowsGone = false;
struct OwnWindowsKeeper
{
    bool armed = false;
    ~OwnWindowsKeeper()
    {
        delete t_ownWindows;
        t_ownWindows = nullptr;
        t_ownWindowsGone = true;
    }
};
thread_local OwnWindowsKeeper t_ownWindowsKeeper;

int g_argc = 1;
char g_arg0[] = "kiv";
char* g_argv[] = {g_arg0, nullptr};

} // namespace

WindowTable& windowTable()
{
    static WindowTable* table = new WindowTable; // outlives every static object that holds windows
    return *table;
}

HWND addWindow(const std::shared_ptr<WindowRecord>& record)
{
    const HWND hwnd = windowTable().add(record);
    record->hwnd = hwnd;
    if (!t_ownWindows && !t_ownWindowsGone) {
        t_ownWindowsKeeper.armed = true; // its destructor runs at the thread's end from now on
        t_ownWindows = new OwnWindows;
    }
    if (t_ownWindows) {
        const std::size_t slot = WindowTable::slotIndex(hwnd);
        if (slot >= t_ownWindows->size())
            t_ownWindows->resize(slot + 1);
        (*t_ownWindows)[slot] = record;
    }
    return hwnd;
}

void removeWindow(HWND hwnd)
{
    if (t_ownWindows) {
        const std::size_t slot = WindowTable::slotIndex(hwnd);
        if (slot < t_ownWindows->size() && (*t_ownWindows)[slot] && (*t_ownWindows)[slot]->hwnd == hwnd)
            (*t_ownWindows)[slot].reset();
    }
    windowTable().remove(hwnd);
}

std::shared_ptr<WindowRecord> findWindow(HWND hwnd, bool setError)
{
    if (const std::shared_ptr<WindowRecord>* entry = ownWindowEntry(hwnd))
        return *entry;
    std::shared_ptr<WindowRecord> record = hwnd ? windowTable().find(hwnd) : nullptr;
    if (!record && setError)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record;
}

std::shared_ptr<WindowRecord> findOwnWindow(HWND hwnd)
{
    if (const std::shared_ptr<WindowRecord>* entry = ownWindowEntry(hwnd))
        return *entry;
    // Another thread's window, or none at all.
    SetLastError(findWindow(hwnd, false) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

bool isGuiThread()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    // Before the application exists, only the process's main thread may become its thread.
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

bool ensureApplication()
{
    if (QCoreApplication::instance() || !isGuiThread())
        return isGuiThread();
    // Widgets need a QApplication; code that creates windows before AfxWinInit (tests, tools)
    // gets one made on demand. It is never destroyed: Qt must not be torn down by static
    // destructors.
    auto* app = new QApplication(g_argc, g_argv);
    app->setQuitOnLastWindowClosed(false);
    std::setlocale(LC_NUMERIC, "C"); // as AfxWinInit does: printf keeps the decimal point
    return true;
}

HWND ownHandleOfWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    QVariant v = widget->property(kHandleProperty);
    return v.isValid() ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v.toULongLong())) : nullptr;
}

void setHandleOfWidget(QWidget* widget, HWND hwnd)
{
    widget->setProperty(kHandleProperty,
                        QVariant::fromValue<qulonglong>(reinterpret_cast<std::uintptr_t>(hwnd)));
}

HWND handleFromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        HWND hwnd = ownHandleOfWidget(w);
        if (hwnd && findWindow(hwnd, false))
            return hwnd;
    }
    return nullptr;
}

QWidget* widgetFromHandle(HWND hwnd)
{
    std::shared_ptr<WindowRecord> record = findWindow(hwnd, false);
    return record ? record->widget.data() : nullptr;
}

HWND adoptWidget(QWidget* widget, HWND parent)
{
    if (!widget) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (HWND existing = ownHandleOfWidget(widget); existing && findWindow(existing, false))
        return existing;
    return adoptWidgetAs(widget, parent, "KivWidget");
}

// Sanitizer builds: fontconfig, which Qt uses to find fonts, keeps its configuration for the life
// of the process and never frees it; that is no leak of ours. The leak checker asks for this
// function (it exists only as a weak default in the sanitizer runtime), and this file is part of
// every program that has windows.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
