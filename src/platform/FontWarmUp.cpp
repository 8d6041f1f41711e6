#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontWarmUp::FontWarmUp()
{
    // Without a thread (the process may have none to spare) the configuration is read the
    // ordinary way, when it is first needed.
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontWarmUp::~FontWarmUp()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
