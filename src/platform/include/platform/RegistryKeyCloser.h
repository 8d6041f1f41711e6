#pragma once
// Holds a key of the settings store (platform/Registry.h) and closes it when it goes out of
// scope; an error from closing is of no interest there. Pass out() where a call returns the key
// and get() where one takes it.

#include "platform/Registry.h"

class RegistryKeyCloser
{
public:
    RegistryKeyCloser() = default;
    ~RegistryKeyCloser();
    RegistryKeyCloser(const RegistryKeyCloser&) = delete;
    RegistryKeyCloser& operator=(const RegistryKeyCloser&) = delete;

    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};
