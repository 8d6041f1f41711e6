// Pictures that windows show: window icons and static pictures.

#include "GdiObjects.h"
#include "GdiPaint.h"
#include "WindowRecord.h"
#include "platform/BitmapApi.h"
#include "platform/Controls.h"

#include <QLabel>
#include <QVariant>

#include <map>

namespace {

// Keeps the big and small icons set on each window and shows bitmaps or icons in label-based
// static controls. Icon messages read or change a per-window entry in a shared map, and a change
// on a top-level widget rebuilds its window icon from both handles. Template pictures are loaded
// from resources first, then take the same display path as pictures passed in directly.
constexpr DWORD kRealSizeControl = 0x0040; // SS_REALSIZECONTROL

struct WindowIcons
{
    HICON big = nullptr;
    HICON small = nullptr;
};

// The map is allocated once and never freed, so widgets destroyed during process exit can still
// erase their entries.
std::map<HWND, WindowIcons>& windowIcons()
{
    static auto* icons = new std::map<HWND, WindowIcons>;
    return *icons;
}

QIcon combined(const WindowIcons& icons)
{
    QIcon result;
    for (HICON h : {icons.small, icons.big}) {
        QIcon one = qIconFromHandle(h);
        for (QSize s : one.availableSizes())
            result.addPixmap(one.pixmap(s));
    }
    return result;
}

} // namespace

LRESULT windowIconMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    auto it = windowIcons().find(hwnd);
    if (message == WM_GETICON) {
        if (it == windowIcons().end())
            return 0;
        HICON h = wParam == ICON_BIG ? it->second.big : it->second.small;
        // Only ICON_SMALL2 falls back to the big icon; a plain ICON_SMALL query returns null when
        // no small one was set.
        if (wParam == ICON_SMALL2 && !h)
            h = it->second.big;
        return reinterpret_cast<LRESULT>(h);
    }
    QWidget* w = rec->widget.data();
    if (it == windowIcons().end()) {
        it = windowIcons().emplace(hwnd, WindowIcons{}).first;
        // Connected only when the entry is created, so repeated icon changes do not pile up
        // handlers.
        if (w)
            QObject::connect(w, &QObject::destroyed, [hwnd] { windowIcons().erase(hwnd); });
    }
    HICON& slot = wParam == ICON_BIG ? it->second.big : it->second.small;
    // The previous handle goes back to the sender and is not destroyed here; a zero lParam empties
    // the slot.
    HICON old = std::exchange(slot, reinterpret_cast<HICON>(lParam));
    if (w && w->isWindow())
        w->setWindowIcon(combined(it->second));
    return reinterpret_cast<LRESULT>(old);
}

void showStaticImage(HWND hwnd, QLabel* label, HANDLE image, UINT type)
{
    if (!label)
        return;
    QPixmap picture;
    if (type == IMAGE_BITMAP)
        picture = qPixmapFromBitmap(static_cast<HBITMAP>(image));
    else if (type == IMAGE_ICON && ensureApplication())
        picture = QPixmap::fromImage(qImageFromIcon(static_cast<HICON>(image)));
    if (picture.isNull()) {
        label->clear();
        return;
    }
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    label->setScaledContents((style & kRealSizeControl) != 0);
    if (style & SS_CENTERIMAGE) {
        label->setAlignment(Qt::AlignCenter);
    } else if (!(style & kRealSizeControl)) {
        // The control shrinks or grows to fit: a 32x32 picture with a frame width of 1 gives
        // 34x34.
        int frame = 2 * label->frameWidth();
        SetWindowPos(hwnd, nullptr, 0, 0, picture.width() + frame, picture.height() + frame,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    label->setPixmap(picture);
}

HANDLE loadTemplatePicture(HWND hwnd, QLabel* label, const char* text, HINSTANCE module, DWORD style,
                           UINT& type)
{
    DWORD kind = style & SS_TYPEMASK;
    if (!label || !text || !*text || (kind != SS_BITMAP && kind != SS_ICON))
        return nullptr;
    type = kind == SS_BITMAP ? IMAGE_BITMAP : IMAGE_ICON;
    // Shared icons belong to the system and must not be destroyed, whereas a loaded bitmap is
    // deleted together with its label below.
    UINT flags = type == IMAGE_ICON ? LR_DEFAULTSIZE | LR_SHARED : 0;
    HANDLE image = module ? LoadImage(module, text, type, 0, 0, flags) : nullptr;
    if (!image)
        image = LoadImage(AfxGetResourceHandle(), text, type, 0, 0, flags);
    if (!image)
        return nullptr;
    if (type == IMAGE_BITMAP)
        QObject::connect(label, &QObject::destroyed, [image] { DeleteObject(static_cast<HBITMAP>(image)); });
    showStaticImage(hwnd, label, image, type);
    return image;
}
