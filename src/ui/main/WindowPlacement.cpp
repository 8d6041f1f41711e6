#include "ui/main/WindowPlacement.h"

#include "app/Win32Error.h"
#include "platform/Window.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMinimumVisible = 100;
constexpr std::size_t kNormalRectOffset = 28;
// No window can stand or reach beyond this on the window system (its coordinates are 16-bit); a
// saved rectangle that does was not saved from a window.
constexpr std::int64_t kCoordinateLimit = 32767;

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
    // In 64 bits: a rectangle near the ends of the 32-bit range overflows them when its sides are
    // added or moved. Only the cut to the desktop comes back into range.
    using Wide = std::int64_t;
    const Wide dx = (Wide{centre.left} + centre.right) / 2 - (Wide{rect.left} + rect.right) / 2;
    const Wide dy = (Wide{centre.top} + centre.bottom) / 2 - (Wide{rect.top} + rect.bottom) / 2;
    const Wide left = std::max<Wide>(rect.left + dx, desktop.left);
    const Wide top = std::max<Wide>(rect.top + dy, desktop.top);
    const Wide right = std::min<Wide>(rect.right + dx, desktop.right);
    const Wide bottom = std::min<Wide>(rect.bottom + dy, desktop.bottom);
    if (left >= right || top >= bottom) {
        rect.SetRectEmpty();
        return;
    }
    rect = CRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                 static_cast<int>(bottom));
}

std::optional<CRect> normalRectOfPlacement(const BYTE* data, std::size_t size)
{
    if (data == nullptr || size < sizeof(WINDOWPLACEMENT)) {
        return std::nullopt;
    }
    const BYTE* normal = data + kNormalRectOffset;
    const CRect rect(read32(normal), read32(normal + 4), read32(normal + 8), read32(normal + 12));
    auto inRange = [](std::int64_t v) { return v >= -kCoordinateLimit && v <= kCoordinateLimit; };
    if (!inRange(rect.left) || !inRange(rect.top) || !inRange(rect.right) || !inRange(rect.bottom) ||
        rect.right <= rect.left || rect.bottom <= rect.top) {
        return std::nullopt;
    }
    return rect;
}
