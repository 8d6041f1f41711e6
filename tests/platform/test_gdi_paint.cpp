// Window painting with device contexts: WM_ERASEBKGND and WM_PAINT draw through real DCs, an
// owner-drawn button is drawn by its parent's WM_DRAWITEM with a memory DC, and window regions
// shape the window and belong to it.

#include "GdiPaint.h"
#include "WindowTable.h"
#include "gdi_test_support.h"

#include "platform/Controls.h"
#include "platform/MessageQueue.h"
#include "platform/PaintDc.h"
#include "platform/Wnd.h"

#include <QLabel>
#include <QWidget>

using namespace gditest;

namespace {

// Creates a real popup window with an owner-drawn button, grabs it into an image and compares
// pixels with what the window procedure drew. The procedure notes each erase, paint and draw-item
// message in the global g_seen, which the tests read after shot() has forced a paint. The fixture
// resets that record before it creates the windows, so counts never carry over from one test to
// the next. Later tests use the same window for region ownership, static controls with pictures,
// and window icons.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// What paintingProc saw and the bitmap it is to draw. A window procedure gets no pointer to the
// fixture, so the two share this record instead.
struct Seen
{
    int erases = 0;
    bool eraseHadDc = false;
    int paints = 0;
    // A copy of the latest item only. Its hDC was meant for use during the message, so the tests
    // compare it with null and do not draw with it.
    DRAWITEMSTRUCT drawItem{};
    int drawItems = 0;
    // Loaded in SetUp and deleted in TearDown; the window procedure and the static controls merely
    // borrow it.
    HBITMAP buttonPicture = nullptr;
};
Seen g_seen;

// Draws in fixed colours that the tests look for: a dark blue background, a yellow strip at the
// bottom and the button's bitmap. Other messages take the default handling.
LRESULT paintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        ++g_seen.erases;
        auto dc = reinterpret_cast<HDC>(wParam);
        g_seen.eraseHadDc = dc != nullptr;
        RECT r{0, 0, 100, 60};
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 160));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        // Nonzero says the background is done, so no default erase follows.
        return 1;
    }
    case WM_PAINT: {
        ++g_seen.paints;
        // The constructor begins the paint and the destructor ends it when the block is left, so
        // all drawing has to happen within this scope.
        CPaintDC dc(CWnd::FromHandle(hwnd));
        // Covers rows 50 to 59, which the erase has already filled with blue. Pixel (50, 55) is
        // yellow only if painting comes after erasing.
        dc.FillSolidRect(0, 50, 100, 10, RGB(200, 200, 0));
        return 0;
    }
    case WM_DRAWITEM: {
        // What an owner-drawn bitmap button does: select its bitmap into a memory DC compatible
        // with the item's DC, copy it to the item rectangle, restore the memory DC.
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // Copied by value, because the structure behind lParam belongs to the sender and need not
        // outlive the message.
        g_seen.drawItem = *dis;
        ++g_seen.drawItems;
        HDC memory = CreateCompatibleDC(dis->hDC);
        HBITMAP old = SelectObject(memory, g_seen.buttonPicture);
        // SelectObject gives null when the bitmap handle is not valid; nothing is copied then, and
        // there is nothing to restore.
        if (old) {
            BitBlt(dis->hDC, dis->rcItem.left, dis->rcItem.top, dis->rcItem.right - dis->rcItem.left,
                   dis->rcItem.bottom - dis->rcItem.top, memory, 0, 0, SRCCOPY);
            // The bitmap must leave the memory DC before that DC is deleted, since the fixture
            // goes on using it and deletes it later.
            SelectObject(memory, old);
        }
        DeleteDC(memory);
        return TRUE;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Gives each test a fresh 100 x 60 popup with a 6 x 5 owner-drawn button at (20, 10), the same
// size as the button's bitmap.
class WindowPainting : public ::testing::Test
{
protected:
    // Runs once for the suite, because a class name can be registered only once while the windows
    // are made anew for each test.
    static void SetUpTestSuite()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = &paintingProc;
        wc.lpszClassName = "KivGdiPainting";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void SetUp() override
    {
        // Must come before the windows are created: messages sent during creation already write to
        // this record.
        g_seen = Seen{};
        g_seen.buttonPicture = loadBitmap(124); // 6 x 5, (x * 40, y * 60, 200)
        // WS_POPUP without a border or caption makes the client area the whole window, so client
        // coordinates are also pixel positions in the grabbed image.
        m_top = CreateWindowEx(0, "KivGdiPainting", "", WS_POPUP, 10, 10, 100, 60, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(m_top, nullptr);
        m_button =
            CreateWindowEx(0, "Button", "GO", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 10, 6, 5, m_top,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(1013)), nullptr, nullptr);
        ASSERT_NE(m_button, nullptr);
        ShowWindow(m_top, SW_SHOW);
    }
    void TearDown() override
    {
        // Takes the child windows along. In the region test the window is already gone here, so
        // the result is not checked.
        DestroyWindow(m_top);
        // Handles what is still queued before the bitmap that a paint would draw is deleted.
        AfxPumpMessages();
        DeleteObject(g_seen.buttonPicture);
    }
    // Grabbing renders the widget, which makes the erase, paint and draw-item messages arrive
    // before it returns. RGB32 gives opaque pixels that compare directly with qRgb values.
    QImage shot() { return widgetFromHandle(m_top)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    HWND m_top = nullptr;
    HWND m_button = nullptr;
};

TEST_F(WindowPainting, EraseAndPaintDrawThroughTheirDcs)
{
    QImage image = shot();
    // At least one, not exactly one: showing the window may already have painted it before the
    // grab.
    EXPECT_GE(g_seen.erases, 1);
    EXPECT_TRUE(g_seen.eraseHadDc);
    EXPECT_GE(g_seen.paints, 1);
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 160)) << "WM_ERASEBKGND's background";
    EXPECT_EQ(image.pixel(50, 55), qRgb(200, 200, 0)) << "WM_PAINT through CPaintDC";

    // Outside a paint, a window DC draws nothing and does not fail.
    HDC dc = GetDC(m_top);
    RECT r{0, 0, 10, 10};
    EXPECT_TRUE(FillRect(dc, &r, GetStockBrush(WHITE_BRUSH)));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(dc, "Kiv", 3, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(ReleaseDC(m_top, dc), 1);
}

TEST_F(WindowPainting, OwnerDrawnButtonIsDrawnByItsParentWithAMemoryDc)
{
    QImage image = shot();
    ASSERT_GE(g_seen.drawItems, 1);
    const DRAWITEMSTRUCT& d = g_seen.drawItem;
    EXPECT_EQ(d.CtlType, ODT_BUTTON);
    EXPECT_EQ(d.CtlID, 1013u);
    EXPECT_EQ(d.hwndItem, m_button);
    EXPECT_NE(d.hDC, nullptr);
    EXPECT_EQ(d.rcItem.right - d.rcItem.left, 6);
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 5);
    EXPECT_EQ(d.itemState & ODS_DISABLED, 0u);
    // Every pixel of the button is compared, so a shifted, scaled or mirrored copy fails too. The
    // last one, x = 5 and y = 4, must be (200, 240, 200) at window position (25, 14).
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(image.pixel(20 + x, 10 + y), rgb(x * 40, y * 60, 200)) << x << ", " << y;

    EnableWindow(m_button, FALSE);
    // Called for the paint alone: it replaces the recorded item with one drawn after the button
    // was disabled.
    shot();
    EXPECT_NE(g_seen.drawItem.itemState & ODS_DISABLED, 0u);
}

TEST_F(WindowPainting, AWindowRegionShapesTheWindowAndBelongsToIt)
{
    HRGN region = CreateRectRgn(0, 0, 100, 60);
    HRGN corner = CreateRectRgn(0, 0, 10, 10);
    // The first region is both destination and source. Cutting the 10 x 10 corner leaves an L
    // shape, which no single rectangle covers, hence COMPLEXREGION below.
    CombineRgn(region, region, corner, RGN_DIFF);
    // On success the window takes the region over, and from here the test may no longer delete it.
    ASSERT_NE(SetWindowRgn(m_top, region, TRUE), 0);
    QWidget* w = widgetFromHandle(m_top);
    EXPECT_EQ(w->mask(), QRegion(0, 0, 100, 60).subtracted(QRegion(0, 0, 10, 10)));

    // GetWindowRgn fills an existing region rather than making one, so an empty one is prepared.
    // It stays the test's own and is deleted at the end.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(m_top, copy), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(copy, region));
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(region)) << "the window owns its region";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetWindowRgn(m_top, region, TRUE), 0) << "a window's region cannot be given again";

    // A new region frees the old one; none clears the shape.
    ASSERT_NE(SetWindowRgn(m_top, corner, FALSE), 0);
    EXPECT_FALSE(PtInRegion(region, 50, 50)) << "the first region is gone";
    EXPECT_EQ(w->mask(), QRegion(0, 0, 10, 10));
    // Clearing the shape also frees the region that was set, which is why the corner's handle is
    // dead three lines below.
    ASSERT_NE(SetWindowRgn(m_top, nullptr, TRUE), 0);
    EXPECT_TRUE(w->mask().isEmpty());
    EXPECT_EQ(GetWindowRgn(m_top, copy), RGN_ERROR);
    EXPECT_EQ(GetRgnBox(corner, nullptr), RGN_ERROR);

    // Destroying the window frees its region.
    HRGN last = CreateRectRgn(0, 0, 5, 5);
    ASSERT_NE(SetWindowRgn(m_top, last, FALSE), 0);
    DestroyWindow(m_top);
    AfxPumpMessages();
    EXPECT_FALSE(PtInRegion(last, 1, 1));
    HRGN spare = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(SetWindowRgn(m_top, spare, FALSE), 0) << "a dead window";
    EXPECT_TRUE(DeleteObject(spare)) << "the caller still owns a region the call refused";
    DeleteObject(copy);
}

TEST_F(WindowPainting, StaticPicturesShowTheirImageAtItsSizeOrCentred)
{
    // Fails on anything but a live QLabel, so it also relies on static controls with pictures
    // being labels.
    auto pictureOf = [](HWND h) { return qobject_cast<QLabel*>(widgetFromHandle(h))->pixmap().toImage(); };
    // SS_BITMAP takes the bitmap's size; SS_CENTERIMAGE keeps the control's size.
    HWND sized = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, 40, 5, 30, 30, m_top,
                                nullptr, nullptr, nullptr);
    HWND centred = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, 40, 40,
                                  30, 15, m_top, nullptr, nullptr, nullptr);
    // STM_SETIMAGE returns the picture it replaces; 0 means that the control had none.
    EXPECT_EQ(SendMessage(sized, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(g_seen.buttonPicture)),
              0);
    SendMessage(centred, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(g_seen.buttonPicture));
    RECT r{};
    GetWindowRect(sized, &r);
    // Created as 30 x 30, the control has shrunk to the 6 x 5 bitmap.
    EXPECT_EQ(r.right - r.left, 6);
    EXPECT_EQ(r.bottom - r.top, 5);
    GetWindowRect(centred, &r);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(pictureOf(sized).pixel(5, 4), rgb(200, 240, 200));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessage(sized, STM_GETIMAGE, IMAGE_BITMAP, 0)),
              g_seen.buttonPicture);
    QImage window = shot();
    EXPECT_EQ(window.pixel(40 + 5, 5 + 4), rgb(200, 240, 200)) << "the picture is on the window";
    // The free space is halved on both axes: (30 - 6) / 2 = 12 and (15 - 5) / 2 = 5. The picture
    // starts at (52, 45), so its last pixel (5, 4) lies at (57, 49).
    EXPECT_EQ(window.pixel(40 + 12 + 5, 40 + 5 + 4), rgb(200, 240, 200)) << "centred in 30 x 15";

    // An icon, and a template's picture named by the control's text.
    HICON icon = static_cast<HICON>(LoadImage(pictures(), MAKEINTRESOURCE(200), IMAGE_ICON, 16, 16, 0));
    HWND iconStatic = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 40, 40, m_top,
                                     nullptr, nullptr, nullptr);
    SendMessage(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    EXPECT_EQ(pictureOf(iconStatic).size(), QSize(16, 16));
    HINSTANCE resources = AfxGetResourceHandle();
    // The number in the control's text is looked up in the current resource module while the
    // window is being created. The module is switched just for that call and put back so that
    // later tests are not affected.
    AfxSetResourceHandle(pictures());
    HWND named = CreateWindowEx(0, "Static", "#124", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 40, 40, m_top,
                                nullptr, nullptr, nullptr);
    AfxSetResourceHandle(resources);
    EXPECT_EQ(pictureOf(named).pixel(1, 1), rgb(40, 60, 200));
    EXPECT_NE(SendMessage(named, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    DestroyIcon(icon);
}

TEST_F(WindowPainting, WindowIconsReachTheTitleBar)
{
    HICON big = static_cast<HICON>(LoadImage(pictures(), MAKEINTRESOURCE(200), IMAGE_ICON, 32, 32, 0));
    HICON small = static_cast<HICON>(LoadImage(pictures(), MAKEINTRESOURCE(200), IMAGE_ICON, 16, 16, 0));
    CWnd* wnd = CWnd::FromHandle(m_top);
    // SetIcon returns the icon it replaces, null the first time. Big and small are separate slots,
    // so setting the small one returns null as well.
    EXPECT_EQ(wnd->SetIcon(big, TRUE), nullptr);
    EXPECT_EQ(wnd->SetIcon(small, FALSE), nullptr);
    EXPECT_EQ(wnd->GetIcon(TRUE), big);
    EXPECT_EQ(wnd->GetIcon(FALSE), small);
    QIcon shown = widgetFromHandle(m_top)->windowIcon();
    EXPECT_TRUE(shown.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(shown.availableSizes().contains(QSize(32, 32)));
    // Removing the big icon hands it back; the caller owns it throughout and destroys it below.
    EXPECT_EQ(wnd->SetIcon(nullptr, TRUE), big);
    DestroyIcon(big);
    DestroyIcon(small);
}

} // namespace
