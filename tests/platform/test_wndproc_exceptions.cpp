// What happens to exceptions that leave window handlers: the toolkit's guard and the application's
// standard report (replies for WM_CREATE, WM_PAINT, WM_COMMAND, ...), guards of subclasses inside
// it, and exceptions that reach the event loop.

#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Notes the message of each exception that the toolkit's guard hands to the application, then
// leaves the reply and the report to the standard handling. The tests read seen to tell whether an
// exception got this far or was stopped by a guard further in.
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("KivTest") {}
    LRESULT ProcessWndProcException(CException* e, const MSG* msg) override
    {
        seen.push_back(msg->message);
        return CWinApp::ProcessWndProcException(e, msg);
    }
    std::vector<UINT> seen;
};
// The toolkit finds this object by itself; the name given to its constructor is the caption
// expected on the reports.
CTestApp theApp;

enum class Raise
{
    Nothing,
    Resource,
    Memory,
    User,
    Plain, // a toolkit exception without a description of its own
    Standard,
};

// Adds no error text, so the standard report has to fall back on a general sentence that depends
// on the message.
class CPlainException : public CException
{};

// Toolkit exceptions are thrown as pointers to heap objects, the standard one by value, and this
// decides which catch clauses match. The AfxThrow functions do not return, so no case runs into
// the next.
void raise(Raise what)
{
    switch (what) {
    case Raise::Nothing:
        return;
    case Raise::Resource:
        AfxThrowResourceException();
    case Raise::Memory:
        AfxThrowMemoryException();
    case Raise::User:
        AfxThrowUserException();
    case Raise::Plain:
        throw new CPlainException;
    case Raise::Standard:
        throw std::runtime_error("standard failure");
    }
}

// Each handler raises what its field says at that moment, so a test can create the window
// undisturbed and arm a handler afterwards. Only onCreate has to be set before the creation.
class CThrowingWnd : public CWnd
{
public:
    Raise onCreate = Raise::Nothing;
    Raise onPaint = Raise::Nothing;
    Raise onCommand = Raise::Nothing;
    Raise onTimer = Raise::Nothing;
    int paints = 0;

    int OnCreate(LPCREATESTRUCT)
    {
        raise(onCreate);
        return 0;
    }
    void OnPaint()
    {
        // Counted before raising, so a paint that throws counts too. The throw also skips Default,
        // which leaves the update region for the guard to validate.
        ++paints;
        raise(onPaint);
        Default();
    }
    void OnCommand10() { raise(onCommand); }
    void OnTimer(UINT_PTR) { raise(onTimer); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_COMMAND(10, OnCommand10)
ON_WM_TIMER()
END_MESSAGE_MAP()

// A window that guards its own procedure, as the main dialog does: standard exceptions end here,
// toolkit exceptions go on to the toolkit's guard outside.
class CGuardedWnd : public CThrowingWnd
{
public:
    int standardCaught = 0;
    // A std::exception handler cannot match a thrown CException pointer, so toolkit exceptions
    // pass through here untouched. The 77 is a reply that the standard handling gives in none of
    // the tested cases, and so marks this guard's answer.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        try {
            return CThrowingWnd::WindowProc(message, wParam, lParam);
        } catch (const std::exception&) {
            ++standardCaught;
            return 77;
        }
    }
};

class WndProcExceptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the seam on, reports are recorded for the tests to read. Taking the calls once
        // drops records left by an earlier test.
        MessageBoxSeam::enable();
        MessageBoxSeam::takeCalls();
        theApp.seen.clear();
    }
    void TearDown() override
    {
        // Pumped while the seam is still on, so a report caused by a late message is recorded as
        // well.
        AfxPumpMessages();
        MessageBoxSeam::disable();
    }
    static bool create(CWnd& wnd)
    {
        return wnd.CreateEx(0, "KivWidget", "throwing", WS_POPUP | WS_CAPTION, 10, 10, 120, 80, nullptr,
                            nullptr);
    }
};

TEST_F(WndProcExceptionTest, DuringCreateTheCreationFailsWithoutAReport)
{
    CThrowingWnd wnd;
    wnd.onCreate = Raise::Resource;
    EXPECT_FALSE(create(wnd));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // One entry: the messages around WM_CREATE are delivered without an exception.
    EXPECT_EQ(theApp.seen, (std::vector<UINT>{WM_CREATE}));
    EXPECT_EQ(MessageBoxSeam::callCount(), 0u);
}

TEST_F(WndProcExceptionTest, DuringPaintTheClientAreaIsValidatedWithoutAReport)
{
    CThrowingWnd wnd;
    ASSERT_TRUE(create(wnd));
    wnd.onPaint = Raise::Resource;
    wnd.InvalidateRect(nullptr);
    // Makes sure that there is something to validate; otherwise the empty region after the paint
    // would prove nothing.
    ASSERT_TRUE(wnd.GetUpdateRect(nullptr));
    EXPECT_EQ(wnd.SendMessage(WM_PAINT), 0);
    EXPECT_FALSE(wnd.GetUpdateRect(nullptr)) << "validated, so the paint is not repeated";
    EXPECT_EQ(MessageBoxSeam::callCount(), 0u);
}

TEST_F(WndProcExceptionTest, ARealPaintEventThatThrowsIsAnsweredTheSameWay)
{
    CThrowingWnd wnd;
    ASSERT_TRUE(create(wnd));
    wnd.ShowWindow(SW_SHOWNORMAL);
    // Lets the first paints of the new window pass before the handler is armed and the counter set
    // back.
    AfxPumpMessages();
    wnd.onPaint = Raise::Resource;
    wnd.paints = 0;
    wnd.Invalidate();
    wnd.UpdateWindow();
    AfxPumpMessages();
    // The window system may ask for more than one paint, so the count is a lower bound and only
    // the first recorded message is checked.
    EXPECT_GE(wnd.paints, 1);
    EXPECT_EQ(theApp.seen.front(), static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(MessageBoxSeam::callCount(), 0u);
}

// One row of the table below: what is raised during which message, and the reply and report
// expected for it. fromControl matters for WM_COMMAND only.
struct ReportCase
{
    const char* name;
    Raise raise;
    UINT message;
    bool fromControl;
    LRESULT reply;
    const char* text; // null: no report
    UINT type;
};

class StandardReportTest : public WndProcExceptionTest, public ::testing::WithParamInterface<ReportCase>
{};

TEST_P(StandardReportTest, ReplyAndReportFollowTheMessageAndTheException)
{
    const ReportCase& c = GetParam();
    CThrowingWnd wnd;
    ASSERT_TRUE(create(wnd));
    // The control has the identifier 10 of the menu command, so both kinds of command reach
    // OnCommand10 and differ only in lParam, which is the control's handle or 0.
    HWND control = CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, wnd.m_hWnd,
                                  reinterpret_cast<HMENU>(10), nullptr, nullptr);
    // Both handlers are armed, but only the one for the message sent below runs.
    wnd.onCommand = c.raise;
    wnd.onTimer = c.raise;
    LRESULT reply =
        c.message == WM_COMMAND
            ? wnd.SendMessage(WM_COMMAND, 10, c.fromControl ? reinterpret_cast<LPARAM>(control) : 0)
            : wnd.SendMessage(c.message, 1);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(theApp.seen, (std::vector<UINT>{c.message}));
    std::vector<MessageBoxCall> boxes = MessageBoxSeam::takeCalls();
    if (!c.text) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].type, c.type);
    EXPECT_EQ(boxes[0].caption, "KivTest") << "captioned with the application name";
}

// Commands are answered with 1 and timers with 0, whatever was raised. An exception with its own
// text shows it under either message. One without gets "Command failed." only for a menu command;
// from a control or a timer the general internal error appears. A user exception is answered but
// not reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardReportTest,
    ::testing::Values(ReportCase{"ResourceInMenuCommand", Raise::Resource, WM_COMMAND, false, 1,
                                 "A required resource could not be loaded.", MB_ICONSTOP},
                      ReportCase{"UndescribedInMenuCommand", Raise::Plain, WM_COMMAND, false, 1,
                                 "Command failed.", MB_ICONSTOP},
                      ReportCase{"UndescribedInControlCommand", Raise::Plain, WM_COMMAND, true, 1,
                                 "Internal application error.", MB_ICONSTOP},
                      ReportCase{"UserCancelInCommand", Raise::User, WM_COMMAND, false, 1, nullptr, 0},
                      ReportCase{"OutOfMemoryInCommand", Raise::Memory, WM_COMMAND, false, 1,
                                 "Out of memory.", MB_ICONEXCLAMATION | MB_SYSTEMMODAL},
                      ReportCase{"UndescribedInTimer", Raise::Plain, WM_TIMER, false, 0,
                                 "Internal application error.", MB_ICONSTOP},
                      ReportCase{"ResourceInTimer", Raise::Resource, WM_TIMER, false, 0,
                                 "A required resource could not be loaded.", MB_ICONSTOP}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(WndProcExceptionTest, ASubclassGuardSitsInsideTheToolkitGuard)
{
    CGuardedWnd wnd;
    ASSERT_TRUE(create(wnd));
    wnd.onCommand = Raise::Standard;
    // The inner guard ends the standard exception, so its 77 comes back and the application never
    // hears of it.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 10, 0), 77);
    EXPECT_EQ(wnd.standardCaught, 1);
    EXPECT_TRUE(theApp.seen.empty());

    wnd.onCommand = Raise::Resource;
    // The 1 is the toolkit's reply to a failed command; the count of the inner guard stays where
    // it was.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 10, 0), 1);
    EXPECT_EQ(wnd.standardCaught, 1) << "toolkit exceptions pass the subclass's standard guard";
    EXPECT_EQ(theApp.seen, (std::vector<UINT>{WM_COMMAND}));
}

TEST_F(WndProcExceptionTest, AStandardExceptionReachingTheQueueComesOutOfThePump)
{
    CThrowingWnd wnd;
    ASSERT_TRUE(create(wnd));
    wnd.onCommand = Raise::Standard;
    // Posted, not sent, so the handler runs inside AfxPumpMessages and the exception leaves
    // through that call.
    ASSERT_TRUE(wnd.PostMessage(WM_COMMAND, 10, 0));
    EXPECT_THROW(AfxPumpMessages(), std::runtime_error);
    // The queue goes on working afterwards.
    wnd.onCommand = Raise::Nothing;
    wnd.onTimer = Raise::Resource;
    ASSERT_TRUE(wnd.PostMessage(WM_TIMER, 1, 0));
    AfxPumpMessages();
    // The one report shows that the second message was still delivered and its exception handled
    // in the usual way.
    EXPECT_EQ(MessageBoxSeam::callCount(), 1u);
}

TEST_F(WndProcExceptionTest, AStandardExceptionFromAQtEventComesOutOfThePump)
{
    CThrowingWnd wnd;
    ASSERT_TRUE(create(wnd));
    wnd.ShowWindow(SW_SHOWNORMAL);
    // Works off the paints caused by showing the window before the handler is armed.
    AfxPumpMessages();
    wnd.onPaint = Raise::Standard;
    wnd.Invalidate();
    wnd.UpdateWindow(); // Qt paints now; the exception cannot travel through Qt and waits
    EXPECT_THROW(AfxPumpMessages(), std::runtime_error);
    wnd.onPaint = Raise::Nothing;
    // The waiting exception was handed out once and is not thrown again by a later pump.
    EXPECT_NO_THROW(AfxPumpMessages());
}

TEST(Exceptions, DeleteEndsHeapExceptionsOnlyAndDescriptionsAreCut)
{
    CResourceException onStack(FALSE);
    onStack.Delete(); // auto-delete off: survives
    // Room for nine characters and the terminator, so the description is cut to "A require".
    char buffer[10];
    EXPECT_TRUE(onStack.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "A require");
    CUserException user(FALSE);
    // A failing call still empties the buffer, which held the cut text of the first exception
    // until now.
    EXPECT_FALSE(user.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    try {
        AfxThrowNotSupportedException();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)));
        EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CResourceException)));
        // The one who catches a toolkit exception owns it; Delete frees this one, as it was
        // created on the heap.
        e->Delete();
    }
}

} // namespace
