#include "BackendChoice.h"

#include "SimBackend.h"
#include "linux/LinuxBackend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qalsim {

namespace {

std::mutex g_choiceMutex;
// Set once, under the mutex, and never changed again: read without the lock once it is set,
// since every library call asks.
std::atomic<Backend*> g_chosen{nullptr};

SimBackend& simBackend()
{
    static SimBackend backend;
    return backend;
}

Backend& choose(const std::string& name)
{
    if (name == "linux")
        return qallinux::LinuxBackend::instance();
    return simBackend();
}

} // namespace

std::string automaticBackendName()
{
    const char* wanted = std::getenv("QALAPI_BACKEND");
    const std::string value = wanted ? wanted : "";
    if (value == "sim" || value == "linux")
        return value;
    if (!value.empty()) {
        std::fprintf(stderr,
                     "qalapi: QALAPI_BACKEND=%s is neither sim nor linux; the simulated adapter runs\n",
                     value.c_str());
        return "sim";
    }
    return qallinux::wirelessStationPresent(qallinux::Environment::fromProcess()) ? "linux" : "sim";
}

Backend& activeBackend()
{
    if (Backend* chosen = g_chosen.load(std::memory_order_acquire))
        return *chosen;
    std::lock_guard lock(g_choiceMutex);
    if (!g_chosen.load(std::memory_order_relaxed))
        g_chosen.store(&choose(automaticBackendName()), std::memory_order_release);
    return *g_chosen.load(std::memory_order_relaxed);
}

bool linuxBackendActive()
{
    return &activeBackend() != &simBackend();
}

bool claimSimulator()
{
    {
        std::lock_guard lock(g_choiceMutex);
        if (!g_chosen.load(std::memory_order_relaxed))
            g_chosen.store(&simBackend(), std::memory_order_release);
    }
    return !linuxBackendActive();
}

} // namespace qalsim
