/*
 * Closes the held registry key, if any, on destruction.
 */
#include "platform/RegistryKeyCloser.h"

RegistryKeyCloser::~RegistryKeyCloser()
{
    if (m_key != nullptr) {
        RegCloseKey(m_key);
    }
}
