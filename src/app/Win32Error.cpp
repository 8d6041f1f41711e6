/*
 * Turns system error codes into text and exceptions. The win32_error constructor resolves the
 * code, gets its text from win32ErrorText and then decides by the code it was passed, not the
 * resolved one, whether to raise; check builds on its -1 case.
 */
#include "app/Win32Error.h"

#include "platform/FormatMessage.h"
#include "platform/LastError.h"

#include <cstdio>

namespace vekutils {

std::string win32ErrorText(DWORD code)
{
    char* buffer = nullptr;
    const DWORD length = FormatMessage(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&buffer), 0, nullptr);
    if (length != 0 && buffer != nullptr) {
        std::string text(buffer, length);
        LocalFree(buffer);
        return text;
    }
    char fallback[48];
    // For code 0x57 this gives "0x", six blanks and "57".
    std::snprintf(fallback, sizeof fallback, "Unknown windows error 0x%8x", static_cast<unsigned>(code));
    return fallback;
}

win32_error::win32_error(long code) : std::runtime_error("")
{
    // Must come before the text lookup, whose system calls may change the last error.
    const DWORD resolved = code == -1 ? GetLastError() : static_cast<DWORD>(code);
    m_code = resolved;
    m_text = win32ErrorText(resolved);
    if (code != 0 && code != -1) {
        // Throws through the copy constructor, so this constructor is not entered again.
        throw win32_error(*this);
    }
}

void win32_error::check(BOOL result)
{
    if (result == FALSE) {
        throw win32_error(-1);
    }
}

} // namespace vekutils
