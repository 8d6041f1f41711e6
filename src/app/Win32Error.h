#pragma once
// A failed operating-system call, described by the system's English text for its error code.

#include "platform/WinTypes.h"

#include <stdexcept>
#include <string>

namespace vekutils {

class win32_error : public std::runtime_error
{
public:
    // The code -1 stands for the calling thread's last error, read at once. For any code other
    // than 0 and -1 the constructor raises a copy of the object; with 0 or -1 it returns, and the
    // caller decides whether to raise. That lets registry-style calls pass their result straight
    // in (`win32_error(RegOpenKeyEx(...))`) while calls that report failure through a zero
    // result raise `win32_error(-1)` themselves.
    explicit win32_error(long code);

    // The check for calls that return a BOOL: raises, with the last error's text, when the
    // result is zero.
    static void check(BOOL result);

    const char* what() const noexcept override { return m_text.c_str(); }
    // The code the text describes (-1 resolved to the last error), so that a fatal exit can
    // name it.
    DWORD code() const { return m_code; }

private:
    std::string m_text;
    DWORD m_code = 0;
};

// The text for an error code: the system's English message, line break included, or
// "Unknown windows error 0x" and the code in eight blank-padded hexadecimal positions.
std::string win32ErrorText(DWORD code);

} // namespace vekutils
