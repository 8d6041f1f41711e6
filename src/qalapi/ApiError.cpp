/*
 * Builds the exception's message: the given detail or, without one, the status number.
 */
#include "ApiError.h"

namespace qalsim {

ApiError::ApiError(int32_t status, const std::string& detail)
    : std::runtime_error(detail.empty() ? "adapter library status " + std::to_string(status) : detail),
      m_status(status)
{}

} // namespace qalsim
