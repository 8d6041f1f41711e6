/*
 * Works out where a restored window may stand. normalRectOfPlacement extracts the rectangle from
 * saved bytes, and FitRectToDesktop either trims it to the desktop or hands it to
 * CentreRectOnWindow.
 */
#include "ui/main/WindowPlacement.h"

#include "app/Win32Error.h"
#include "platform/Window.h"
#include "platform/Wnd.h"

namespace {

constexpr int kMinimumVisible = 100;
// Three 32-bit fields (12 bytes) and two points of 8 bytes each come before the normal rectangle
// in a WINDOWPLACEMENT.
constexpr std::size_t kNormalRectOffset = 28;

CRect windowRect(HWND window)
{
    CRect rect;
    vekutils::win32_error::check(::GetWindowRect(window, &rect));
    return rect;
}

std::int32_t read32(const BYTE* data)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
        static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
}

} // namespace

void FitRectToDesktop(CRect& rect, const CWnd* window)
{
    const CRect desktop = windowRect(::GetDesktopWindow());
    CRect visible;
    // On a desktop 1920 wide, a rectangle from 1850 to 2250 shows only 70 columns, so it is
    // centred instead of cut.
    if (visible.IntersectRect(rect, desktop) && visible.Width() >= kMinimumVisible &&
        visible.Height() >= kMinimumVisible) {
        rect = visible;
        return;
    }
    CentreRectOnWindow(rect, window);
}

void CentreRectOnWindow(CRect& rect, const CWnd* window)
{
    const HWND desktopWindow = ::GetDesktopWindow();
    const CRect centre = windowRect(window != nullptr ? window->GetSafeHwnd() : desktopWindow);
    const CRect desktop = windowRect(desktopWindow);
    // Only the position changes: with centres at 300 and 100 the rectangle moves by 200 and keeps
    // its size until the cut below.
    rect.OffsetRect((centre.left + centre.right) / 2 - (rect.left + rect.right) / 2,
                    (centre.top + centre.bottom) / 2 - (rect.top + rect.bottom) / 2);
    CRect clipped;
    clipped.IntersectRect(rect, desktop);
    rect = clipped;
}

std::optional<CRect> normalRectOfPlacement(const BYTE* data, std::size_t size)
{
    if (data == nullptr || size < sizeof(WINDOWPLACEMENT)) {
        return std::nullopt;
    }
    const BYTE* normal = data + kNormalRectOffset;
    return CRect(read32(normal), read32(normal + 4), read32(normal + 8), read32(normal + 12));
}
