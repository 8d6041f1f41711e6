/*
 * Composes the text of a kiv_error while it is constructed: loadTemplate finds the template, and
 * FormatMessage fills in the variadic inserts. The message number is stored first, so it remains
 * available when no text can be made.
 */
#include "app/KivError.h"

#include "platform/FormatMessage.h"
#include "platform/Resources.h"

#include <cstdarg>

namespace {

// Message templates are read with the same 512-character limit as the toolkit's string loads.
constexpr int kMaxTemplate = 512;

std::string loadTemplate(UINT messageId)
{
    char buffer[kMaxTemplate + 1];
    // A result of 0 covers both a missing and an empty string, so either one leads on to the
    // application module.
    if (LoadString(AfxGetResourceHandle(), messageId, buffer, sizeof buffer) > 0 ||
        LoadString(AfxGetInstanceHandle(), messageId, buffer, sizeof buffer) > 0) {
        return buffer;
    }
    return {};
}

} // namespace

kiv_error::kiv_error(UINT messageId, ...) : std::domain_error(""), m_nMessageId(messageId)
{
    const std::string templ = loadTemplate(messageId);
    if (templ.empty()) {
        return;
    }
    va_list inserts;
    va_start(inserts, messageId);
    char* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to its own buffer, hence the address and
    // the cast; LocalFree releases it after the copy.
    const DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                       templ.c_str(), 0, 0, reinterpret_cast<char*>(&buffer), 0, &inserts);
    va_end(inserts);
    if (length != 0 && buffer != nullptr) {
        m_text.assign(buffer, length);
    }
    LocalFree(buffer);
}
