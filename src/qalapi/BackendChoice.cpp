#include "BackendChoice.h"

#include "SimBackend.h"
#include "linux/LinuxBackend.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qalsim {

namespace {

std::mutex g_choiceMutex;
Backend* g_chosen = nullptr;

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
    std::lock_guard lock(g_choiceMutex);
    if (!g_chosen)
        g_chosen = &choose(automaticBackendName());
    return *g_chosen;
}

bool linuxBackendActive()
{
    return &activeBackend() != &simBackend();
}

bool claimSimulator()
{
    {
        std::lock_guard lock(g_choiceMutex);
        if (!g_chosen)
            g_chosen = &simBackend();
    }
    return !linuxBackendActive();
}

} // namespace qalsim
