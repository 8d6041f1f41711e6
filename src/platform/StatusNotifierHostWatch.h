#pragma once
// The desktop's StatusNotifierItem host, watched on the session bus. Where Qt's tray icon is a
// StatusNotifierItem (every platform but X11), Qt asks once, when the first icon is made, whether
// a host is there, and keeps that answer for the life of the process: an icon made before the
// host starts never appears. So the platform asks the StatusNotifierWatcher itself, makes Qt's
// icons only once a host is there, and makes them anew whenever a host comes (a tray that starts
// after the program, or a watcher that restarts).

#include <QObject>

class StatusNotifierHostWatch : public QObject
{
    Q_OBJECT

public:
    // The one watch, made on first use (on the user-interface thread, with the application).
    static StatusNotifierHostWatch& instance();

    // Whether a watcher runs and a host has registered with it, as last heard.
    bool hostPresent() const { return m_present; }

signals:
    // A host is there where there was none, or a new watcher came up with one.
    void hostAppeared();
    // The watcher left the bus: icons no longer show until a host comes again.
    void hostGone();

private slots:
    void onWatcherRegistered();
    void onWatcherUnregistered();
    void onHostRegistered();

private:
    explicit StatusNotifierHostWatch(QObject* parent);
    // Asks the watcher whether a host has registered; false without a bus or a watcher.
    static bool askWatcher();

    bool m_present = false;
};
