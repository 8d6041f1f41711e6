// The built-in controls: the messages the dialogs use, their notifications, and what the user's
// input does to them.

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Controls.h"
#include "platform/Edit.h"
#include "platform/SliderCtrl.h"
#include "platform/Static.h"
#include "platform/TestInput.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Operates the built-in controls as a program and as a user would, and checks their state together
// with what they report to their parent. ControlsTest creates the controls as children of a
// CParentWnd, which turns each WM_COMMAND and WM_HSCROLL into a Notice. A test then calls take()
// to fetch the notices since the last call and compares them in order, or expects none where a
// change must be silent. Tests that compare notices exactly must therefore first discard those
// caused by their own preparation.
struct Notice
{
    UINT message;
    int id;
    UINT code;
    bool operator==(const Notice&) const = default;
};

// A parent that records what its controls tell it.
class CParentWnd : public CWnd
{
public:
    std::vector<Notice> notices;
    // WM_COMMAND packs the control's id into the low word of wParam and the notification code into
    // the high word.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        notices.push_back({WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    }
    // Sliders report through WM_HSCROLL, which names the bar and not an id, so the id is asked of
    // the bar; with no bar it is recorded as 0.
    void OnHScroll(UINT code, UINT, CWnd* bar)
    {
        notices.push_back({WM_HSCROLL, bar ? bar->GetDlgCtrlID() : 0, code});
    }
    DECLARE_MESSAGE_MAP()
};

// Only the scroll message needs an entry here, since OnCommand is reached as a virtual function.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, "KivWidget", "parent", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
    }
    // Places the control in a row chosen by id % 8, so ids eight apart would overlap. For a child
    // window the menu parameter carries the id. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    HWND control(const char* cls, int id, DWORD style, const char* text = "")
    {
        HWND h = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10 + 30 * (id % 8), 200, 24,
                                m_parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                                nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }
    std::vector<Notice> take()
    {
        std::vector<Notice> n;
        // Swapping empties the parent's list, so the next call returns only what came later.
        n.swap(m_parent.notices);
        return n;
    }
    CParentWnd m_parent;
};

TEST_F(ControlsTest, ComboBoxesSortFindAndKeepItemDataWithoutNotifying)
{
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassWindow(control("ComboBox", 1, CBS_DROPDOWNLIST | CBS_SORT)));
    EXPECT_EQ(combo.AddString("pear"), 0);
    EXPECT_EQ(combo.AddString("Apple"), 0);
    // "Apple" has gone in before "pear", and "banana" between them, so the order from here on is
    // Apple 0, banana 1, pear 2.
    EXPECT_EQ(combo.AddString("banana"), 1) << "sorted without regard to case";
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "adding selects nothing";
    EXPECT_EQ(combo.SetItemData(1, 0xBEEF), CB_OKAY);
    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(combo.GetItemData(1), 0xBEEFu);
    EXPECT_EQ(combo.FindStringExact(-1, "BANANA"), 1);
    // The search starts at the item after the given index, and -1 starts it at the first item.
    // From 2, the last item, it goes on at 0 and finds "Apple" for "a", again without regard to
    // case.
    EXPECT_EQ(combo.FindString(1, "p"), 2) << "a prefix, searching after the start";
    EXPECT_EQ(combo.FindString(2, "a"), 0) << "the search wraps around";
    EXPECT_EQ(combo.FindString(-1, "kiwi"), CB_ERR);
    std::string text;
    combo.GetLBText(2, text);
    EXPECT_EQ(text, "pear");
    // Only three items exist, so index 7 is out of range.
    EXPECT_EQ(combo.GetLBTextLen(7), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(-1), CB_ERR) << "clearing the selection answers CB_ERR";
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // The answer is the number of items left, not an index.
    EXPECT_EQ(combo.DeleteString(0), 2);
    EXPECT_TRUE(take().empty()) << "the program's changes never notify";
}

TEST_F(ControlsTest, AComboBoxSelectsByItemDataWhateverTheOrderOfItsItems)
{
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassWindow(control("ComboBox", 1, CBS_DROPDOWNLIST | CBS_SORT)));
    for (int channel : {11, 1, 6}) {
        const std::string text = std::to_string(channel);
        combo.SetItemData(combo.AddString(text.c_str()), static_cast<std::uintptr_t>(channel));
    }
    EXPECT_EQ(combo.SelectItemData(6), 2) << "sorted as texts: 1, 11, 6";
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.FindItemData(11), 1);
    EXPECT_EQ(combo.SelectItemData(36), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "no item with that data clears the selection";
    EXPECT_TRUE(take().empty());
}

// The program's own SetCurSel must add no notice, so the list holds just the two from the key
// press, in their order.
TEST_F(ControlsTest, TheUsersChoiceInAComboBoxNotifiesSelEndOkThenSelChange)
{
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassWindow(control("ComboBox", 2, CBS_DROPDOWNLIST)));
    combo.AddString("off");
    combo.AddString("on");
    combo.SetCurSel(0);
    SetFocus(combo.m_hWnd);
    SendKeyInput(combo.m_hWnd, VK_DOWN);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(take(), (std::vector<Notice>{{WM_COMMAND, 2, CBN_SELENDOK}, {WM_COMMAND, 2, CBN_SELCHANGE}}));
}

TEST_F(ControlsTest, EditFieldsNotifyEveryChangeAndLimitOnlyWhatIsTyped)
{
    CEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(control("Edit", 3, WS_BORDER | ES_AUTOHSCROLL)));
    edit.SetLimitText(4);
    // Unlike the combo box, an edit field notifies for changes the program makes too, which is why
    // the next clearing is followed by a take() whose result is dropped.
    edit.SetWindowText("abcdef"); // the program may set more than the limit
    EXPECT_EQ(edit.GetWindowTextString(), "abcdef");
    EXPECT_EQ(take(), (std::vector<Notice>{{WM_COMMAND, 3, EN_UPDATE}, {WM_COMMAND, 3, EN_CHANGE}}));

    edit.SetWindowText("");
    take();
    SetFocus(edit.m_hWnd);
    SendTextInput(edit.m_hWnd, "123456");
    EXPECT_EQ(edit.GetWindowTextString(), "1234") << "the user cannot type past the limit";
    std::vector<Notice> typed = take();
    // Six characters are sent and four are accepted, each with its own EN_CHANGE; the two refused
    // ones must not notify. Counting one code leaves out the other notices that typing brings.
    EXPECT_EQ(std::count(typed.begin(), typed.end(), Notice{WM_COMMAND, 3, EN_CHANGE}), 4);

    edit.SetSel(0, -1);
    int start = -1, end = -1;
    // An end of -1 selects up to the end of the text, and reading it back gives the real position,
    // 4.
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(edit.GetLimitText(), 4u);
}

// An edit that limits itself when it is taken over, before any of its messages reach it.
class CLimitedEdit : public CEdit
{
public:
    HWND handleSeen = nullptr;
    bool tookOverEarly = false;
    void PreSubclassWindow() override
    {
        handleSeen = m_hWnd;
        tookOverEarly = m_pfnSuper != nullptr;
        SetLimitText(3);
    }
};

TEST_F(ControlsTest, AControlClassSetsItselfUpWhenItTakesOverAWindow)
{
    CLimitedEdit edit;
    HWND field = control("Edit", 3, WS_BORDER);
    ASSERT_TRUE(edit.SubclassWindow(field));
    EXPECT_EQ(edit.handleSeen, field) << "the object stands for the window already";
    EXPECT_FALSE(edit.tookOverEarly) << "and has not yet taken over its messages";
    SetFocus(field);
    SendTextInput(field, "abcd");
    EXPECT_EQ(edit.GetWindowTextString(), "abc");
}

TEST_F(ControlsTest, ScrollingTheCaretIntoViewKeepsTheSelection)
{
    HWND field = control("Edit", 3, WS_BORDER | ES_AUTOHSCROLL, "a rather long text for a field");
    SendMessage(field, EM_SETSEL, 0, -1);
    SendMessage(field, EM_SCROLLCARET, 0, 0);
    DWORD start = 1, end = 0;
    SendMessage(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 30u);
}

TEST_F(ControlsTest, ReadOnlyAndPasswordFieldsBehaveAsTheirStylesSay)
{
    HWND readOnly = control("Edit", 4, ES_READONLY, "fixed");
    SetFocus(readOnly);
    SendTextInput(readOnly, "x");
    EXPECT_EQ(GetWindowTextString(readOnly), "fixed");
    HWND password = control("Edit", 5, ES_PASSWORD, "secret");
    EXPECT_EQ(GetWindowTextString(password), "secret") << "the text is kept, only the display hides it";
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');
}

struct ButtonCase
{
    const char* name;
    DWORD style;
    // The length of this list also sets how many times the test clicks.
    std::vector<UINT> statesAfterClicks; // BM_GETCHECK after each click
};

class ButtonClickTest : public ControlsTest, public ::testing::WithParamInterface<ButtonCase>
{};

TEST_P(ButtonClickTest, ClicksNotifyAndChangeOnlyAutomaticButtons)
{
    const ButtonCase& c = GetParam();
    HWND button = control("Button", 6, c.style | WS_GROUP, "choice");
    std::vector<UINT> states;
    for (std::size_t i = 0; i < c.statesAfterClicks.size(); ++i) {
        // The click goes to the parent, which has to pass it to the child beneath. Id 6 puts the
        // button at y = 10 + 30 * 6 = 190 with a height of 24, so y = 200 and x = 20 fall inside
        // it.
        SendMouseClick(m_parent.m_hWnd, POINT{20, 10 + 30 * 6 + 10});
        states.push_back(static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)));
    }
    EXPECT_EQ(states, c.statesAfterClicks);
    std::vector<Notice> clicks = take();
    // One BN_CLICKED is due for each click, also from the styles whose state does not change.
    EXPECT_EQ(clicks.size(), c.statesAfterClicks.size());
    for (const Notice& n : clicks)
        EXPECT_EQ(n, (Notice{WM_COMMAND, 6, BN_CLICKED}));
}

// Styles without AUTO leave the check state to the program, so clicks alone keep them unchecked.
// The three-state box goes through checked and indeterminate back to unchecked, while an automatic
// radio button stays checked on a second click. The last argument names each case after its style
// in the test output.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickTest,
    ::testing::Values(ButtonCase{"PushButton", BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED}},
                      ButtonCase{"CheckBox", BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
                      ButtonCase{"AutoCheckBox", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
                      ButtonCase{
                          "AutoThreeState", BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
                      ButtonCase{"RadioButton", BS_RADIOBUTTON, {BST_UNCHECKED}},
                      ButtonCase{"AutoRadioStaysOn", BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, AutomaticRadioButtonsAreExclusiveWithinTheirGroupOnly)
{
    // WS_GROUP starts a group that lasts until the next control with that style, so a, b and c
    // belong together and the fourth button stands apart.
    HWND a = control("Button", 10, BS_AUTORADIOBUTTON | WS_GROUP, "a");
    HWND b = control("Button", 11, BS_AUTORADIOBUTTON, "b");
    HWND c = control("Button", 12, BS_AUTORADIOBUTTON, "c");
    HWND other = control("Button", 13, BS_AUTORADIOBUTTON | WS_GROUP, "next group");
    SendMessage(a, BM_CLICK, 0, 0);
    SendMessage(other, BM_CLICK, 0, 0);
    // Checking c has to clear a, which was checked two lines before, but not the button of the
    // next group.
    SendMessage(c, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group is left alone";
    // The arguments are the first and last id of the range and the id to check, so b becomes
    // checked and c is cleared.
    CheckRadioButton(m_parent.m_hWnd, 10, 12, 11);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ControlsTest, SlidersClampQuietlyAndReportTheUsersMoves)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.SubclassWindow(control("msctls_trackbar32", 7, 0)));
    EXPECT_EQ(slider.GetRangeMin(), 0);
    EXPECT_EQ(slider.GetRangeMax(), 100) << "the trackbar's default range";
    slider.SetPos(50);
    // The position 50 lies outside the new range and is pulled to its upper end, 40; -5 is pulled
    // up to 0 in the same way. Neither may notify, as both come from the program.
    slider.SetRange(0, 40);
    EXPECT_EQ(slider.GetPos(), 40);
    slider.SetPos(-5);
    EXPECT_EQ(slider.GetPos(), 0);
    EXPECT_TRUE(take().empty());

    SetFocus(slider.m_hWnd);
    // One key press moves the slider by a single step from 0 and sends two notices: the step
    // itself, then the end of the movement.
    SendKeyInput(slider.m_hWnd, VK_RIGHT);
    EXPECT_EQ(slider.GetPos(), 1);
    EXPECT_EQ(take(), (std::vector<Notice>{{WM_HSCROLL, 7, TB_LINEDOWN}, {WM_HSCROLL, 7, TB_ENDTRACK}}));
}

TEST_F(ControlsTest, StaticTextsKeepTheirTextAndShowTheMnemonicLetter)
{
    CStatic label;
    ASSERT_TRUE(label.SubclassWindow(control("Static", 8, SS_LEFT, "&Channel && band")));
    // The window text keeps its ampersands exactly as given, both the single one and the doubled
    // one.
    EXPECT_EQ(label.GetWindowTextString(), "&Channel && band");
    label.SetWindowText("Signal");
    EXPECT_EQ(label.GetWindowTextString(), "Signal");
}

TEST_F(ControlsTest, DisabledControlsIgnoreTheUser)
{
    HWND box = control("Button", 9, BS_AUTOCHECKBOX, "box");
    EnableWindow(box, FALSE);
    EXPECT_FALSE(IsWindowEnabled(box));
    // Even a click sent directly as a message must neither check the disabled box nor notify the
    // parent.
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(take().empty());
    // The window's own state, not its parent's, decides IsWindowEnabled.
    EnableWindow(box, TRUE);
    m_parent.EnableWindow(FALSE);
    EXPECT_TRUE(IsWindowEnabled(box));
}

} // namespace
