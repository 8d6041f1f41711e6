/*
 * Keeps a cached answer to whether a tray host is registered and turns changes of it into
 * hostAppeared and hostGone. The constructor subscribes to the bus and then asks the watcher once.
 * After that a new watcher is asked again, a departing one clears the answer, and a host's
 * registration sets it. Without a session bus nothing is subscribed and the answer stays false.
 */
#include "StatusNotifierHostWatch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int kCallTimeoutMs = 2000;

} // namespace

StatusNotifierHostWatch& StatusNotifierHostWatch::instance()
{
    // The application owns the watch and deletes it, and the pointer is not renewed, so calls
    // belong within the application's life.
    static StatusNotifierHostWatch* watch = new StatusNotifierHostWatch(QCoreApplication::instance());
    return *watch;
}

StatusNotifierHostWatch::StatusNotifierHostWatch(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Listening starts before the first question, so that a host that comes in between is heard.
    auto* watcher = new QDBusServiceWatcher(
        kWatcherService, bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &StatusNotifierHostWatch::onWatcherRegistered);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &StatusNotifierHostWatch::onWatcherUnregistered);
    bus.connect(kWatcherService, kWatcherPath, kWatcherInterface,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
    // No signal tells of this first answer, as nobody can be connected yet; it is read through
    // hostPresent().
    m_present = askWatcher();
}

bool StatusNotifierHostWatch::askWatcher()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked only of a watcher that runs: a call to a missing one could have the bus start one.
    QDBusConnectionInterface* names = bus.interface();
    if (!bus.isConnected() || !names || !names->isServiceRegistered(kWatcherService).value())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks without running an event loop, for at most two seconds; a timeout comes back as an
    // error message and counts as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps its value in a D-Bus variant, so the boolean is unwrapped in two steps.
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

void StatusNotifierHostWatch::onWatcherRegistered()
{
    // A fresh watcher may have no host yet; then nothing is emitted, and onHostRegistered reports
    // the host when it comes.
    m_present = askWatcher();
    if (m_present)
        emit hostAppeared();
}

void StatusNotifierHostWatch::onWatcherUnregistered()
{
    m_present = false;
    emit hostGone();
}

void StatusNotifierHostWatch::onHostRegistered()
{
    // A further host beside one already known changes nothing.
    if (m_present)
        return;
    m_present = true;
    emit hostAppeared();
}
