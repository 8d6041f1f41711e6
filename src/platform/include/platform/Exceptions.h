#pragma once
// The toolkit's exception family. These are thrown BY POINTER, as the toolkit always has:
//
//     throw new CResourceException;           // or AfxThrowResourceException()
//     ...
//     catch (CException* e) { e->ReportError(); e->Delete(); }
//
// The catcher owns the object and ends its life with Delete(), never with delete: objects made
// with auto-delete off (the static out-of-memory object, objects on the stack) survive Delete().
// A toolkit exception that leaves a window procedure is caught by the toolkit's own wrapper and
// handed to the application object's ProcessWndProcException (WinApp.h), which reports it.

#include "platform/Object.h"

#include <string>

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}

    // Ends the exception's life: deletes it when it was made with auto-delete on.
    void Delete();

    // Copies the exception's description into `buffer` (zero-terminated, cut to maxChars - 1) and
    // returns TRUE; FALSE with an empty buffer when the exception has no description of its own.
    // `helpContext`, when given, receives 0.
    virtual BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const;

    // The description as a string; empty when there is none.
    std::string GetErrorMessageText() const;

    // Shows the description in a message box of style `type` (MB_ flags), captioned with the
    // application name. Without a description the box shows `fallbackText`, or string
    // `fallbackMessageId` of the current resource module, or a generic text. Returns the answer.
    int ReportError(UINT type = 0 /* MB_OK */, UINT fallbackMessageId = 0) const;
    int ReportError(UINT type, const std::string& fallbackText) const;

protected:
    ~CException() override = default; // Delete() ends heap exceptions

    BOOL m_bAutoDelete = TRUE;
};

// A toolkit exception with a fixed description.
class CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
    BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

protected:
    virtual const char* description() const = 0;
};

// An allocation failed. Reported with the exclamation icon, system-modal.
class CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL autoDelete = TRUE) : CSimpleException(autoDelete) {}

protected:
    const char* description() const override;
};

// A resource (string, template, menu, icon, bitmap) could not be loaded.
class CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    explicit CResourceException(BOOL autoDelete = TRUE) : CSimpleException(autoDelete) {}

protected:
    const char* description() const override;
};

// An operation that this toolkit does not offer.
class CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    explicit CNotSupportedException(BOOL autoDelete = TRUE) : CSimpleException(autoDelete) {}

protected:
    const char* description() const override;
};

// An invalid argument reached the toolkit.
class CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    explicit CInvalidArgException(BOOL autoDelete = TRUE) : CSimpleException(autoDelete) {}

protected:
    const char* description() const override;
};

// The user has already been told (a message box of a failed data exchange, an input check):
// the current operation just stops. Never reported.
class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    explicit CUserException(BOOL autoDelete = TRUE) : CSimpleException(autoDelete) {}
    BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

protected:
    const char* description() const override;
};

// Each throws a new heap exception of its kind. The memory one throws a static object when even
// that allocation fails.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
