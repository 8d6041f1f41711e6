// The error classes and their texts, the silent replies to standard exceptions caught in a
// window procedure, and the allocation-failure handler.

#include "app/Kiv2App.h"
#include "app/KivError.h"
#include "app/NewHandlerScope.h"
#include "app/QalapiError.h"
#include "app/Win32Error.h"
#include "platform/FormatMessage.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace {

// Pins down the error types the program raises and what happens once one is caught or memory runs
// out. The first tests cover status names and error objects whose constructors do the raising.
// KivErrorTest then switches the current resource module to see which one supplies a message,
// StdExceptionReplyTest hands hand-made messages for a real window to ProcessStdException, and the
// last tests install the allocation handler through a scope object. The resource handle, the last
// error, the recorded message boxes and the new handler outlive a single test, so tests set or
// restore the ones they rely on.
TEST(StatusNames, TheTableAndItsGaps)
{
    struct Case
    {
        std::int32_t status;
        const char* name;
    };
    // The numbers sit on the edges of the named runs: 17 has a name and 18 has none, 110 has one
    // and 111 has none, and 205 is a hole between the named 204 and 206. The last row is the
    // smallest 32-bit value, written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {0, "eQALAPI_STATUS_SUCCESS"},
        {2, "eQALAPI_STATUS_NO_ADAPTER"},
        {16, "eQALAPI_STATUS_NOT_CONNECTED"},
        {17, "eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs"},
        {100, "eQALAPI_STATUS_PROFILES_NOT_UNIQUE"},
        {110, "eQALAPI_STATUS_INVALID_PROFILE_AP_DENSITY"},
        {200, "eQALAPI_STATUS_RESOURCES"},
        {204, "eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT"},
        {206, "eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE"},
        {208, "eQALAPI_STATUS_NOTIFICATION_NOT_CANCELLED"},
        {18, "UNKNOWN"},
        {99, "UNKNOWN"},
        {111, "UNKNOWN"},
        {199, "UNKNOWN"},
        {205, "UNKNOWN"},
        {209, "UNKNOWN"},
        {1000, "UNKNOWN"},
        {-1, "UNKNOWN"},
        {-2147483647 - 1, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(vekutils::QalapiStatusName(c.status), c.name) << c.status;
    }
}

TEST(QalapiError, RaisesForEveryStatusButSuccess)
{
    EXPECT_NO_THROW(vekutils::qalapi_error{0});
    try {
        // The constructor itself is the check and throws for 2, so the next line runs only if it
        // returned. FAIL leaves the test by a plain return, which the handler below cannot mistake
        // for the expected exception.
        vekutils::qalapi_error check(2);
        FAIL() << "status 2 passed the check";
    } catch (const vekutils::qalapi_error& e) {
        EXPECT_EQ(e.status(), 2);
        EXPECT_STREQ(e.what(), "eQALAPI_STATUS_NO_ADAPTER");
    }
    // Negative values count as failures too, even though the table has no name for them.
    try {
        vekutils::qalapi_error check(-1);
        FAIL() << "status -1 passed the check";
    } catch (const vekutils::qalapi_error& e) {
        EXPECT_EQ(e.status(), -1);
        EXPECT_STREQ(e.what(), "UNKNOWN");
    }
}

TEST(QalapiError, AChainStopsAtItsFirstFailure)
{
    int reached = 0;
    try {
        // An object made without a status raises nothing; each later assignment runs the check
        // again.
        vekutils::qalapi_error check;
        check = 0;
        ++reached;
        check = 14;
        ++reached;
        check = 0;
    } catch (const vekutils::qalapi_error& e) {
        EXPECT_EQ(e.status(), 14);
    }
    // Assigning 0 passes and makes this 1; assigning 14 throws inside the assignment, so the
    // second increment is skipped. A 0 here would mean that success raised, a 2 that 14 got
    // through.
    EXPECT_EQ(reached, 1);
}

TEST(Win32Error, KnownCodesCarryTheSystemsTextWithItsLineBreak)
{
    const auto expected = SystemMessageText(ERROR_ACCESS_DENIED);
    ASSERT_TRUE(expected.has_value());
    try {
        vekutils::win32_error failure(static_cast<long>(ERROR_ACCESS_DENIED));
        FAIL() << "a non-zero code must raise at once";
    } catch (const vekutils::win32_error& e) {
        EXPECT_EQ(e.what(), *expected);
        // The class must not trim the text. The subtraction needs at least two characters: with
        // fewer it would wrap around and substr would throw.
        EXPECT_EQ(std::string(e.what()).substr(std::string(e.what()).size() - 2), "\r\n");
    }
}

TEST(Win32Error, UnknownCodesArePaddedWithBlanks)
{
    struct Case
    {
        DWORD code;
        const char* text;
    };
    // The hexadecimal digits are right-aligned in eight places: 1234 gets four blanks before it,
    // abc gets five, and deadbeef fills the field.
    const Case cases[] = {
        {0x1234, "Unknown windows error 0x    1234"},
        {0xdeadbeef, "Unknown windows error 0xdeadbeef"},
        {0xabc, "Unknown windows error 0x     abc"},
    };
    for (const Case& c : cases) {
        // The padded text is only the fallback, so a code the system can describe would prove
        // nothing here.
        ASSERT_FALSE(SystemMessageText(c.code).has_value()) << c.code << " is known after all";
        EXPECT_EQ(vekutils::win32ErrorText(c.code), c.text);
    }
}

TEST(Win32Error, ZeroAndTheLastErrorDoNotRaiseByThemselves)
{
    EXPECT_NO_THROW(vekutils::win32_error{0});
    SetLastError(ERROR_FILE_NOT_FOUND);
    // The value -1 is not reported as a code; it stands for the thread's last error, which is why
    // that is set directly before. The object then carries the text for ERROR_FILE_NOT_FOUND
    // without throwing.
    const vekutils::win32_error lastError(-1);
    EXPECT_EQ(lastError.what(), SystemMessageText(ERROR_FILE_NOT_FOUND).value());
    EXPECT_THROW(vekutils::win32_error{5}, vekutils::win32_error);
}

TEST(Win32Error, TheBoolCheckRaisesOnlyForFalse)
{
    // Set ahead of both checks: TRUE must pass although an error code is waiting, and FALSE must
    // pick up that same code.
    SetLastError(ERROR_INVALID_HANDLE);
    EXPECT_NO_THROW(vekutils::win32_error::check(TRUE));
    try {
        vekutils::win32_error::check(FALSE);
        FAIL() << "FALSE passed the check";
    } catch (const vekutils::win32_error& e) {
        EXPECT_EQ(e.what(), SystemMessageText(ERROR_INVALID_HANDLE).value());
    }
}

// kiv_error takes its templates from the application module unless the current resource module
// has its own.
class KivErrorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The handle goes back to the application module before the library is freed; the other
        // way round, later lookups would go to an unloaded module.
        AfxSetResourceHandle(AfxGetInstanceHandle());
        if (m_module != nullptr) {
            FreeLibrary(m_module);
        }
    }
    void useResourceModule(const char* name)
    {
        m_module = LoadLibrary(name);
        // A failed assertion leaves only this helper, not the calling test. The resource handle is
        // then unchanged and m_module is null, so TearDown has nothing to free.
        ASSERT_NE(m_module, nullptr) << name;
        AfxSetResourceHandle(m_module);
    }

    // Owned by the fixture and freed in TearDown; null in the tests that load no library.
    HMODULE m_module = nullptr;
};

TEST_F(KivErrorTest, TheApplicationModulesTexts)
{
    // The second argument fills the gap in the template; 2007 and 2018 have no gap and are made
    // from the number alone.
    EXPECT_STREQ(kiv_error(2000, "kivres.dll").what(), "The resource dll kivres.dll could not be loaded.");
    EXPECT_STREQ(kiv_error(2006, "/opt/kiv/kiv.chm").what(),
                 "The HTML Help file /opt/kiv/kiv.chm could not be found.");
    EXPECT_STREQ(kiv_error(2007).what(), "Failed to display HTML help.");
    EXPECT_STREQ(kiv_error(2012, "eQALAPI_STATUS_FAILURE").what(),
                 "While handling an earlier exception, we tried to reset our state and got "
                 "'eQALAPI_STATUS_FAILURE'.");
    EXPECT_STREQ(kiv_error(2018).what(),
                 "The currently installed driver is too old to run this version of the client utility.");
}

TEST_F(KivErrorTest, AnInsertIsTakenAsItStands)
{
    // Percent signs and quotes inside an insert are text, not formatting.
    EXPECT_STREQ(
        kiv_error(2012, "100% 'done' %1").what(),
        "While handling an earlier exception, we tried to reset our state and got '100% 'done' %1'.");
}

TEST_F(KivErrorTest, TheResourceLibrarysTextsComeFirst)
{
    useResourceModule("kiv_test_app_override.so");
    EXPECT_STREQ(kiv_error(2006, "/x.chm").what(), "No help at /x.chm here.");
    EXPECT_STREQ(kiv_error(2007).what(), "This module's help viewer failed.");
    // The angle brackets belong to the library's template, so the insert is put in after the
    // template has been chosen.
    EXPECT_STREQ(kiv_error(2012, "boom").what(), "This module's reset failed with <boom>.");
    EXPECT_STREQ(kiv_error(2018).what(), "This module's driver is too old.");
    // A text the library lacks still comes from the application module.
    EXPECT_STREQ(kiv_error(2000, "kivres.dll").what(), "The resource dll kivres.dll could not be loaded.");
}

TEST_F(KivErrorTest, AMessageFoundNowhereIsEmpty)
{
    // An unknown number still gives a usable object whose text is an empty string, not a null
    // pointer.
    EXPECT_STREQ(kiv_error(2999).what(), "");
}

// The replies to a standard exception, by the message during which it was caught.
class StdExceptionReplyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The application object exists before AfxWinInit runs, and like the argument array it is
        // static, so it stays valid for the remaining tests.
        static CKiv2App app;
        static char name[] = "app_test_error_model";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(AfxWinInit(1, argv));
        MessageBoxSeam::enable();
    }
    void SetUp() override
    {
        m_window = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // Drops whatever was recorded earlier, so that an empty list later speaks for this test
        // alone.
        MessageBoxSeam::takeCalls();
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Calls the handler directly with a message built by hand, so no window procedure has to
    // throw. The default-made error carries no failure; it only serves as some standard exception.
    LRESULT reply(UINT message)
    {
        const MSG msg{m_window, message, 0, 0, 0, {0, 0}};
        return CKiv2App::ProcessStdException(vekutils::qalapi_error(), &msg);
    }

    HWND m_window = nullptr;
};

TEST_F(StdExceptionReplyTest, ByMessage)
{
    struct Case
    {
        UINT message;
        LRESULT reply;
    };
    // Each reply is what the sender of that message understands: -1 makes window creation fail, 1
    // counts the command as handled, and 0 is the plain answer, also for a private message.
    const Case cases[] = {
        {WM_CREATE, -1}, {WM_COMMAND, 1}, {WM_TIMER, 0}, {WM_INITDIALOG, 0}, {WM_USER + 0x1005, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reply(c.message), c.reply) << c.message;
    }
    EXPECT_TRUE(MessageBoxSeam::takeCalls().empty()) << "nothing is shown";
}

TEST_F(StdExceptionReplyTest, APaintIsValidatedSoThatItIsNotRepeated)
{
    InvalidateRect(m_window, nullptr, FALSE);
    // Without a pending update region the final check would pass even if the reply validated
    // nothing.
    ASSERT_TRUE(GetUpdateRect(m_window, nullptr, FALSE));
    EXPECT_EQ(reply(WM_PAINT), 0);
    EXPECT_FALSE(GetUpdateRect(m_window, nullptr, FALSE));
}

TEST(NewHandler, RaisesBadAllocationWhileTheScopeLives)
{
    const std::new_handler before = std::get_new_handler();
    {
        const CNewHandlerScope scope;
        const std::new_handler handler = std::get_new_handler();
        ASSERT_NE(handler, nullptr);
        // The handler is called by hand, without a failed allocation. It must not return, because
        // operator new would then try the same allocation again without end.
        try {
            handler();
            FAIL() << "the handler returned";
        } catch (const std::bad_alloc& e) {
            EXPECT_STREQ(e.what(), "bad allocation");
        }
    }
    // The scope has ended at the brace above and must have put back the handler found at the
    // start, whatever it was.
    EXPECT_EQ(std::get_new_handler(), before);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own.
#define KIV_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The question is nested because a preprocessor without that
// operator could not parse it on the line that tests for its existence.
#define KIV_SANITIZED_ALLOCATOR 1
#endif
#endif

TEST(NewHandler, AFailingAllocationReachesIt)
{
#ifdef KIV_SANITIZED_ALLOCATOR
    // The sanitizer brings its own operator new, which reports a failed allocation and ends the
    // process instead of calling the new handler: nothing of ours can be seen in that build.
    GTEST_SKIP() << "the address sanitizer's allocator never calls the new handler";
#else
    const CNewHandlerScope scope;
    // More than any address space holds, so the allocation fails on every machine. The
    // operator is called by name: a new-expression whose result is deleted unused may be left
    // out by the optimiser, and the allocation would never be tried.
    volatile std::size_t huge = std::size_t{1} << 62;
    void* memory = nullptr;
    try {
        memory = ::operator new(huge);
    } catch (const std::bad_alloc& e) {
        // This text shows that the handler threw: the exception operator new throws by itself
        // reads "std::bad_alloc" in the GNU library.
        EXPECT_STREQ(e.what(), "bad allocation");
        return;
    }
    ::operator delete(memory);
    FAIL() << "an allocation of 2^62 bytes succeeded";
#endif
}

} // namespace
