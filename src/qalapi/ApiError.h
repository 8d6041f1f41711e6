#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qalsim {

// A library call that fails with one of the statuses of qalapi.h. Raised anywhere inside the
// library; the exported functions turn it into their return value at one place (Api.cpp).
class ApiError : public std::runtime_error
{
public:
    explicit ApiError(int32_t status, const std::string& detail = {});

    int32_t status() const { return m_status; }

private:
    int32_t m_status = 0;
};

} // namespace qalsim
