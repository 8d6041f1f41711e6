/*
 * Builds the message of a scenario fault and keeps its parts for separate reading.
 */
#include "ScenarioError.h"

namespace qalsim {

namespace {

std::string compose(const std::string& source, size_t line, size_t column, const std::string& fault)
{
    if (line == 0)
        return source + ": " + fault;
    return source + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + fault;
}

} // namespace

ScenarioError::ScenarioError(const std::string& source, size_t line, size_t column, const std::string& fault)
    : std::runtime_error(compose(source, line, column, fault)), m_source(source), m_line(line),
      m_column(column), m_fault(fault)
{}

} // namespace qalsim
