#pragma once
// More of what the end-to-end tests on an X desktop share, beside KivDesktop.h: the readers that
// tell what the lists show from their pictures.

#include "KivDesktop.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// ---- What the lists show -------------------------------------------------------------------------

// A picture the lists draw, with what shows through it transparent (alpha 0) so that it can be
// looked for over any row's background, selected or not.
struct Picture
{
    Picture(std::string pictureName, QImage picture) : name(std::move(pictureName)), image(std::move(picture))
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                opaque += qAlpha(image.pixel(x, y)) >= kOpaque ? 1 : 0;
            }
        }
    }
    static constexpr int kOpaque = 224; // pixels at least this opaque are compared

    std::string name;
    QImage image; // ARGB32
    int opaque = 0;
};

inline fs::path picturePath(const std::string& file)
{
    return g_sources / "src/kivres/pictures" / file;
}

// A list bitmap: its mask colour (cyan) is what the image list leaves out.
inline Picture listBitmap(const std::string& name, const std::string& file,
                          QRgb transparent = qRgb(0, 255, 255))
{
    QImage image = QImage(picturePath(file).c_str()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF)) {
                image.setPixel(x, y, 0);
            }
        }
    }
    return Picture(name, image);
}

// The network icon at 16 x 16 as a row shows it, with one of the overlay icons drawn over it
// (none for "plain"). The row of a list that has the focus shows it `selected`: the style tints
// it with 30 % of its highlight colour (Fusion's, the style that Kiv gets outside a desktop).
inline Picture networkIcon(const std::string& overlay, bool selected)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QIcon(QString::fromStdString(picturePath("network.ico").string())).paint(&painter, image.rect());
    if (overlay != "plain") {
        QIcon(QString::fromStdString(picturePath("overlay-" + overlay + ".ico").string()))
            .paint(&painter, image.rect());
    }
    if (selected) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(image.rect(), QColor(48, 140, 198, 77));
    }
    painter.end();
    return Picture(overlay, image.convertToFormat(QImage::Format_ARGB32));
}

inline const std::vector<Picture>& networkIcons()
{
    static const std::vector<Picture> icons = [] {
        std::vector<Picture> all;
        for (const char* overlay :
             {"plain", "out-of-range", "current-out-of-range", "current", "profile-out-of-range", "profile",
              "profile-current-out-of-range", "profile-current"}) {
            all.push_back(networkIcon(overlay, false));
            all.push_back(networkIcon(overlay, true));
        }
        return all;
    }();
    return icons;
}

inline const std::vector<Picture>& securityPictures()
{
    static const std::vector<Picture> pictures = {
        listBitmap("none", "list-security-none.bmp"), listBitmap("wep", "list-security-wep.bmp"),
        listBitmap("wpa", "list-security-wpa.bmp"), listBitmap("wpa2", "list-security-wpa2.bmp")};
    return pictures;
}

inline const std::vector<Picture>& modePictures()
{
    static const std::vector<Picture> pictures = {
        listBitmap("infrastructure", "list-mode-infrastructure.bmp"),
        listBitmap("adhoc", "list-mode-adhoc.bmp")};
    return pictures;
}

inline const std::vector<Picture>& signalPictures()
{
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> all;
        for (int level = 0; level <= 5; ++level) {
            all.push_back(listBitmap(std::to_string(level), "list-signal-" + std::to_string(level) + ".bmp"));
        }
        return all;
    }();
    return pictures;
}

// The header's ascending arrow: only its dark triangle is looked for, over any header shading.
inline const Picture& sortArrow()
{
    static const Picture arrow =
        listBitmap("ascending", "../shell/sort-ascending.bmp", qRgb(0xF0, 0xF0, 0xF0));
    return arrow;
}

// The mean difference per channel between `picture` and `image` at (x, y), over the picture's
// opaque pixels; stops counting (and answers more than `limit`) once it cannot stay below it.
inline double mismatch(const QImage& image, int x, int y, const Picture& picture, double limit)
{
    const double budget = limit * 3 * picture.opaque;
    double sum = 0;
    for (int py = 0; py < picture.image.height(); ++py) {
        const auto* shown = reinterpret_cast<const QRgb*>(image.constScanLine(y + py)) + x;
        const auto* wanted = reinterpret_cast<const QRgb*>(picture.image.constScanLine(py));
        for (int px = 0; px < picture.image.width(); ++px) {
            if (qAlpha(wanted[px]) < Picture::kOpaque) {
                continue;
            }
            sum += std::abs(qRed(shown[px]) - qRed(wanted[px])) +
                   std::abs(qGreen(shown[px]) - qGreen(wanted[px])) +
                   std::abs(qBlue(shown[px]) - qBlue(wanted[px]));
            if (sum > budget) {
                return limit + 1;
            }
        }
    }
    return picture.opaque == 0 ? limit + 1 : sum / (3.0 * picture.opaque);
}

struct Found
{
    std::string name; // empty: nothing of the family there
    int x = -1, y = -1;
};

// The picture of `family` that `image` shows best within `area` (no worse than `limit`).
inline Found findPicture(const QImage& image, const QRect& area, const std::vector<Picture>& family,
                         double limit = 12)
{
    Found best;
    double bestMismatch = limit;
    for (int y = std::max(0, area.top()); y <= area.bottom(); ++y) {
        for (int x = std::max(0, area.left()); x <= area.right(); ++x) {
            for (const Picture& p : family) {
                if (x + p.image.width() > image.width() || y + p.image.height() > image.height()) {
                    continue;
                }
                const double m = mismatch(image, x, y, p, bestMismatch);
                if (m < bestMismatch) {
                    bestMismatch = m;
                    best = {p.name, x, y};
                }
            }
        }
    }
    return best;
}

// One row of a list as its pictures show it.
struct ListRow
{
    int x = 0, y = 0;    // the row's icon
    std::string overlay; // "plain" or the overlay's name
    std::string signal;  // "0" to "5"
    std::string security;
    std::string mode;
    int securityX = -1, modeX = -1;
};

inline std::string describe(const std::vector<ListRow>& rows)
{
    std::string text;
    for (const ListRow& r : rows) {
        text += "\n  at " + std::to_string(r.y) + ": " + r.overlay + ", signal " + r.signal + ", " +
                r.security + ", " + r.mode;
    }
    return text.empty() ? " none" : text;
}

// The rows of both lists of the main window (in `shot`, a picture of the whole window), top
// first, split into the network list (above) and the profile list (below). A row is found by
// its network icon in the lists' first column.
inline std::pair<std::vector<ListRow>, std::vector<ListRow>> listRows(const QImage& shot)
{
    std::vector<ListRow> rows;
    const QRect iconColumn(0, 60, std::min(80, shot.width()), shot.height() - 76);
    for (int y = iconColumn.top(); y <= iconColumn.bottom();) {
        const Found icon =
            findPicture(shot, QRect(iconColumn.left(), y, iconColumn.width(), 1), networkIcons());
        if (icon.name.empty()) {
            ++y;
            continue;
        }
        // The best match among the next few lines, since a row's icon may match, worse, a line
        // above its own.
        const Found exact =
            findPicture(shot, QRect(iconColumn.left(), y, iconColumn.width(), 4), networkIcons());
        ListRow row;
        row.x = exact.x;
        row.y = exact.y;
        row.overlay = exact.name;
        const QRect band(row.x + 16, row.y - 2, shot.width() - row.x - 32, 4);
        row.signal = findPicture(shot, band, signalPictures()).name;
        const Found security = findPicture(shot, band, securityPictures());
        row.security = security.name;
        row.securityX = security.x;
        const Found mode = findPicture(shot, band, modePictures());
        row.mode = mode.name;
        row.modeX = mode.x;
        rows.push_back(row);
        y = row.y + 16;
    }
    std::pair<std::vector<ListRow>, std::vector<ListRow>> lists;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool gap = i > 0 && rows[i].y - rows[i - 1].y > 40;
        if (gap || !lists.second.empty()) {
            lists.second.push_back(rows[i]);
        } else {
            lists.first.push_back(rows[i]);
        }
    }
    return lists;
}

} // namespace e2e
