#pragma once
// A failure that Kiv describes with one of its own message texts.

#include "platform/WinTypes.h"

#include <stdexcept>
#include <string>

class kiv_error : public std::domain_error
{
public:
    // Composes the text from message `messageId` and the inserts that follow (C strings for
    // %n!s!, ints for %n!d!). The template comes from the current resource module and, when that
    // has no such message, from the application module; a message found in neither gives an
    // empty text. The constructor does not raise: the caller throws the object.
    explicit kiv_error(UINT messageId, ...);

    const char* what() const noexcept override { return m_text.c_str(); }
    // The message the text was composed from, so that a fatal exit can name it.
    UINT messageId() const { return m_nMessageId; }

private:
    std::string m_text;
    UINT m_nMessageId = 0;
};
