#pragma once

#include "Backend.h"

#include <string>

namespace qalsim {

// The backend of this process, chosen once, on first use: QALAPI_BACKEND=sim or linux, or, when
// it is unset or empty, linux where the machine has a wireless station interface and the
// simulator elsewhere. An unknown value chooses the simulator and says so on standard error.
Backend& activeBackend();

// True when the chosen backend is the machine's own wireless interface. Chooses, if needed.
bool linuxBackendActive();

// For the test control of qalapi_sim.h: chooses the simulator when nothing has been chosen yet
// and answers whether the simulator is the backend.
bool claimSimulator();

// The choice QALAPI_BACKEND and the machine would make, without choosing: "sim" or "linux".
std::string automaticBackendName();

} // namespace qalsim
