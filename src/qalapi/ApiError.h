#pragma once

#include "qalapi.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace qalsim {

// A library call that fails with one of the statuses of qalapi.h. Raised anywhere inside the
// library; the exported functions turn it into their return value with statusOf below.
class ApiError : public std::runtime_error
{
public:
    explicit ApiError(int32_t status, const std::string& detail = {});

    int32_t status() const { return m_status; }

private:
    int32_t m_status = 0;
};

// Runs body, which returns a status, and turns whatever it throws into the status an exported
// function returns: an ApiError its own status, a failed allocation eQALAPI_STATUS_RESOURCES,
// anything else eQALAPI_STATUS_FAILURE. No exception leaves it.
template <typename Body>
int32_t statusOf(Body&& body)
{
    try {
        return body();
    } catch (const ApiError& e) {
        return e.status();
    } catch (const std::bad_alloc&) {
        return eQALAPI_STATUS_RESOURCES;
    } catch (...) {
        return eQALAPI_STATUS_FAILURE;
    }
}

} // namespace qalsim
