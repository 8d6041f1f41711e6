// The bitmap push button: bitmaps named by the caption and sized to the up bitmap, the bitmap
// drawn for each item state, what a missing bitmap leaves behind, reloading, and the owner-draw
// request arriving through the parent.

#include "main_window_test_support.h"

#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/Wnd.h"
#include "ui/main/BitmapButton2.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace main_window_test;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

// The control made in SetUp, the item built by drawRequest and the WM_DRAWITEM message all carry
// this id, so the three must stay the same.
constexpr int kButtonId = 1008;

// The button with its bitmaps in view.
class InspectedButton : public CBitmapButton2
{
public:
    const CBitmap& up() const { return m_bitmap; }
    const CBitmap& pressed() const { return m_bitmapSel; }
    const CBitmap& focused() const { return m_bitmapFocus; }
    const CBitmap& disabled() const { return m_bitmapDisabled; }
    // Non-const access, for the test that selects the up bitmap into a device context of its own.
    CBitmap& upBitmap() { return m_bitmap; }
};

// The bitmap is selected into a temporary memory DC and one pixel just inside its corner is read.
// A bitmap that cannot be selected gives CLR_INVALID, which matches none of the pictures' colours.
COLORREF colourOf(const CBitmap& bitmap)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP previous = SelectObject(dc, static_cast<HBITMAP>(bitmap));
    const COLORREF colour = previous != nullptr ? GetPixel(dc, 1, 1) : CLR_INVALID;
    // The bitmap has to leave the DC before the DC goes. GDI keeps a bitmap in one DC at a time,
    // and the button must be able to select it later.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

SIZE sizeOf(const CBitmap& bitmap)
{
    // Zeroed first, so a bitmap whose data cannot be read comes out as 0 by 0 instead of stack
    // contents.
    BITMAP info{};
    bitmap.GetBitmap(&info);
    return {info.bmWidth, info.bmHeight};
}

class BitmapButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        // A plain window, not yet tied to any button object, so that AutoLoad has something to
        // attach to. Its caption "GO" is the stem of GOU, GOD, GOF and GOX, and its 60 by 30 size
        // differs from the up bitmap's 24 by 18, so a resize shows.
        m_control = CreateWindowEx(
            0, "Button", "GO", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 12, 60, 30, m_parent.m_hWnd,
            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kButtonId)), nullptr, nullptr);
        ASSERT_NE(m_control, nullptr);
    }
    // Destroying the parent takes the child control with it, so m_control needs no call of its
    // own.
    void TearDown() override { m_parent.DestroyWindow(); }

    // The owner-draw request for the button's control: `action` for `state`, into `rect` of `dc`.
    DRAWITEMSTRUCT drawRequest(UINT action, UINT state, HDC dc, const RECT& rect) const
    {
        // Zeroed so that the fields not set below hold 0.
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kButtonId;
        item.itemAction = action;
        item.itemState = state;
        item.hwndItem = m_control;
        item.hDC = dc;
        item.rcItem = rect;
        return item;
    }

    // Draws the button for `state` onto a white 40 × 30 surface at (3, 2), the up bitmap's size.
    COLORREF drawn(CBitmapButton2& button, UINT state, Canvas& surface)
    {
        // The edges are 3 + 24 = 27 and 2 + 18 = 20. The pixel returned is the rectangle's top
        // left one, so a white result means that nothing was drawn there.
        DRAWITEMSTRUCT item = drawRequest(ODA_DRAWENTIRE, state, surface.dc(), {3, 2, 3 + 24, 2 + 18});
        button.DrawItem(&item);
        return surface.pixel(3, 2);
    }
    COLORREF drawn(CBitmapButton2& button, UINT state)
    {
        Canvas surface(40, 30, kBackground);
        return drawn(button, state, surface);
    }

    // Declared first, so the module is in place before SetUp runs and is released after m_parent
    // is destroyed.
    ResourceModuleScope m_resources{kResources};
    CWnd m_parent;
    HWND m_control = nullptr;
};

TEST_F(BitmapButtonTest, TheCaptionNamesTheBitmapsAndTheUpBitmapSizesTheButton)
{
    InspectedButton button;
    ASSERT_TRUE(button.AutoLoad(kButtonId, &m_parent));
    EXPECT_EQ(button.m_hWnd, m_control);
    EXPECT_EQ(colourOf(button.up()), kUpColour);
    EXPECT_EQ(colourOf(button.pressed()), kPressedColour);
    EXPECT_EQ(colourOf(button.focused()), kFocusedColour);
    EXPECT_EQ(colourOf(button.disabled()), kDisabledColour);

    RECT rect{};
    ::GetWindowRect(m_control, &rect);
    // GetWindowRect answers in screen coordinates. They are converted to the parent's client area
    // to be comparable with the 10 and 12 given in SetUp.
    POINT topLeft{rect.left, rect.top};
    ::ScreenToClient(m_parent.m_hWnd, &topLeft);
    // GOD is 30 wide, so 24 can only have come from the up bitmap.
    EXPECT_EQ(rect.right - rect.left, 24) << "GOU's size, not GOD's";
    EXPECT_EQ(rect.bottom - rect.top, 18);
    EXPECT_EQ(topLeft.x, 10) << "not moved";
    EXPECT_EQ(topLeft.y, 12);
    // The button object ends with this function while the control lives until TearDown, so the two
    // are parted here.
    button.UnsubclassWindow();
}

TEST_F(BitmapButtonTest, AutoLoadWithoutSuchAControlLoadsNothing)
{
    InspectedButton button;
    // The parent's one child has the id 1008, so 1009 finds nothing.
    EXPECT_FALSE(button.AutoLoad(kButtonId + 1, &m_parent));
    EXPECT_EQ(button.up().GetSafeHandle(), nullptr);
}

TEST_F(BitmapButtonTest, EachStateShowsItsBitmapPressedFirst)
{
    CBitmapButton2 button;
    button.LoadBitmaps("GOU", "GOD", "GOF", "GOX", true);
    struct Case
    {
        UINT state;
        COLORREF colour;
    };
    // The pairs settle the precedence: pressed wins over focused and disabled, and focused wins
    // over disabled. Default and checked have no picture of their own, so they fall through to the
    // up bitmap.
    const Case cases[] = {
        {0, kUpColour},
        {ODS_SELECTED, kPressedColour},
        {ODS_SELECTED | ODS_FOCUS, kPressedColour},
        {ODS_SELECTED | ODS_DISABLED, kPressedColour},
        {ODS_FOCUS, kFocusedColour},
        {ODS_FOCUS | ODS_DISABLED, kFocusedColour},
        {ODS_DISABLED, kDisabledColour},
        {ODS_DEFAULT | ODS_CHECKED, kUpColour},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawn(button, c.state), c.colour) << std::hex << c.state;
    }
}

TEST_F(BitmapButtonTest, AStateWithoutItsOwnBitmapShowsTheUpBitmap)
{
    CBitmapButton2 button;
    // Null names skip the other three pictures, which leaves their bitmaps empty.
    button.LoadBitmaps("GOU", nullptr, nullptr, nullptr, false);
    for (const UINT state : {ODS_SELECTED, ODS_FOCUS, ODS_DISABLED}) {
        EXPECT_EQ(drawn(button, state), kUpColour) << state;
    }
}

TEST_F(BitmapButtonTest, OnlyTheBitmapIsDrawnIntoTheItemRectangle)
{
    CBitmapButton2 button;
    button.LoadBitmaps("GOU", "GOD", "GOF", "GOX", true);
    Canvas surface(40, 30, kBackground);
    drawn(button, ODS_FOCUS, surface);
    EXPECT_EQ(surface.pixel(3, 2), kFocusedColour);
    // The right and bottom edges are exclusive. The item covers x 3 to 26 and y 2 to 19, so (26,
    // 19) is its last pixel, while (27, 19) and (26, 20) are the first ones beyond it.
    EXPECT_EQ(surface.pixel(26, 19), kFocusedColour);
    EXPECT_EQ(surface.pixel(2, 2), kBackground) << "no frame";
    EXPECT_EQ(surface.pixel(3, 1), kBackground);
    EXPECT_EQ(surface.pixel(27, 19), kBackground);
    EXPECT_EQ(surface.pixel(26, 20), kBackground);
}

TEST_F(BitmapButtonTest, ABitmapThatCannotBeSelectedDrawsNothing)
{
    InspectedButton button;
    button.LoadBitmaps("GOU", nullptr, nullptr, nullptr, false);
    HDC elsewhere = CreateCompatibleDC(nullptr);
    // While this DC holds the bitmap, GDI refuses to select it into another, which makes the
    // button's own selection fail.
    HBITMAP previous = SelectObject(elsewhere, static_cast<HBITMAP>(button.upBitmap()));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(drawn(button, 0), kBackground) << "the bitmap is busy in another DC";
    // Handing the bitmap back makes it selectable again. The draw that follows shows that the
    // failed one left no lasting effect on the button.
    SelectObject(elsewhere, previous);
    DeleteDC(elsewhere);
    EXPECT_EQ(drawn(button, 0), kUpColour);

    CBitmapButton2 empty;
    EXPECT_EQ(drawn(empty, 0), kBackground) << "nothing loaded";
}

TEST_F(BitmapButtonTest, AMissingBitmapRaisesAndKeepsTheOnesLoadedBeforeIt)
{
    InspectedButton button;
    // A complete set goes in first, so that an empty focused or disabled bitmap later on proves
    // the old one was dropped and not merely absent from the start.
    button.LoadBitmaps("MOREU", "MORED", "MOREF", "MOREX", true);
    EXPECT_TRUE(
        raisesResourceException([&button] { button.LoadBitmaps("HALFU", "HALFD", "HALFF", "HALFX", true); }));
    // The up and pressed bitmaps now have the HALF set's colours instead of kMoreColour. They were
    // replaced before the focused one raised.
    EXPECT_EQ(colourOf(button.up()), kUpColour);
    EXPECT_EQ(colourOf(button.pressed()), kPressedColour);
    EXPECT_EQ(button.focused().GetSafeHandle(), nullptr);
    EXPECT_EQ(button.disabled().GetSafeHandle(), nullptr)
        << "not loaded after the failure, nor kept from before";

    try {
        // GOD exists, yet the pressed bitmap stays empty below, because the up bitmap is loaded
        // first and its failure ends the call.
        button.LoadBitmaps("NOSUCHU", "GOD", nullptr, nullptr, true);
        FAIL() << "no exception";
    } catch (CException* e) {
        // These exceptions are thrown as pointers, and whoever catches one has to release it with
        // Delete.
        e->Delete();
    }
    EXPECT_EQ(button.up().GetSafeHandle(), nullptr);
    EXPECT_EQ(button.pressed().GetSafeHandle(), nullptr);
}

TEST_F(BitmapButtonTest, ReloadingFreesTheSetBefore)
{
    InspectedButton button;
    button.LoadBitmaps("LESSU", "LESSD", "LESSF", "LESSX", true);
    // The raw handles are noted now, since after the reload the button only gives out the new
    // ones.
    const HGDIOBJ less[] = {button.up().GetSafeHandle(), button.pressed().GetSafeHandle(),
                            button.focused().GetSafeHandle(), button.disabled().GetSafeHandle()};
    EXPECT_EQ(drawn(button, 0), kLessColour);

    button.LoadBitmaps("MOREU", "MORED", "MOREF", "MOREX", true);
    for (const HGDIOBJ old : less) {
        BITMAP info{};
        // GetObject returns 0 for a handle that no longer names an object. A set that was replaced
        // but not deleted would still answer here.
        EXPECT_EQ(GetObject(old, sizeof info, &info), 0) << "freed";
    }
    EXPECT_EQ(drawn(button, 0), kMoreColour);
    EXPECT_EQ(drawn(button, ODS_SELECTED), kMoreColour);
}

TEST_F(BitmapButtonTest, AGivenSizeStretchesTheBitmaps)
{
    InspectedButton button;
    // The last two arguments are the width and height. GOU is 24 by 18 and GOD is 30 wide by
    // nature, so 8 by 6 shows that both were scaled.
    button.LoadBitmaps("GOU", "GOD", nullptr, nullptr, false, 8, 6);
    EXPECT_EQ(sizeOf(button.up()).cx, 8);
    EXPECT_EQ(sizeOf(button.up()).cy, 6);
    EXPECT_EQ(sizeOf(button.pressed()).cx, 8);
    EXPECT_EQ(colourOf(button.up()), kUpColour);

    // Without a size GOD returns to its own 30, neither keeping the 8 from before nor taking GOU's
    // 24.
    button.LoadBitmaps("GOU", "GOD", nullptr, nullptr, false);
    EXPECT_EQ(sizeOf(button.pressed()).cx, 30) << "0 by 0: each its own size";
}

TEST_F(BitmapButtonTest, TheParentsOwnerDrawRequestReachesTheButton)
{
    CBitmapButton2 button;
    ASSERT_TRUE(button.AutoLoad(kButtonId, &m_parent));
    Canvas surface(40, 30, kBackground);
    DRAWITEMSTRUCT item = drawRequest(ODA_SELECT, ODS_SELECTED, surface.dc(), {0, 0, 24, 18});
    // Sent to the parent, as Windows does for an owner-drawn child. The parent has to pass it on
    // to the button that AutoLoad attached, and TRUE reports it as handled.
    EXPECT_EQ(m_parent.SendMessage(WM_DRAWITEM, kButtonId, reinterpret_cast<LPARAM>(&item)), TRUE);
    EXPECT_EQ(surface.pixel(0, 0), kPressedColour);
    button.UnsubclassWindow();
}

} // namespace
