#pragma once
// The graphics objects behind the handles, and their one handle table. Private to src/platform.
//
// Bitmaps, brushes, regions, icons, device contexts and image lists share one table, so that a
// handle of one kind never resolves as another. Objects are held by shared_ptr: a DC keeps the
// bitmap and brush selected into it alive even when their handles have been deleted.

#include "DibFormat.h"
#include "HandleTable.h"
#include "platform/GdiTypes.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct GdiObject
{
    enum class Kind
    {
        Bitmap,
        Brush,
        Region,
        Icon,
        Dc,
        ImageList
    };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const Kind kind;
    bool stock = false; // stock objects and system-colour brushes are never freed
};

struct BitmapObject : GdiObject
{
    BitmapObject() : GdiObject(Kind::Bitmap) {}

    // Device bitmaps keep their pixels here, always RGB32; a monochrome one holds only black and
    // white pixels.
    QImage image;
    bool monochrome = false;

    // DIB sections keep the device-independent bytes; they are the truth, since the program may
    // write them through the pointer it got.
    bool dibSection = false;
    DibFormat format;
    std::vector<std::uint8_t> bits;

    HDC selectedInto = nullptr;

    int width() const { return dibSection ? format.width : image.width(); }
    int height() const { return dibSection ? format.height : image.height(); }
    int bitsPixel() const { return dibSection ? format.bitCount : (monochrome ? 1 : 32); }
    // The pixels as they look: RGB32 (ARGB32 for a 32-bit DIB section).
    QImage pixels() const;
    // Stores drawn pixels back (mapped to the colour table or to black and white where needed).
    void store(const QImage& drawn);
};

struct BrushObject : GdiObject
{
    BrushObject() : GdiObject(Kind::Brush) {}
    COLORREF colour = 0;
    bool hollow = false;
    int sysColour = -1; // follows GetSysColor(sysColour) when set
    COLORREF currentColour() const;
};

struct RegionObject : GdiObject
{
    RegionObject() : GdiObject(Kind::Region) {}
    QRegion region;
    bool ownedByWindow = false;
};

struct IconObject : GdiObject
{
    IconObject() : GdiObject(Kind::Icon) {}
    QImage image;               // ARGB32 at the loaded size
    std::vector<QImage> images; // every picture of the source, for QIcon
    bool shared = false;
};

struct DcObject : GdiObject
{
    DcObject() : GdiObject(Kind::Dc) {}
    enum class Surface
    {
        Memory,
        Window,
        Screen,
        Image
    };
    Surface surface = Surface::Memory;
    std::shared_ptr<BitmapObject> bitmap; // memory DC
    HBITMAP bitmapHandle = nullptr;
    QPointer<QWidget> widget; // window DC
    HWND hwnd = nullptr;
    QImage* image = nullptr; // image DC
    bool pooled = false;     // a paint DC handed out by beginPaintDc
    bool painting = false;
    bool fromBeginPaint = false; // made by BeginPaint outside a paint; EndPaint frees it
    bool fromGetDc = false;      // made by GetDC; ReleaseDC frees it

    std::shared_ptr<BrushObject> brush;
    HBRUSH brushHandle = nullptr;
    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;

    QFont font() const;
};

struct ImageListObject : GdiObject
{
    ImageListObject() : GdiObject(Kind::ImageList) {}
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    std::vector<QImage> images; // ARGB32, cx × cy, transparent where masked
    // What each picture shows, in words, for assistive technology; shorter than `images` when
    // the later pictures have none.
    std::vector<std::string> descriptions;
    int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    COLORREF bkColour = 0xFFFFFFFF; // CLR_NONE
    bool masked() const { return (flags & 0x0001) != 0; }

    // The pictures as the list view shows them (imageListIcon), by picture and overlay, each with
    // the cache keys of the images it was made of: a changed, replaced or moved picture no
    // longer matches, so no change of the list has to remember the cache. User-interface thread.
    struct ShownIcon
    {
        qint64 pictureKey = 0;
        int overlayPicture = -1;
        qint64 overlayKey = 0;
        QIcon icon;
    };
    std::map<std::pair<int, int>, ShownIcon> shownIcons;
};

using GdiTable = HandleTable<HGDIOBJ, GdiObject>;
GdiTable& gdiTable();

template <class Handle>
HGDIOBJ asGdi(Handle h)
{
    return reinterpret_cast<HGDIOBJ>(h);
}
template <class Handle>
Handle fromGdi(HGDIOBJ h)
{
    return reinterpret_cast<Handle>(h);
}

// The object behind a handle when it is of that kind; null (with ERROR_INVALID_HANDLE as last
// error) otherwise.
std::shared_ptr<BitmapObject> findBitmap(HBITMAP h);
std::shared_ptr<BrushObject> findBrush(HBRUSH h);
std::shared_ptr<RegionObject> findRegion(HRGN h);
std::shared_ptr<IconObject> findIcon(HICON h);
std::shared_ptr<DcObject> findDc(HDC h);
std::shared_ptr<ImageListObject> findImageList(HIMAGELIST h);

HBITMAP addBitmap(std::shared_ptr<BitmapObject> object);
HBRUSH addBrush(std::shared_ptr<BrushObject> object);
HRGN addRegion(std::shared_ptr<RegionObject> object);
HICON addIcon(std::shared_ptr<IconObject> object);
HDC addDc(std::shared_ptr<DcObject> object);
HIMAGELIST addImageList(std::shared_ptr<ImageListObject> object);

// The 1 × 1 monochrome bitmap that a memory DC starts with.
HBITMAP stockBitmap();
// A brush argument as a colour: a brush handle, or a system colour index + 1. False for a hollow
// or bad brush.
bool brushColour(HBRUSH brush, COLORREF& colour);

QColor toQColor(COLORREF c);
COLORREF fromQRgb(QRgb c);
// Maps every pixel to black or white, by its brightness, as a monochrome surface stores colours.
void toMonochrome(QImage& image);

// Icon loading, shared by LoadImage and LoadIcon: an ICO file's bytes at the size asked for (see
// LoadImage), and the desktop style's system icons (IDI_ numbers; null for others).
HICON loadIconFromBytes(const std::uint8_t* data, std::size_t size, int cx, int cy, UINT flags);
HICON systemIcon(unsigned id);
// The image with every pixel made opaque, colours unchanged (RGB32).
QImage opaqueCopy(const QImage& image);
