#pragma once
// A fault in a resource source, reported as "<file>:<line>: error: <message>".

#include <stdexcept>
#include <string>

class KrcError : public std::runtime_error
{
public:
    KrcError(int line, const std::string& message) : std::runtime_error(message), m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line = 0;
};
