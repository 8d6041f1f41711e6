#pragma once
// Qt-side access to the graphics objects, for platform code that shows them through Qt widgets
// (window painting, static pictures, owner-drawn buttons, the tray, the list view and its header).
// Private to src/platform: it names Qt types.
//
// Every function accepts null and dead handles and answers with a null Qt value (or nothing) for
// them; none of them takes ownership of a handle.

#include "platform/GdiTypes.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRegion>

class QLabel;
class QWidget;

// The device context of a widget's paint event: valid until endPaintDc. Its drawing goes onto the
// widget while the paint event runs. The paint hooks of the window core call these; the graphics
// part installs them as soon as it is linked in.
HDC beginPaintDc(QWidget* widget);
void endPaintDc(HDC dc);

// A device context that draws into `image`, which must outlive it and have a format that QPainter
// can draw on (RGB32, ARGB32, ARGB32_Premultiplied, ...). DeleteDC releases it. For tests and for
// code that renders off screen.
HDC createImageDc(QImage* image);

// An icon with every picture it was loaded with, so that the user of the icon picks the sharpest
// for its size (the tray, title bars).
QIcon qIconFromHandle(HICON icon);
// The icon's picture at the size it was loaded with.
QImage qImageFromIcon(HICON icon);
// A new icon owning `icon`'s pictures (for pictures made with Qt).
HICON iconFromQIcon(const QIcon& icon, QSize size);

// The bitmap's pixels as they look (RGB32; ARGB32 for a 32-bit DIB section, whose fourth byte is
// kept as alpha).
QImage qImageFromBitmap(HBITMAP bitmap);
QPixmap qPixmapFromBitmap(HBITMAP bitmap);
// A new device bitmap (32 bits per pixel) with the image's pixels.
HBITMAP bitmapFromQImage(const QImage& image);

// The region in its own coordinates.
QRegion qRegionFromHandle(HRGN region);

// Image lists for the list view and the header: the picture `index` with overlay number `overlay`
// (1 to 15, 0 for none; the state bits LVIS_OVERLAYMASK >> 8 of a row) drawn over it, transparent
// where the picture is; null for a bad index.
QPixmap imageListPixmap(HIMAGELIST list, int index, int overlay = 0);
QIcon imageListIcon(HIMAGELIST list, int index, int overlay = 0);
QSize imageListIconSize(HIMAGELIST list);
int imageListCount(HIMAGELIST list);

// Window icons: the default window procedure's answer to WM_SETICON and WM_GETICON. The title bar
// (and the task bar) get both icons' pictures.
LRESULT windowIconMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A static picture (SS_BITMAP, SS_ICON) showing `image` of `type` (IMAGE_BITMAP or IMAGE_ICON; a
// null or dead handle shows nothing). As in Win32 the control takes the picture's size (plus its
// frame) unless SS_CENTERIMAGE centres the picture in the control as it is, or
// SS_REALSIZECONTROL stretches it to the control.
void showStaticImage(HWND hwnd, QLabel* label, HANDLE image, UINT type);
// A static picture of a dialog template names its image by its text: loads it (from the
// template's module, else the resource module) and shows it. The control owns that image and frees
// it when it is destroyed. Returns the image (null when the text names none) and its type.
HANDLE loadTemplatePicture(HWND hwnd, QLabel* label, const char* text, HINSTANCE module, DWORD style,
                           UINT& type);
