// The one line on standard error with which every fatal exit says what ended it.

#include "app/FatalExit.h"
#include "app/KivError.h"
#include "app/QalapiError.h"
#include "app/Win32Error.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The description of what `raise` throws, as the process entry would write it.
std::string describeThrown(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (CException* e) {
        // Toolkit exceptions are thrown as pointers and have to be deleted by whoever catches
        // them, so the text is copied out before the object goes.
        const std::string text = DescribeFailure(*e);
        e->Delete();
        return text;
    } catch (const std::exception& e) {
        // Caught by reference, which keeps the thrown type, so the description can still name
        // std::runtime_error or kiv_error.
        return DescribeFailure(e);
    }
    // Reached when nothing was raised; the sentence then turns up in the compared line and shows
    // why the case failed.
    return "nothing was thrown";
}

TEST(FatalExit, EachKindOfFailureIsNamedWithItsCodeAndText)
{
    struct Case
    {
        const char* label;
        std::function<void()> raise;
        std::string line;
    };
    // The two vekutils cases need no throw, since their constructors raise. In the last case the
    // carriage return and the line feed each become a blank, giving two between "first" and
    // "second", while the break at the end is dropped.
    const std::vector<Case> cases = {
        {"a failed reset", [] { throw kiv_error(2012, "eQALAPI_STATUS_NO_ADAPTER"); },
         "kiv: kiv_error 2012: While handling an earlier exception, we tried to reset our state and got "
         "'eQALAPI_STATUS_NO_ADAPTER'. (exit code 127)\n"},
        {"no resource library", [] { throw kiv_error(2000, "kivres.so"); },
         "kiv: kiv_error 2000: The resource dll kivres.so could not be loaded. (exit code 127)\n"},
        {"a start that could not finish",
         [] { throw kiv_error(2021, "A required resource could not be loaded."); },
         "kiv: kiv_error 2021: Kiv could not start: A required resource could not be loaded. (exit code "
         "127)\n"},
        {"an adapter status", [] { vekutils::qalapi_error raised(2); },
         "kiv: qalapi_error 2: eQALAPI_STATUS_NO_ADAPTER (exit code 127)\n"},
        // The system's text ends with a line break; the line stays one line.
        {"a system call", [] { vekutils::win32_error raised(5); },
         "kiv: win32_error 5: Access was denied. (exit code 127)\n"},
        {"a resource", [] { AfxThrowResourceException(); },
         "kiv: CResourceException: A required resource could not be loaded. (exit code 127)\n"},
        {"memory", [] { throw std::bad_alloc(); }, "kiv: std::bad_alloc: std::bad_alloc (exit code 127)\n"},
        {"text over several lines", [] { throw std::runtime_error("first\r\nsecond\n"); },
         "kiv: std::runtime_error: first  second (exit code 127)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(FatalExitLine(describeThrown(c.raise), 127), c.line);
    }
    // A plain text without an exception gets the same frame, and a negative code is written with
    // its sign.
    EXPECT_EQ(FatalExitLine("the window toolkit did not start", -1),
              "kiv: the window toolkit did not start (exit code -1)\n");
}

TEST(FatalExit, TheLineGoesToStandardErrorWhole)
{
    // Capturing starts before the report and collects everything written until it is read back, so
    // the comparison also rules out a second line or stray output.
    testing::internal::CaptureStderr();
    ReportFatalExit(kiv_error(2007), 127);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kiv: kiv_error 2007: Failed to display HTML help. (exit code 127)\n");
}

} // namespace
