/*
 * Reduces a failure to one line on standard error. DescribeFailure picks the wording by the
 * object's dynamic type, and FatalExitLine flattens the text and adds the exit code. The
 * ReportFatalExit overloads hand report a callable instead of a finished text, so that describing,
 * copying and joining, which can all run out of memory, happen inside its try block and cannot
 * break their noexcept promise.
 */
#include "app/FatalExit.h"

#include "app/KivError.h"
#include "app/QalapiError.h"
#include "app/Win32Error.h"
#include "platform/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace {

std::string typeName(const std::type_info& type)
{
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence the deleter; when it fails, the mangled name
    // is used.
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

} // namespace

std::string DescribeFailure(const std::exception& e)
{
    // None of these three classes derives from another, so the order of the casts is free; only
    // the typeid fallback has to stay last.
    if (const auto* kiv = dynamic_cast<const kiv_error*>(&e)) {
        return "kiv_error " + std::to_string(kiv->messageId()) + ": " + kiv->what();
    }
    if (const auto* qalapi = dynamic_cast<const vekutils::qalapi_error*>(&e)) {
        return "qalapi_error " + std::to_string(qalapi->status()) + ": " + qalapi->what();
    }
    if (const auto* win32 = dynamic_cast<const vekutils::win32_error*>(&e)) {
        return "win32_error " + std::to_string(win32->code()) + ": " + win32->what();
    }
    return typeName(typeid(e)) + ": " + e.what();
}

std::string DescribeFailure(const CException& e)
{
    const std::string text = e.GetErrorMessageText();
    return std::string(e.GetRuntimeClass()->m_lpszClassName) + ": " +
           (text.empty() ? "(no description)" : text);
}

std::string FatalExitLine(const std::string& description, int exitCode)
{
    std::string text = description;
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    // Each break became one blank, so "Access was denied." followed by CR LF now ends in two
    // blanks, which would otherwise stand before "(exit code".
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return "kiv: " + text + " (exit code " + std::to_string(exitCode) + ")\n";
}

namespace {

void writeLine(const std::string& line) noexcept
{
    // One write, so that the line is not torn by other output.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

template <typename Describe>
void report(Describe describe, int exitCode) noexcept
{
    try {
        writeLine(FatalExitLine(describe(), exitCode));
    } catch (...) {
        // A static array needs no allocation; the size leaves out the terminating null.
        static const char kShort[] = "kiv: ended on a failure that could not be described\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kShort, sizeof kShort - 1);
    }
}

} // namespace

void ReportFatalExit(const std::string& description, int exitCode) noexcept
{
    report([&] { return description; }, exitCode);
}

void ReportFatalExit(const std::exception& e, int exitCode) noexcept
{
    report([&] { return DescribeFailure(e); }, exitCode);
}

void ReportFatalExit(const CException& e, int exitCode) noexcept
{
    report([&] { return DescribeFailure(e); }, exitCode);
}
