#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace qalsim {

// A scenario that cannot be used. what() reads "<source>: line L, column C: <fault>", or
// "<source>: <fault>" when the fault has no place (a file that cannot be read).
class ScenarioError : public std::runtime_error
{
public:
    ScenarioError(const std::string& source, size_t line, size_t column, const std::string& fault);

    const std::string& source() const { return m_source; }
    size_t line() const { return m_line; }
    size_t column() const { return m_column; }
    const std::string& fault() const { return m_fault; }

private:
    std::string m_source;
    size_t m_line = 0;
    size_t m_column = 0;
    std::string m_fault;
};

} // namespace qalsim
