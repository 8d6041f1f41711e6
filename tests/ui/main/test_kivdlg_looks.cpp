// The main dialog's two looks: the standard look's details area that the details button folds
// away and back, and the skinned look's shaped window on its background picture; the layout of
// both templates; and the window that is dragged by its whole surface.

#include "Canvas.h"
#include "kivdlg_test_fixture.h"

#include "platform/BitmapApi.h"
#include "platform/Controls.h"
#include "platform/DcApi.h"
#include "platform/RegionApi.h"
#include "ui/main/BitmapButton2.h"

#include <utility>

namespace {

using kivdlg_test::MainDialogTest;
using test_support::Canvas;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

constexpr UINT kSkinnedTemplate = 140;

// A pixel of a bitmap of the resource library, as loaded for the details button.
COLORREF resourcePixel(const char* name, int x, int y)
{
    // The flag replaces certain greys with the system's 3D colours. Pixels can be compared with
    // the drawn button only if both bitmaps went through the same mapping.
    const auto bitmap =
        static_cast<HBITMAP>(LoadImage(AfxGetResourceHandle(), name, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    EXPECT_NE(bitmap, nullptr) << name;
    // The tiny canvas is never drawn on; it only supplies a device context to which the memory
    // context is made compatible.
    Canvas surface(1, 1);
    HDC dc = CreateCompatibleDC(surface.dc());
    HBITMAP previous = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    // The old bitmap goes back first, because a bitmap cannot be deleted properly while it is
    // selected into a device context.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return colour;
}

// What the details button shows in its up state.
COLORREF detailsButtonPixel(CKivDlg& dlg, int x, int y)
{
    // FromHandlePermanent returns only an object already attached to the window and never makes a
    // temporary one. A null result therefore means that the dialog did not attach a CBitmapButton2
    // to this control.
    auto* button = dynamic_cast<CBitmapButton2*>(
        CWnd::FromHandlePermanent(dlg.GetDlgItemHandle(CKivDlg::kDetailsButton)));
    EXPECT_NE(button, nullptr) << "the details button is the dialog's own";
    if (button == nullptr) {
        return CLR_INVALID;
    }
    Canvas surface(60, 18);
    // The button is drawn by a direct call into a canvas, so nothing depends on what is on the
    // screen. The zeroed itemState means not pressed, not focused and not disabled, which selects
    // the up picture.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = CKivDlg::kDetailsButton;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = button->m_hWnd;
    item.hDC = surface.dc();
    item.rcItem = RECT{0, 0, 60, 18};
    button->DrawItem(&item);
    return surface.pixel(x, y);
}

// A point inside the MORE and LESS pictures where the two differ.
std::pair<int, int> arrowPoint()
{
    // The search goes row by row and stops at the first difference. If there is none, the test is
    // marked as failed and (0, 0) is returned only so that the caller has a point.
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (resourcePixel("MOREU", x, y) != resourcePixel("LESSU", x, y)) {
                return {x, y};
            }
        }
    }
    ADD_FAILURE() << "the MORE and LESS pictures look the same";
    return {0, 0};
}

TEST_F(MainDialogTest, TheDetailsButtonFoldsAndUnfoldsTheDetailsArea)
{
    CKivDlg& dlg = open();
    const auto [x, y] = arrowPoint();
    ASSERT_TRUE(Access::showDetails(dlg)) << "a first start shows the details";
    EXPECT_EQ(detailsButtonPixel(dlg, x, y), resourcePixel("LESSU", x, y));
    const CRect unfolded = windowRect();
    // The height is taken before the click. Folding must shorten the window by the details area
    // and 6 pixels more: an area 100 high takes 106 off the bottom, while the other three edges
    // stay.
    const int fold = controlRect(CKivDlg::kDetailsArea).Height() + 6;

    dlg.SendMessage(WM_COMMAND, CKivDlg::kDetailsButton, 0);
    EXPECT_FALSE(Access::showDetails(dlg));
    EXPECT_EQ(windowRect(), CRect(unfolded.left, unfolded.top, unfolded.right, unfolded.bottom - fold));
    EXPECT_EQ(detailsButtonPixel(dlg, x, y), resourcePixel("MOREU", x, y));
    // What stays in the window ends above the details area.
    CRect client;
    dlg.GetClientRect(&client);
    // The client rectangle starts at (0, 0) and has to be moved to screen coordinates before it is
    // compared with the controls' rectangles.
    dlg.ClientToScreen(&client);
    for (const int id : {IDOK, IDCANCEL, CKivDlg::kApplyButton, CKivDlg::kDetailsButton}) {
        EXPECT_LE(controlRect(id).bottom, client.bottom) << id;
    }
    // The details area is not required to be hidden, only to lie wholly below the visible client
    // area.
    EXPECT_GE(controlRect(CKivDlg::kDetailsArea).top, client.bottom);

    dlg.SendMessage(WM_COMMAND, CKivDlg::kDetailsButton, 0);
    EXPECT_TRUE(Access::showDetails(dlg));
    EXPECT_EQ(windowRect(), unfolded);
    EXPECT_EQ(detailsButtonPixel(dlg, x, y), resourcePixel("LESSU", x, y));
}

TEST_F(MainDialogTest, FoldedDetailsStayFoldedAtTheNextStart)
{
    CKivDlg& first = open();
    const auto [x, y] = arrowPoint();
    const CRect unfolded = windowRect();
    const int fold = controlRect(CKivDlg::kDetailsArea).Height() + 6;
    first.SendMessage(WM_COMMAND, CKivDlg::kDetailsButton, 0);
    // Closing has to come before the second open(), since the new dialog can know of the fold only
    // from what the first one saved.
    close();

    CKivDlg& second = open();
    EXPECT_FALSE(Access::showDetails(second));
    EXPECT_EQ(detailsButtonPixel(second, x, y), resourcePixel("MOREU", x, y));
    // The limit lies halfway between both heights. With 400 unfolded and a fold of 106, the new
    // window must be lower than 347: a few pixels of difference pass, an unfolded window does not.
    EXPECT_LT(windowRect().Height(), unfolded.Height() - fold / 2) << "the window is the folded one";
}

TEST_F(MainDialogTest, TheSkinnedWindowIsCutToItsPictureAndHasNoFold)
{
    CKivDlg& dlg = open(kSkinnedTemplate);
    // The template makes the window exactly the size of the region picture.
    const CRect window = windowRect();
    ASSERT_EQ(sizeOf(window), CSize(520, 400));

    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy belongs to the test and is deleted below.
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(dlg.m_hWnd, region), RGN_ERROR) << "the window has a region";
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.right - box.left, 520);
    EXPECT_EQ(box.bottom - box.top, 400);
    EXPECT_FALSE(PtInRegion(region, 0, 0)) << "the rounded corner is cut away";
    EXPECT_FALSE(PtInRegion(region, 400, 5)) << "beside the tab";
    EXPECT_TRUE(PtInRegion(region, 100, 10)) << "the tab";
    EXPECT_TRUE(PtInRegion(region, 260, 200)) << "the panel";
    // Region points are relative to the window's top left corner, and the right edge is exclusive:
    // at a width of 520, column 519 is the last one inside.
    EXPECT_TRUE(PtInRegion(region, 519, 200)) << "the frame's right edge";
    DeleteObject(region);

    // The details button does nothing here: no fold, no pictures.
    dlg.SendMessage(WM_COMMAND, CKivDlg::kDetailsButton, 0);
    EXPECT_EQ(windowRect(), window);
    EXPECT_TRUE(Access::showDetails(dlg));
    EXPECT_EQ(dlg.GetDlgItemHandle(CKivDlg::kLogoPicture), nullptr);
}

TEST_F(MainDialogTest, TheSkinnedBackgroundIsDrawnWhenTheWindowIsErased)
{
    CKivDlg& dlg = open(kSkinnedTemplate);
    Canvas surface(520, 400);
    // The test passes its own device context, so the background lands on the canvas. The result 1
    // says that the dialog has erased the window itself.
    EXPECT_EQ(dlg.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0), 1);

    // This picture is loaded without colour mapping, unlike the button pictures, and the pixels
    // are expected to match it unchanged.
    const auto background = ::LoadBitmap(AfxGetResourceHandle(), ResourceName(CKivDlg::kBackgroundBitmap));
    ASSERT_NE(background, nullptr);
    HDC dc = CreateCompatibleDC(surface.dc());
    HBITMAP previous = SelectObject(dc, background);
    for (const auto& [x, y] :
         {std::pair{60, 12}, std::pair{260, 200}, std::pair{5, 380}, std::pair{500, 40}}) {
        EXPECT_EQ(surface.pixel(x, y), GetPixel(dc, x, y)) << x << ", " << y;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(background);
}

// Every control of a template where it belongs: inside `area` (window coordinates of the
// dialog), and none on top of another except inside a group box.
void expectTidyLayout(CKivDlg& dlg, const RECT& area)
{
    CRect window;
    dlg.GetWindowRect(&window);
    std::vector<std::pair<int, CRect>> controls;
    for (HWND child = GetWindow(dlg.m_hWnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // Hidden controls cover nothing, so they count neither for the area nor for overlaps.
        if (!IsWindowVisible(child)) {
            continue;
        }
        CRect r;
        ::GetWindowRect(child, &r);
        r.OffsetRect(-window.left, -window.top);
        const int id = GetDlgCtrlID(child);
        EXPECT_TRUE(r.left >= area.left && r.top >= area.top && r.right <= area.right &&
                    r.bottom <= area.bottom)
            << "control " << id << " (" << GetWindowTextString(child) << ") lies outside its area";
        // A group box is a window of class Button, told apart only by the type bits of its style.
        // It must lie inside the area too, but is left out of the overlap check because it
        // surrounds other controls.
        const bool groupBox = GetClassNameText(child) == "Button" &&
                              (GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        if (!groupBox) {
            controls.emplace_back(id, r);
        }
    }
    // Starting at i + 1 compares each pair once and no control with itself. Controls that merely
    // touch pass, since IntersectRect reports no overlap for rectangles sharing only an edge.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(controls[i].second, controls[j].second))
                << "controls " << controls[i].first << " and " << controls[j].first << " overlap";
        }
    }
}

TEST_F(MainDialogTest, BothTemplatesAreLaidOutTidily)
{
    {
        SCOPED_TRACE("standard look");
        CKivDlg& dlg = open();
        CRect client;
        dlg.GetClientRect(&client);
        dlg.ClientToScreen(&client);
        const CRect window = windowRect();
        // The client area is brought into window coordinates, the system expectTidyLayout() uses
        // for the controls, so caption and frame are left out of the permitted area.
        client.OffsetRect(-window.left, -window.top);
        expectTidyLayout(dlg, client);
        close();
    }
    {
        SCOPED_TRACE("skinned look");
        CKivDlg& dlg = open(kSkinnedTemplate);
        // The light panel of the background, where the controls can be read.
        expectTidyLayout(dlg, RECT{16, 64, 504, 384});
    }
}

// The main dialog with the messages that reach it recorded.
class RecordingDlg : public CKivDlg
{
public:
    std::vector<MSG> m_seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is recorded before the base class handles it, so a message sent during that
        // handling comes after its cause in m_seen.
        m_seen.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
        return CKivDlg::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MainDialogTest, APressAnywhereOnTheSurfaceDragsTheWindow)
{
    // The fixture's open() hands out a plain CKivDlg, so this test creates its own dialog and has
    // to destroy the window itself at the end.
    RecordingDlg dlg;
    ASSERT_TRUE(dlg.Create(CKivDlg::kStandardTemplate));
    // Messages from the creation are dropped, so that only those following the press are searched.
    dlg.m_seen.clear();
    dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 300));
    // Pumping dispatches a title bar press that was posted and not sent, so it is recorded before
    // the search.
    AfxPumpMessages();
    bool dragged = false;
    for (const MSG& m : dlg.m_seen) {
        dragged = dragged ||
                  (m.message == WM_NCLBUTTONDOWN && m.wParam == HTCAPTION && m.lParam == MAKELPARAM(40, 300));
    }
    EXPECT_TRUE(dragged) << "the press was turned into one on the title bar";
    dlg.DestroyWindow();
}

} // namespace
