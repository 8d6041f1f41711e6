#pragma once
// Texts of the resource library for what the user is told, and printf-style inserts into them.
//
// A text of the resource library is data that translators edit, so its conversions are never
// handed to the C library's printf with arguments it might not match: FormatText checks each
// conversion against the argument it takes, and a conversion without a fitting argument stays in
// the text as it stands.

#include "platform/WinTypes.h"

#include <initializer_list>
#include <string>
#include <string_view>

// One argument of FormatText: a whole number, a text or a floating-point number.
class CTextArg
{
public:
    enum class Kind
    {
        Number,
        Text,
        Real
    };

    CTextArg(int value) : m_kind(Kind::Number), m_number(value) {}
    CTextArg(long value) : m_kind(Kind::Number), m_number(value) {}
    CTextArg(long long value) : m_kind(Kind::Number), m_number(value) {}
    CTextArg(unsigned value) : m_kind(Kind::Number), m_number(value) {}
    CTextArg(double value) : m_kind(Kind::Real), m_real(value) {}
    CTextArg(const char* value) : m_kind(Kind::Text), m_text(value ? value : "(null)") {}
    CTextArg(const std::string& value) : m_kind(Kind::Text), m_text(value) {}
    CTextArg(std::string_view value) : m_kind(Kind::Text), m_text(value) {}

    Kind kind() const { return m_kind; }
    long long number() const { return m_number; }
    double real() const { return m_real; }
    std::string_view text() const { return m_text; }

private:
    Kind m_kind;
    long long m_number = 0;
    double m_real = 0;
    std::string_view m_text;
};

// The text of string `id` of the resource library; a missing or empty one raises the toolkit's
// resource exception.
std::string LoadMessageText(UINT id);
// The same for a text whose absence counts as a failed system call: a missing one (an empty one
// is a text) raises vekutils::win32_error with the thread's last error.
std::string LoadSystemText(UINT id);

// `format` with its printf conversions (flags, width, precision and length modifiers allowed)
// filled from `args` in order: d, i, u, x, X, c take numbers, s texts, f, e, g reals; %% is a
// percent sign. Unused arguments are ignored.
std::string FormatText(std::string_view format, std::initializer_list<CTextArg> args);

// Shows `text` in a message box with the exclamation icon, as every input check does.
void ShowInputProblem(const std::string& text);
