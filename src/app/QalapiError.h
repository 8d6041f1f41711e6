#pragma once
// A non-zero status returned by the adapter library, named by the library's status table.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vekutils {

class qalapi_error : public std::runtime_error
{
public:
    // Stores the status and its name; a status other than 0 raises a copy at once, so that
    // `qalapi_error(qalOpenAdapter(...))` is the whole check of a call. Status 0 gives a silent
    // object that a chain of calls can reuse through assignment.
    explicit qalapi_error(std::int32_t status = 0);

    // Stores a further status, raising a copy when it is not 0.
    qalapi_error& operator=(std::int32_t status);
    qalapi_error(const qalapi_error&) = default;
    qalapi_error& operator=(const qalapi_error&) = default;

    std::int32_t status() const { return m_status; }
    const char* what() const noexcept override { return m_name.c_str(); }

private:
    void assign(std::int32_t status);

    std::int32_t m_status = 0;
    std::string m_name;
};

// The name of a status: one of the library's 37 status names, or "UNKNOWN" for any other value
// (negative values included, since the table is read as unsigned).
const char* QalapiStatusName(std::int32_t status);

} // namespace vekutils
