#pragma once
// What the program says when it ends on a failure. The error texts are never shown to the user,
// so without this a fatal exit would go without a word: one line on standard error names the
// failure's kind, its code where it has one, its text, and the exit code.

#include <exception>
#include <string>

class CException;

// "kiv_error 2012: While handling ...", "qalapi_error 2: eQALAPI_STATUS_NO_ADAPTER",
// "win32_error 5: Access was denied.", "CResourceException: A required resource could not be
// loaded.", or the standard exception's type and text ("std::bad_alloc: bad allocation").
std::string DescribeFailure(const std::exception& e);
std::string DescribeFailure(const CException& e);

// "kiv: <description> (exit code N)" and a line break: one line, whatever breaks the text held.
std::string FatalExitLine(const std::string& description, int exitCode);

// Write that line to standard error in one write. Nothing escapes them: short of memory, a
// fixed line stands in.
void ReportFatalExit(const std::string& description, int exitCode) noexcept;
void ReportFatalExit(const std::exception& e, int exitCode) noexcept;
void ReportFatalExit(const CException& e, int exitCode) noexcept;
