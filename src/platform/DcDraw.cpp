// Drawing through device contexts: blits, fills, pixels, text, icons and frame controls.

#include "DcSurface.h"
#include "WindowRecord.h"
#include "platform/DcApi.h"
#include "platform/LastError.h"
#include "platform/RegionApi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionSizeGrip>

#include <cstring>

namespace {

// Where the source operand of a raster operation comes from. With None, StretchBlt needs a source
// DC; with the others it does not look at one.
enum class Fill
{
    None, // the source is drawn
    Black,
    White,
    Brush,
    Any // the destination alone decides (DSTINVERT)
};

// A raster operation as blit carries it out: what is drawn, and how it combines with the pixels
// already there.
struct Rop
{
    Fill fill;
    QPainter::CompositionMode mode;
};

// Translates a raster operation code. In the Qt modes "source" is whatever gets drawn, be it an
// image or a fill colour, so the pattern operations use source modes too. An unknown code leaves
// `r` untouched.
bool ropOf(DWORD rop, Rop& r)
{
    using P = QPainter;
    switch (rop) {
    case SRCCOPY:
        r = {Fill::None, P::CompositionMode_Source};
        return true;
    case SRCPAINT:
        r = {Fill::None, P::RasterOp_SourceOrDestination};
        return true;
    case SRCAND:
        r = {Fill::None, P::RasterOp_SourceAndDestination};
        return true;
    case SRCINVERT:
        r = {Fill::None, P::RasterOp_SourceXorDestination};
        return true;
    case SRCERASE:
        // Keeps the source bits where the destination has none: source 0xF0 over destination 0xCC
        // gives 0xF0 & 0x33 = 0x30.
        r = {Fill::None, P::RasterOp_SourceAndNotDestination};
        return true;
    case NOTSRCCOPY:
        r = {Fill::None, P::RasterOp_NotSource};
        return true;
    case NOTSRCERASE:
        r = {Fill::None, P::RasterOp_NotSourceAndNotDestination};
        return true;
    // Inverts the source before the OR: source 0xF0 over destination 0xCC gives 0x0F | 0xCC =
    // 0xCF.
    case MERGEPAINT:
        r = {Fill::None, P::RasterOp_NotSourceOrDestination};
        return true;
    case PATCOPY:
        r = {Fill::Brush, P::CompositionMode_Source};
        return true;
    case PATINVERT:
        r = {Fill::Brush, P::RasterOp_SourceXorDestination};
        return true;
    case DSTINVERT:
        r = {Fill::Any, P::RasterOp_NotDestination};
        return true;
    case BLACKNESS:
        r = {Fill::Black, P::CompositionMode_Source};
        return true;
    case WHITENESS:
        r = {Fill::White, P::CompositionMode_Source};
        return true;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
}

// The pixels of a source rectangle as a destination sees them: alpha dropped (blits copy colours),
// black and white turned into the destination's text and background colours for a monochrome
// source, and colours turned into black and white for a monochrome destination.
QImage prepareSource(const DcObject& source, const DcObject& dest, QImage piece)
{
    // The loop reads each row as 32-bit QRgb values, so the format has to be fixed first.
    piece = piece.convertToFormat(QImage::Format_ARGB32);
    const bool monoSource = isMonochrome(source);
    const bool monoDest = isMonochrome(dest);
    const QRgb text =
        qRgb(GetRValue(dest.textColour), GetGValue(dest.textColour), GetBValue(dest.textColour));
    const QRgb back = qRgb(GetRValue(dest.bkColour), GetGValue(dest.bkColour), GetBValue(dest.bkColour));
    // For a monochrome destination, pixels in the source's background colour become white and all
    // others black.
    const QRgb key = qRgb(GetRValue(source.bkColour), GetGValue(source.bkColour), GetBValue(source.bkColour));
    for (int y = 0; y < piece.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x) {
            // Full alpha is also needed for the comparison with `key`, since qRgb makes opaque
            // values.
            QRgb c = row[x] | 0xFF000000u;
            // When both sides are monochrome, or neither is, the colours pass unchanged.
            if (monoSource && !monoDest)
                c = (c & 0xFFFFFF) == 0xFFFFFF ? back : text;
            else if (monoDest && !monoSource)
                c = c == key ? 0xFFFFFFFFu : 0xFF000000u;
            row[x] = c;
        }
    }
    return piece.convertToFormat(QImage::Format_RGB32);
}

// The common part of BitBlt, StretchBlt and StretchDIBits: draws `piece` (already scaled to the
// destination size, or null for the operations without a source) into the rectangle.
bool blit(DcObject& dest, const QRect& target, const QImage& piece, const Rop& rop)
{
    QColor fill;
    switch (rop.fill) {
    case Fill::Black:
        fill = Qt::black;
        break;
    case Fill::White:
        fill = Qt::white;
        break;
    // The operation ignores its source operand, so any colour would do.
    case Fill::Any:
        fill = Qt::black;
        break;
    case Fill::Brush: {
        // A hollow brush leaves the destination as it is, which counts as success.
        if (!dest.brush || dest.brush->hollow)
            return true;
        fill = toQColor(dest.brush->currentColour());
        break;
    }
    case Fill::None:
        break;
    }
    return paintOn(dest, [&](QPainter& p) {
        p.setCompositionMode(rop.mode);
        if (rop.fill == Fill::None)
            p.drawImage(target.topLeft(), piece);
        else
            p.fillRect(target, fill);
    });
}

QRect normalised(int x, int y, int width, int height)
{
    // A negative extent reaches left or up from the starting point: x 10 with width -4 becomes
    // left 6, width 4. The sign is lost here, so stretched gets the original extents to decide on
    // mirroring.
    return QRect(width < 0 ? x + width : x, height < 0 ? y + height : y, std::abs(width), std::abs(height));
}

// The source piece brought to the size of the target (smoothly in HALFTONE mode), and mirrored
// along each axis where exactly one of the target and source extents is negative.
QImage stretched(const DcObject& dest, const QImage& piece, const QSize& size, int width, int height,
                 int sourceWidth, int sourceHeight)
{
    QImage out = piece;
    if (out.size() != size) {
        Qt::TransformationMode mode =
            dest.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
        out = out.scaled(size, Qt::IgnoreAspectRatio, mode);
    }
    // A width of -20 with a source width of 10 mirrors; -20 with -10 does not, as the two
    // reversals cancel out.
    bool mirrorX = (width < 0) != (sourceWidth < 0);
    bool mirrorY = (height < 0) != (sourceHeight < 0);
    if (mirrorX || mirrorY)
        out = out.mirrored(mirrorX, mirrorY);
    return out;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop)
{
    // Equal extents on both sides mean that nothing is scaled or mirrored.
    return StretchBlt(dest, x, y, width, height, source, xSource, ySource, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    std::shared_ptr<DcObject> d = findDc(dest);
    if (!d)
        return FALSE;
    Rop r{};
    if (!ropOf(rop, r))
        return FALSE;
    QRect target = normalised(x, y, width, height);
    if (target.isEmpty())
        return TRUE;
    // Returns before the source handle is looked up, so it may be null for these operations.
    if (r.fill != Fill::None)
        return blit(*d, target, QImage(), r) ? TRUE : FALSE;

    std::shared_ptr<DcObject> s = findDc(source);
    if (!s)
        return FALSE;
    QImage pixels;
    if (!sourcePixels(*s, pixels))
        return FALSE;
    QRect from = normalised(xSource, ySource, sourceWidth, sourceHeight);
    if (from.isEmpty())
        return TRUE;
    // Colours are converted before stretching: smooth scaling blends neighbouring pixels, and a
    // blended one would no longer match the background colour prepareSource looks for. Parts of
    // the rectangle outside the source come out of copy as zero pixels.
    QImage piece = prepareSource(*s, *d, pixels.copy(from));
    piece = stretched(*d, piece, target.size(), width, height, sourceWidth, sourceHeight);
    return blit(*d, target, piece, r) ? TRUE : FALSE;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return 0;
    Rop r{};
    if (!ropOf(rop, r))
        return 0;
    DibFormat f;
    bool compressed = false;
    // An unusable header gives 0, but one reported as compressed gives GDI_ERROR, so the caller
    // can tell the two apart.
    if (!readBitmapInfo(info, f, &compressed)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return compressed ? GDI_ERROR : 0;
    }
    // The bits are required even for operations that draw no source.
    if (!bits || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    QRect target = normalised(x, y, width, height);
    QRect from = normalised(xSource, ySource, sourceWidth, sourceHeight);
    if (target.isEmpty() || from.isEmpty())
        return 0;
    QImage picture = decodeDib(f, static_cast<const std::uint8_t*>(bits));
    // ySource counts from the bottom of a bottom-up DIB.
    if (!f.topDown)
        from.moveTop(f.height - from.top() - from.height());
    // The rectangle now counts from the top: in a bottom-up picture of 100 rows, ySource 10 with a
    // height of 20 has become top 70.
    QImage piece = picture.copy(from);
    piece = stretched(*d, piece, target.size(), width, height, sourceWidth, sourceHeight);
    // There is no source DC here and so no background colour to compare with; toMonochrome makes
    // the choice instead.
    if (isMonochrome(*d)) {
        QImage mono = piece;
        toMonochrome(mono);
        piece = mono;
    }
    if (!blit(*d, target, piece, r))
        return 0;
    // The count is of source rows, not of rows drawn, and is positive even for a negative
    // sourceHeight.
    return from.height();
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto b = std::make_shared<BrushObject>();
    b->colour = colour & 0xFFFFFF;
    return addBrush(b);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return 0;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    COLORREF colour = 0;
    // brushColour fails for a hollow brush and for an unknown handle alike; findBrush tells them
    // apart, giving 1 for the first and 0 for the second.
    if (!brushColour(brush, colour))
        return findBrush(brush) ? 1 : 0; // a hollow brush fills nothing
    QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // An empty or reversed rectangle is a success with nothing to draw.
    if (r.isEmpty())
        return 1;
    return paintOn(*d, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, toQColor(colour));
    });
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const RECT& r = *rect;
    // Four strips, one unit thick, inside the rectangle. Right and bottom are exclusive: for {0,
    // 0, 10, 5} the bottom strip is at y 4 and the right one at x 9.
    RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                     {r.left, r.bottom - 1, r.right, r.bottom},
                     {r.left, r.top, r.left + 1, r.bottom},
                     {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges)
        if (!FillRect(dc, &e, brush))
            return 0;
    return 1;
}

int FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    std::shared_ptr<RegionObject> g = findRegion(region);
    if (!d || !g)
        return 0;
    COLORREF colour = 0;
    if (!brushColour(brush, colour))
        return findBrush(brush) ? 1 : 0;
    return paintOn(*d, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The region is filled as the rectangles it is made of, all with one painter.
        for (const QRect& r : g->region)
            p.fillRect(r, toQColor(colour));
    });
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return CLR_INVALID;
    colour &= 0xFFFFFF;
    const QRgb c = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    if (d->surface == DcObject::Surface::Memory && d->bitmap) {
        // A pixel at a time must not cost a whole picture's conversion.
        BitmapObject& b = *d->bitmap;
        if (x < 0 || y < 0 || x >= b.width() || y >= b.height())
            return CLR_INVALID;
        if (b.dibSection) {
            setDibPixel(b.format, b.bits.data(), x, y, c);
        } else {
            QRgb stored = c;
            // 384 is three times 128, so the average of the channels decides: RGB(128, 128, 128)
            // becomes white, and RGB(0, 255, 0), with a sum of 255, black.
            if (b.monochrome)
                stored = qRed(c) + qGreen(c) + qBlue(c) >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
            b.image.setPixel(x, y, stored);
        }
        // Read back because the bitmap may hold another colour than the one asked for, as a
        // monochrome one does.
        return GetPixel(dc, x, y);
    }
    bool ok = paintOn(*d, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(x, y, 1, 1), toQColor(colour));
    });
    if (!ok)
        return CLR_INVALID;
    COLORREF stored = GetPixel(dc, x, y);
    // GetPixel cannot read windows or the screen; the requested colour is returned for them.
    return stored == CLR_INVALID ? colour : stored;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return CLR_INVALID;
    if (d->surface == DcObject::Surface::Memory && d->bitmap) {
        const BitmapObject& b = *d->bitmap;
        if (x < 0 || y < 0 || x >= b.width() || y >= b.height())
            return CLR_INVALID;
        if (!b.dibSection)
            return fromQRgb(b.image.pixel(x, y));
        // The colour of a DIB section is read from its own bits, the same ones SetPixel writes,
        // not from `image`.
        return fromQRgb(dibPixel(b.format, b.bits.data(), x, y));
    }
    if (d->surface == DcObject::Surface::Image && d->image) {
        if (!d->image->valid(x, y))
            return CLR_INVALID;
        return fromQRgb(d->image->pixel(x, y));
    }
    return CLR_INVALID;
}

namespace {

QString textOf(const char* text, int length)
{
    // Null gives an empty string. A negative length means the text ends at its zero byte;
    // otherwise length counts UTF-8 bytes, so a two-byte letter takes 2.
    if (!text)
        return QString();
    return length < 0 ? QString::fromUtf8(text) : QString::fromUtf8(text, length);
}

} // namespace

BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return FALSE;
    if (!size || (!text && length > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Qt's font classes need an application object, so it has to exist before the metrics are
    // made.
    ensureApplication();
    QFontMetrics metrics(d->font());
    size->cx = metrics.horizontalAdvance(textOf(text, length));
    // The height is that of the font, so empty text still has one while its width is 0.
    size->cy = metrics.height();
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return FALSE;
    if (!text && length > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ensureApplication();
    QString s = textOf(text, length);
    QFont font = d->font();
    QFontMetrics metrics(font);
    return paintOn(*d, [&](QPainter& p) {
        p.setFont(font);
        // The background goes first, or it would cover the text.
        if (d->bkMode == OPAQUE)
            p.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()), toQColor(d->bkColour));
        p.setPen(toQColor(d->textColour));
        // y is the top of the text, but Qt places text by its baseline: y 10 with an ascent of 12
        // draws at 22.
        p.drawText(QPoint(x, y + metrics.ascent()), s);
    });
}

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return 0;
    if (!rect || (!text && length > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ensureApplication();
    QString s = textOf(text, length);
    int flags = 0;
    // DT_CENTER wins when DT_RIGHT is given as well.
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // Vertical placement counts only for a single line; other text starts at the top.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
                 : (format & DT_BOTTOM) ? Qt::AlignBottom
                                        : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    // Without DT_NOPREFIX an ampersand underlines the next character and is not drawn itself.
    flags |= (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    QFont font = d->font();
    QFontMetrics metrics(font);
    QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // Shortening comes before measuring, so DT_CALCRECT reports the size of the shortened text.
    // The mnemonic flag is passed on so that a hidden ampersand takes up no width.
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        s = metrics.elidedText(s, Qt::ElideRight, box.width(), flags & Qt::TextShowMnemonic);
    if (format & DT_CALCRECT) {
        // Wrapped text is measured at the caller's width, at least 1, and only its height is free.
        // Other text gets 1 << 20 units each way, so the space does not limit it.
        QRect space = (format & DT_WORDBREAK)
                          ? QRect(box.left(), box.top(), std::max(box.width(), 1), 1 << 20)
                          : QRect(box.left(), box.top(), 1 << 20, 1 << 20);
        QRect need = metrics.boundingRect(
            space,
            (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) |
                Qt::AlignLeft | Qt::AlignTop,
            s);
        // Only the right and bottom edges move: left 10 and a needed width of 50 give right 60.
        // Nothing is drawn in this mode.
        rect->right = rect->left + need.width();
        rect->bottom = rect->top + need.height();
        return need.height();
    }
    QRect used = metrics.boundingRect(box, flags, s);
    bool ok = paintOn(*d, [&](QPainter& p) {
        p.setFont(font);
        // The background covers only the part of the box that the text takes up.
        if (d->bkMode == OPAQUE)
            p.fillRect(used.intersected(box), toQColor(d->bkColour));
        p.setPen(toQColor(d->textColour));
        p.drawText(box, flags, s);
    });
    // At least 1, so that empty text is not mistaken for a failure, which gives 0.
    return ok ? std::max(used.height(), 1) : 0;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return FALSE;
    std::shared_ptr<IconObject> i = findIcon(icon);
    if (!i)
        return FALSE;
    QImage image = i->image;
    // Each zero extent is replaced on its own, by 32 with DI_DEFAULTSIZE and by the icon's own
    // size without it. A 16 by 16 icon with cx 48, cy 0 and no such flag is drawn 48 by 16.
    QSize size(cx ? cx : ((flags & DI_DEFAULTSIZE) ? 32 : image.width()),
               cy ? cy : ((flags & DI_DEFAULTSIZE) ? 32 : image.height()));
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // DI_NORMAL is the mask and image bits together, so this holds only when the mask is asked for
    // without the image.
    if ((flags & DI_NORMAL) == DI_MASK) {
        // The mask alone: black where the icon shows, white where it is transparent.
        QImage mask(image.size(), QImage::Format_RGB32);
        // Works on the scaled image, so the edge is decided at the final size; alpha 128 and above
        // counts as part of the icon.
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px)
                mask.setPixel(px, py, qAlpha(image.pixel(px, py)) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
        image = mask;
    }
    return paintOn(*d, [&](QPainter& p) { p.drawImage(QPoint(x, y), image); });
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    // Zero extents without DI_DEFAULTSIZE draw the icon at its own size.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return FALSE;
    // The size grip is the one control drawn here; other requests fail.
    if (!rect || type != DFC_SCROLL || !(state & DFCS_SCROLLSIZEGRIP)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ensureApplication()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QStyleOptionSizeGrip option;
    option.rect = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    option.corner = Qt::BottomRightCorner;
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    // Null when the DC has no widget, as with a memory DC; the style then draws from the option
    // alone.
    QWidget* w = d->widget.data();
    return paintOn(
        *d, [&](QPainter& p) { QApplication::style()->drawControl(QStyle::CE_SizeGrip, &option, &p, w); });
}
