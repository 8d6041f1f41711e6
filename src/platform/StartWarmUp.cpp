/*
 * Runs font set-up and the session-bus connection on a thread each; whether a thread is joinable
 * is the only record that its piece was begun.
 */
#include "StartWarmUp.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <cstdlib>

StartWarmUp::~StartWarmUp()
{
    // Destroying a std::thread that is still joinable ends the process.
    finish();
}

void StartWarmUp::beginFonts()
{
    if (!m_fonts.joinable())
        m_fonts = std::thread([] { FcInit(); });
}

void StartWarmUp::endFonts()
{
    if (m_fonts.joinable())
        m_fonts.join();
}

void StartWarmUp::beginSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (m_sessionBus.joinable() || address == nullptr || address[0] == '\0' ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_sessionBus = std::thread([] { QDBusConnection::sessionBus(); });
}

void StartWarmUp::finish()
{
    endFonts();
    if (m_sessionBus.joinable())
        m_sessionBus.join();
}
