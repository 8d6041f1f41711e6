// Modal dialogs built from templates: the nested loop, data exchange both ways, the failure path,
// the dialog manager's keys, owner disabling, the hidden-start flag and exceptions.

#include "platform/AccessibilityProbe.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/TestInput.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

namespace {

// Last stop for commands that a dialog leaves unhandled. The one instance, theApp, lives for the
// whole test run, so DialogTest::SetUp zeroes its counter before each test. Its name is also the
// caption expected on the box shown after a failed exchange.
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("KivDialogTest") {}
    int helpRequests = 0;
    void OnAppHelp() { ++helpRequests; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, OnAppHelp)
END_MESSAGE_MAP()

CTestApp theApp;

// Must stay clear of the dialog manager's own messages in the WM_USER range: DM_GETDEFID is
// WM_USER and DM_SETDEFID is WM_USER + 1.
constexpr UINT WM_STEP = WM_USER + 77;

// Item order is part of the data: it decides which buttons share a radio group and which control a
// label names. The style leaves out WS_VISIBLE, so a dialog made from this starts hidden; the
// modeless test adds the flag itself.
DialogTemplate exchangeTemplate()
{
    DialogTemplate t;
    t.caption = "Exchange";
    t.x = 10;
    t.y = 10;
    t.cx = 220;
    t.cy = 140;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.fontName = "Sans";
    t.fontPointSize = 9;
    auto add = [&](int id, const char* cls, const char* text, int x, int y, int cx, int cy, DWORD style) {
        t.items.push_back(DialogItemTemplate{id, cls, text, x, y, cx, cy, style | WS_CHILD | WS_VISIBLE, 0});
    };
    add(1001, "Edit", "", 10, 10, 100, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    add(1002, "Edit", "", 10, 26, 40, 12, WS_TABSTOP | WS_BORDER);
    add(1003, "Button", "Enabled", 10, 42, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    // WS_GROUP here opens the radio group and the next WS_GROUP, on 1007, closes it. Radio indexes
    // therefore run 0, 1, 2 over 1004, 1005, 1006; an item inserted between them could shift what
    // m_radio means.
    add(1004, "Button", "One", 10, 56, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    add(1005, "Button", "Two", 55, 56, 40, 10, BS_AUTORADIOBUTTON);
    add(1006, "Button", "Three", 100, 56, 40, 10, BS_AUTORADIOBUTTON);
    // Has to come directly before the combo box, which takes its accessible name from this label.
    add(1007, "Static", "&Level", 10, 72, 30, 10, SS_LEFT | WS_GROUP);
    add(1008, "ComboBox", "", 45, 70, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL);
    add(1009, "msctls_trackbar32", "", 10, 88, 120, 15, WS_TABSTOP);
    add(IDOK, "Button", "OK", 110, 120, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    add(IDCANCEL, "Button", "Cancel", 165, 120, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

// A dialog whose test runs in steps, each delivered as a posted message from inside the modal
// loop, the way the program's own handlers run.
class CExchangeDlg : public CDialog
{
public:
    explicit CExchangeDlg(CWnd* parent = nullptr) { InitModalIndirect(exchangeTemplate(), parent); }

    // These start values differ from what an untouched control shows, so a load that did nothing
    // would be noticed. For example, m_radio 2 ticks 1006 and m_combo 1 selects "medium".
    std::string m_name = "alpha";
    int m_count = 7;
    int m_check = 1;
    int m_radio = 2;
    int m_combo = 1;
    int m_slider = 40;
    CEdit m_nameEdit;
    // Run front to back, one for each WM_STEP. Some step has to end the dialog, since DoModal does
    // not return by itself when the queue runs dry. A step may append to the queue while it runs.
    std::deque<std::function<void(CExchangeDlg&)>> steps;
    int initCalls = 0;

    HWND item(int id) const { return GetDlgItemHandle(id); }

protected:
    // One list serves both directions; dx says whether members go to the controls or come back. A
    // new field needs its line here once, and a control identifier that matches the template.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 1001, m_nameEdit);
        DDX_Text(dx, 1001, m_name);
        DDX_Text(dx, 1002, m_count);
        DDX_Check(dx, 1003, m_check);
        DDX_Radio(dx, 1004, m_radio);
        DDX_CBIndex(dx, 1008, m_combo);
        DDX_Slider(dx, 1009, m_slider);
    }
    BOOL OnInitDialog() override
    {
        ++initCalls;
        // The strings must be in the list before the base class loads the members: with an empty
        // list there would be no entry 1 for m_combo to select.
        for (const char* level : {"low", "medium", "high"})
            SendDlgItemMessage(1008, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
        CDialog::OnInitDialog();
        // Posted, not called, so the first step runs from the modal loop after initialisation has
        // finished.
        PostMessage(WM_STEP);
        return TRUE;
    }
    // Can be entered again while a step is still running: a step that opens another dialog or a
    // menu starts a nested loop, and that loop delivers WM_STEP to this window too.
    LRESULT OnStep(WPARAM, LPARAM)
    {
        if (steps.empty())
            return 0;
        // Taken out of the queue before it runs. A nested call then sees only the steps that
        // follow, and the callable stays alive however the queue changes meanwhile.
        auto step = std::move(steps.front());
        steps.pop_front();
        step(*this);
        // The step may have destroyed the window, so that is checked before anything is scheduled.
        // With an empty queue nothing is posted, so code that adds a step later has to post
        // WM_STEP itself.
        if (!steps.empty() && IsWindow()) {
            if (resumeWhenIdle)
                SetTimer(1, 10); // a timer message comes only once the queue is empty
            else
                PostMessage(WM_STEP);
        }
        // The request covers one gap only; the step after next is posted normally unless the flag
        // is set again.
        resumeWhenIdle = false;
        return 0;
    }
    // Timers repeat, so it is killed on the first tick; otherwise each further tick would post
    // another WM_STEP and run steps too early.
    void OnTimer(UINT_PTR id)
    {
        KillTimer(id);
        PostMessage(WM_STEP);
    }
    DECLARE_MESSAGE_MAP()

public:
    // Set by a step to have the next one wait until the loop has gone idle, which is when a modal
    // dialog normally shows itself.
    bool resumeWhenIdle = false;
};

BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
ON_MESSAGE(WM_STEP, OnStep)
ON_WM_TIMER()
END_MESSAGE_MAP()

void click(CExchangeDlg& d, int id)
{
    // Sent, not posted: the button's command has been handled by the time this returns, so a step
    // can check the outcome of an OK click on its next line.
    SendMessage(d.item(id), BM_CLICK, 0, 0);
}

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxSeam::enable();
        // The result is dropped on purpose: this empties the record, so a test counts only its own
        // boxes.
        MessageBoxSeam::takeCalls();
        theApp.helpRequests = 0;
    }
    void TearDown() override { MessageBoxSeam::disable(); }
};

TEST_F(DialogTest, ExchangeRunsIntoTheControlsAndBackOnOK)
{
    CExchangeDlg dlg;
    // Proves that the step ran to its end, and that DoModal did not return IDOK for some other
    // reason.
    bool checked = false;
    dlg.steps.push_back([&](CExchangeDlg& d) {
        EXPECT_EQ(GetWindowTextString(d.item(1001)), "alpha");
        EXPECT_EQ(GetWindowTextString(d.item(1002)), "7");
        EXPECT_EQ(d.IsDlgButtonChecked(1003), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(1006), BST_CHECKED) << "radio index 2 is the third button";
        EXPECT_EQ(d.IsDlgButtonChecked(1004), BST_UNCHECKED);
        EXPECT_EQ(d.SendDlgItemMessage(1008, CB_GETCURSEL), 1);
        EXPECT_EQ(d.SendDlgItemMessage(1009, TBM_GETPOS), 40);
        EXPECT_EQ(d.m_nameEdit.m_hWnd, d.item(1001)) << "bound by DDX_Control";

        // Each new value differs from the loaded one, so a member that was not saved shows up
        // afterwards. The count also covers a minus sign.
        d.SetDlgItemText(1001, "beta");
        d.SetDlgItemText(1002, "-12");
        click(d, 1003); // the user unticks the box
        click(d, 1004); // and picks the first radio button
        d.SendDlgItemMessage(1008, CB_SETCURSEL, 2);
        d.SendDlgItemMessage(1009, TBM_SETPOS, TRUE, 75);
        checked = true;
        click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(dlg.m_name, "beta");
    EXPECT_EQ(dlg.m_count, -12);
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(dlg.m_combo, 2);
    EXPECT_EQ(dlg.m_slider, 75);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_nameEdit.m_hWnd, nullptr) << "the bound control lets go when its window dies";
    EXPECT_EQ(MessageBoxSeam::callCount(), 0u);
}

TEST_F(DialogTest, AFailingExchangeTellsTheUserFocusesTheFieldAndKeepsTheDialogOpen)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        d.SetDlgItemText(1001, "gamma");
        d.SetDlgItemText(1002, "twelve");
        click(d, IDOK);
        EXPECT_TRUE(d.IsWindow()) << "the dialog stays open";
        EXPECT_EQ(GetFocus(), d.item(1002));
        // Seeded with values other than the expected 0 and 6, so a message that wrote nothing back
        // would fail the checks. 6 is the length of "twelve".
        DWORD start = 1, end = 0;
        SendMessage(d.item(1002), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                    reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 6u) << "the whole bad text is selected";
    });
    dlg.steps.push_back([](CExchangeDlg& d) {
        // Still inside the same modal loop, one message later.
        EXPECT_TRUE(d.IsWindow());
        // The blanks are deliberate: a number with spaces around it must still be read as 12.
        d.SetDlgItemText(1002, " 12 ");
        click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 12);
    EXPECT_EQ(dlg.m_name, "gamma");
    std::vector<MessageBoxCall> boxes = MessageBoxSeam::takeCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].caption, "KivDialogTest");
    EXPECT_FALSE(boxes[0].text.empty());
}

// One key press and the value DoModal must then return. A result of 99 means that the key ended
// nothing and the fallback step closed the dialog.
struct KeyCase
{
    const char* name;
    int vk;
    const char* text;
    int focusId;   // the control that has the focus when the key is pressed
    int defaultId; // 0: leave the template's default button
    INT_PTR result;
};

class DialogKeyTest : public DialogTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(DialogKeyTest, KeysThatTheControlLeavesReachTheDialogManager)
{
    const KeyCase& c = GetParam();
    CExchangeDlg dlg;
    dlg.steps.push_back([&](CExchangeDlg& d) {
        // Moves the default away from OK. With IDCANCEL here, Enter in edit 1002 must return
        // IDCANCEL although the template marks IDOK as the default button.
        if (c.defaultId)
            d.SetDefID(static_cast<UINT>(c.defaultId));
        SetFocus(d.item(c.focusId));
        SendKeyInput(d.item(c.focusId), c.vk, c.text);
    });
    dlg.steps.push_back([](CExchangeDlg& d) { d.EndDialog(99); }); // reached only when nothing ended it
    EXPECT_EQ(dlg.DoModal(), c.result);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogKeyTest,
    ::testing::Values(KeyCase{"EscapeInAnEditCancels", VK_ESCAPE, "\x1b", 1001, 0, IDCANCEL},
                      KeyCase{"EnterInAnEditPressesTheDefaultButton", VK_RETURN, "\r", 1001, 0, IDOK},
                      KeyCase{"EnterFollowsTheDefaultIdentifier", VK_RETURN, "\r", 1002, IDCANCEL, IDCANCEL},
                      KeyCase{"EnterOnAPushButtonPressesThatButton", VK_RETURN, "\r", IDCANCEL, 0, IDCANCEL},
                      KeyCase{"ALetterJustTypes", 'Q', "q", 1001, 0, 99}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Disabling the control that has the focus leaves no control with it (the focus does not move on
// to the next one), enabling it does not give the focus back, and the dialog's keys still work.
TEST_F(DialogTest, DisablingTheFocusedControlLeavesNoControlWithTheFocus)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        SetFocus(d.item(1001));
        ASSERT_EQ(GetFocus(), d.item(1001));
        EnableWindow(d.item(1001), FALSE);
        EXPECT_EQ(GetFocus(), nullptr) << "not the next control, 1002";
        EnableWindow(d.item(1001), TRUE);
        EXPECT_EQ(GetFocus(), nullptr);

        SetFocus(d.item(1002));
        EnableWindow(d.item(1001), FALSE);
        EXPECT_EQ(GetFocus(), d.item(1002)) << "another control keeps the focus";
        EnableWindow(d.item(1001), TRUE);

        SetFocus(d.item(1002));
        EnableWindow(d.item(1002), FALSE);
        // Goes to the dialog window itself, because after the line above no control has the focus
        // to receive it.
        SendKeyInput(d.m_hWnd, VK_ESCAPE, "\x1b");
    });
    dlg.steps.push_back([](CExchangeDlg& d) { d.EndDialog(99); }); // reached only when Escape did nothing
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, TypedTextReachesTheEditThroughWmChar)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        SetFocus(d.item(1001));
        // Puts the caret behind the five letters of "alpha" with nothing selected, so the typed
        // text is appended and replaces nothing.
        SendMessage(d.item(1001), EM_SETSEL, 5, 5);
        SendTextInput(d.item(1001), "xy");
        EXPECT_EQ(GetWindowTextString(d.item(1001)), "alphaxy");
        SendKeyInput(d.item(1001), VK_RETURN, "\r");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "alphaxy");
}

TEST_F(DialogTest, LoadingAFieldThatShowsItsTextAlreadyKeepsTheCaret)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        SetFocus(d.item(1001));
        SendMessage(d.item(1001), EM_SETSEL, 2, 2);
        // Setting an edit's text again would move its caret to the start, so the load has to leave
        // a field alone when the text already matches. The caret set at 2 must survive, and the
        // "x" typed next lands between "al" and "pha".
        d.UpdateData(FALSE); // m_name is still "alpha"
        DWORD start = 0, end = 0;
        SendMessage(d.item(1001), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                    reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 2u) << "typing goes on where the user left off";
        EXPECT_EQ(end, 2u);
        SendTextInput(d.item(1001), "x");
        EXPECT_EQ(GetWindowTextString(d.item(1001)), "alxpha");
        d.m_name = "beta";
        d.UpdateData(FALSE);
        EXPECT_EQ(GetWindowTextString(d.item(1001)), "beta") << "a changed value is shown";
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(DialogTest, FieldsAreNamedByTheLabelBeforeThemAndButtonsByTheirCaption)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        EXPECT_EQ(GetAccessibleName(d.item(1008)), "Level") << "the drop-down list after the label";
        EXPECT_EQ(GetAccessibleName(d.item(1009)), "") << "a slider after a list has no label";
        EXPECT_EQ(GetAccessibleName(d.item(1001)), "") << "nor has the first field";
        EXPECT_EQ(GetAccessibleName(d.item(1003)), "Enabled");
        EXPECT_EQ(GetAccessibleName(d.item(1005)), "Two");
        EXPECT_EQ(GetAccessibleName(d.item(IDCANCEL)), "Cancel");
        // Changing the label at run time shows that the name is not fixed when the dialog is
        // built.
        d.SetDlgItemText(1007, "&Speed");
        EXPECT_EQ(GetAccessibleName(d.item(1008)), "Speed") << "the name follows the label";
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(DialogTest, TheCloseBoxCancelsAndF1AsksTheApplicationForHelp)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        // F1 is sent without focusing anything first and carries no text. It must raise ID_HELP
        // once and leave the dialog open, so the close request below is what ends it.
        SendKeyInput(d.item(1002), VK_F1);
        EXPECT_EQ(theApp.helpRequests, 1) << "ID_HELP is not in the dialog's map: it reaches the application";
        EXPECT_TRUE(d.IsWindow());
        SendCloseRequest(d.m_hWnd);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRuns)
{
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, "KivWidget", "owner", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr, nullptr));
    owner.ShowWindow(SW_SHOWNORMAL);
    CExchangeDlg dlg(&owner);
    dlg.steps.push_back([&](CExchangeDlg& d) {
        // Checked from inside the loop, because the owner is enabled again by the time DoModal
        // returns.
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_EQ(GetParent(d.m_hWnd), owner.m_hWnd) << "owned by it";
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, DialogUnitsFollowTheDialogFont)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        // Left, top, right and bottom of item 1001 in dialog units: x 10 and y 10, plus width 100
        // and height 12.
        CRect expected(10, 10, 110, 22);
        d.MapDialogRect(&expected);
        CRect actual;
        GetWindowRect(d.item(1001), &actual);
        d.ScreenToClient(&actual);
        EXPECT_EQ(actual, expected);
        EXPECT_GT(expected.Width(), 100) << "a dialog unit is a quarter of an average character";
        CRect client;
        d.GetClientRect(&client);
        // The template's cx and cy describe the client area, without caption and frame, so they
        // are compared with GetClientRect.
        CRect size(0, 0, 220, 140);
        d.MapDialogRect(&size);
        EXPECT_EQ(client, size);
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

// Passes no flags to the modal loop, which leaves out the one that shows the window on first idle.
// Everything else is inherited, so this and the next test differ only in that flag.
class CHiddenDlg : public CExchangeDlg
{
public:
    INT_PTR DoModal() override { return DoModalWithFlags(0); }
};

TEST_F(DialogTest, WithoutTheShowFlagTheDialogStaysHiddenUntilAHandlerShowsIt)
{
    CHiddenDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        EXPECT_FALSE(d.IsWindowVisible());
        d.resumeWhenIdle = true;
    });
    dlg.steps.push_back([](CExchangeDlg& d) {
        EXPECT_FALSE(d.IsWindowVisible()) << "not even once the loop has gone idle";
        d.ShowWindow(SW_SHOW);
        EXPECT_TRUE(d.IsWindowVisible());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(DialogTest, NormallyTheDialogShowsItselfWhenTheLoopFirstGoesIdle)
{
    CExchangeDlg dlg;
    dlg.steps.push_back([](CExchangeDlg& d) {
        EXPECT_FALSE(d.IsWindowVisible()) << "OnInitDialog and what it posted come first";
        // The next step now arrives by timer, after the queue has emptied and the loop has had its
        // chance to show the window.
        d.resumeWhenIdle = true;
    });
    dlg.steps.push_back([](CExchangeDlg& d) {
        EXPECT_TRUE(d.IsWindowVisible());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Ends itself before a loop exists. 1234 matches no button identifier, so the result can only have
// come from this EndDialog call.
class CEndsAtOnceDlg : public CDialog
{
public:
    CEndsAtOnceDlg() { InitModalIndirect(exchangeTemplate()); }
    BOOL OnInitDialog() override
    {
        EndDialog(1234);
        return TRUE;
    }
};

TEST_F(DialogTest, EndDialogDuringInitialisationEndsWithoutALoop)
{
    CEndsAtOnceDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 1234);
}

TEST_F(DialogTest, AMissingTemplateGivesMinusOne)
{
    // Lookup by number here and by name below. Constructing the object succeeds either way; the
    // failure appears as DoModal's result.
    CDialog dlg(54321u);
    EXPECT_EQ(dlg.DoModal(), -1);
    CDialog named("NO SUCH DIALOG");
    EXPECT_EQ(named.DoModal(), -1);
}

TEST_F(DialogTest, AnExceptionThatReachesTheLoopEndsItAndComesOutOfDoModal)
{
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, "KivWidget", "owner", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr, nullptr));
    CExchangeDlg dlg(&owner);
    // Kept outside the step because the window must be gone once the exception has left DoModal. A
    // non-null value also proves that the step ran.
    HWND dialog = nullptr;
    dlg.steps.push_back([&](CExchangeDlg& d) {
        dialog = d.m_hWnd;
        throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(dlg.DoModal(), std::runtime_error);
    EXPECT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, NestedDialogsEachRunTheirOwnLoop)
{
    CExchangeDlg outer;
    INT_PTR innerResult = 0;
    outer.steps.push_back([&](CExchangeDlg& o) {
        // Local to the step, so its whole life lies inside one message handler of the outer
        // dialog. The two dialogs end with different results, which would expose a mix-up.
        CExchangeDlg inner(&o);
        inner.steps.push_back([&](CExchangeDlg& i) {
            EXPECT_FALSE(o.IsWindowEnabled());
            i.EndDialog(IDCANCEL);
        });
        innerResult = inner.DoModal();
        EXPECT_TRUE(o.IsWindowEnabled());
        o.EndDialog(IDOK);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
}

// The program's exit request ends the main dialog from a handler that may run inside a menu or
// a dialog that one of its own handlers opened: what is open closes, and DoModal returns at once.
TEST_F(DialogTest, EndingADialogFirstClosesTheMenuAndTheDialogOpenInsideIt)
{
    CExchangeDlg outer;
    INT_PTR innerResult = 0;
    // Starts at -1 because the expected answer, no choice, is 0.
    BOOL menuResult = -1;
    bool menuReturned = false;
    outer.steps.push_back([&](CExchangeDlg& o) {
        CExchangeDlg inner(&o);
        inner.steps.push_back([&](CExchangeDlg& i) {
            // Delivered while the menu's own loop runs, as an exit request would be.
            o.steps.push_back([](CExchangeDlg& ending) { ending.EndDialog(IDOK); });
            // Posted by hand, since the outer OnStep is still busy with its first step and
            // schedules nothing until that returns. The menu's loop delivers it; EndDialog(IDOK)
            // then unwinds from the inside out: the menu gives 0, the inner dialog IDCANCEL, the
            // outer one IDOK.
            o.PostMessage(WM_STEP);
            HMENU menu = CreatePopupMenu();
            AppendMenu(menu, MF_STRING, 100, "Item");
            menuResult = TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, i.m_hWnd, nullptr);
            menuReturned = true;
            DestroyMenu(menu);
        });
        innerResult = inner.DoModal();
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_TRUE(menuReturned);
    EXPECT_EQ(menuResult, 0) << "the menu closed without a choice";
    EXPECT_EQ(innerResult, IDCANCEL) << "the inner dialog ended as cancelled";
}

TEST_F(DialogTest, WhileADialogEndsTheCodeStillRunningInsideItOpensNoDialogMenuOrBox)
{
    CExchangeDlg outer;
    // Has no steps, so nothing would end it: if it did open, the test would hang. It is declared
    // out here so that initCalls can be read at the end.
    CExchangeDlg late;
    INT_PTR innerResult = 0;
    INT_PTR lateResult = 0;
    BOOL menuResult = -1;
    int boxAnswer = 0;
    outer.steps.push_back([&](CExchangeDlg& o) {
        CExchangeDlg inner(&o);
        // Ends the outer dialog, not the one the step belongs to; the inner one has to close as a
        // consequence.
        inner.steps.push_back([&](CExchangeDlg&) { o.EndDialog(IDOK); });
        innerResult = inner.DoModal();
        // The handler goes on after its dialog was cancelled, while the outer one ends.
        lateResult = late.DoModal();
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 100, "Item");
        menuResult = TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, o.m_hWnd, nullptr);
        DestroyMenu(menu);
        MessageBoxSeam::disable(); // a real box, which would wait for a click
        boxAnswer = ::MessageBox(o.m_hWnd, "Really?", "Test", MB_OKCANCEL);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(lateResult, IDCANCEL);
    EXPECT_EQ(late.initCalls, 0) << "the late dialog was never built";
    EXPECT_EQ(menuResult, 0);
    EXPECT_EQ(boxAnswer, IDCANCEL);
}

class CModelessDlg : public CDialog
{
public:
    // Static, because it is read after the object has deleted itself.
    static inline int endedObjects = 0;
    BOOL OnInitDialog() override { return TRUE; }
    // Runs once the window is gone. The object must come from new, and nothing may touch a member
    // after the delete.
    void PostNcDestroy() override
    {
        ++endedObjects;
        delete this; // a modeless dialog ends with its window
    }
};

TEST_F(DialogTest, AModelessDialogRunsWithoutItsOwnLoopAndCanEndWithItsWindow)
{
    auto* dlg = new CModelessDlg;
    DialogTemplate t = exchangeTemplate();
    t.style |= WS_VISIBLE;
    ASSERT_TRUE(dlg->CreateIndirect(t));
    // Copied now, since dlg is a dangling pointer after DestroyWindow.
    HWND hwnd = dlg->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(hwnd)) << "WS_VISIBLE shows it after initialisation";
    EXPECT_NE(GetDlgItem(hwnd, 1008), nullptr);
    EXPECT_EQ(CModelessDlg::endedObjects, 0);
    DestroyWindow(hwnd);
    EXPECT_EQ(CModelessDlg::endedObjects, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

// A template from a resource library, looked up in the current resource module.
class CResourceDlg : public CDialog
{
public:
    CResourceDlg() : CDialog(140u) {}
    // Filled in during initialisation, because the window and its controls no longer exist when
    // DoModal returns and the test looks.
    std::string caption, editClass;
    bool hasOk = false;
    BOOL OnInitDialog() override
    {
        caption = GetWindowTextString();
        editClass = GetClassNameText(GetDlgItemHandle(1001));
        hasOk = GetDlgItemHandle(IDOK) != nullptr;
        // Posted so that the loop starts and then handles it like a click on OK, giving IDOK as
        // the result.
        PostMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
};

TEST_F(DialogTest, DoModalFindsItsTemplateInTheCurrentResourceModule)
{
    HMODULE module = LoadLibrary("kivtestres.so");
    ASSERT_NE(module, nullptr) << "the build puts kivtestres.so beside the test";
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    CResourceDlg dlg;
    INT_PTR result = dlg.DoModal();
    // Restored before the library is unloaded, so the current resource handle never refers to a
    // freed module. The checks come last, once the global state is back as it was.
    AfxSetResourceHandle(previous);
    FreeLibrary(module);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.caption, "Test dialog");
    EXPECT_EQ(dlg.editClass, "Edit");
    EXPECT_TRUE(dlg.hasOk);
}

} // namespace
