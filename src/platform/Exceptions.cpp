/*
 * Supplies the exception classes with their texts, their display and their throw functions.
 * Exceptions are thrown as pointers, so a handler disposes of one through Delete(), which knows
 * whether the object may be freed. Text runs from description() through GetErrorMessage and
 * GetErrorMessageText to ReportError, which puts a fallback in place of an empty one.
 */
#include "platform/Exceptions.h"

#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

namespace {

// The result tells whether a text exists, not whether it fitted. A longer text is cut and still
// terminated: "Out of memory." in a buffer of 5 becomes "Out " plus the terminator. Without a
// buffer only the question is answered.
BOOL copyDescription(const char* text, char* buffer, UINT maxChars)
{
    if (!buffer || maxChars == 0)
        return text != nullptr;
    buffer[0] = '\0';
    if (!text)
        return FALSE;
    std::size_t n = std::min<std::size_t>(std::strlen(text), maxChars - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return TRUE;
}

} // namespace

void CException::Delete()
{
    // The object may be gone after this, so a caller must not touch it again.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return copyDescription(nullptr, buffer, maxChars);
}

std::string CException::GetErrorMessageText() const
{
    // Longer messages are cut to 511 characters.
    char buffer[512];
    return GetErrorMessage(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

int CException::ReportError(UINT type, UINT fallbackMessageId) const
{
    std::string text = GetErrorMessageText();
    // The string resource is loaded only when the exception has no text of its own. If that fails
    // too, the overload below supplies the last resort.
    if (text.empty() && fallbackMessageId != 0) {
        if (std::optional<std::string> s = LoadStringText(AfxGetResourceHandle(), fallbackMessageId))
            text = *s;
    }
    return ReportError(type, text);
}

int CException::ReportError(UINT type, const std::string& fallbackText) const
{
    std::string text = GetErrorMessageText();
    if (text.empty())
        text = !fallbackText.empty() ? fallbackText : std::string("No error message is available.");
    return AfxMessageBox(text.c_str(), type);
}

BOOL CSimpleException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return copyDescription(description(), buffer, maxChars);
}

const char* CMemoryException::description() const
{
    return "Out of memory.";
}
const char* CResourceException::description() const
{
    return "A required resource could not be loaded.";
}
const char* CNotSupportedException::description() const
{
    return "This operation is not supported.";
}
const char* CInvalidArgException::description() const
{
    return "An invalid argument was encountered.";
}
const char* CUserException::description() const
{
    // No text by design of the return value: ReportError then shows the caller's fallback.
    return nullptr;
}

BOOL CUserException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return copyDescription(nullptr, buffer, maxChars);
}

void AfxThrowMemoryException()
{
    // When memory is gone, even the exception object may not be allocatable: fall back to a static
    // one that Delete() leaves alone.
    static CMemoryException staticException(FALSE);
    CMemoryException* e = new (std::nothrow) CMemoryException;
    if (!e)
        throw &staticException;
    throw e;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}
void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}
void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}
void AfxThrowUserException()
{
    throw new CUserException;
}
