#include "networks/ListImages.h"

#include "app/Win32Error.h"
#include "platform/BitmapApi.h"
#include "platform/Exceptions.h"
#include "platform/HeaderCtrl.h"
#include "platform/ImageListApi.h"
#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Resources.h"

namespace {

constexpr int kImageSize = 16;
constexpr unsigned kRowIcon = 132;
constexpr unsigned kOverlayIcons[7] = {133, 135, 136, 164, 165, 166, 167};
constexpr unsigned kShellAscendingArrow = 133;
constexpr unsigned kShellDescendingArrow = 134;
constexpr COLORREF kMaskColour = RGB(0, 255, 255);
constexpr unsigned kDescriptionBase = 3000;

// An icon of the resource module at the list's size. An icon file carries several sizes; asking
// for 16 × 16 picks the sharp one instead of a scaled copy of the large one.
HICON loadIcon(unsigned id)
{
    HICON icon = static_cast<HICON>(
        LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, kImageSize, kImageSize, 0));
    if (icon == nullptr) {
        AfxThrowResourceException();
    }
    return icon;
}

// What a picture shows, in words, for a screen reader that reads a list cell holding only the
// picture: resource text 3000 + the picture's own identifier, when the library has it.
void describe(CImageList& list, int index, unsigned id)
{
    if (const auto text = LoadStringText(AfxGetResourceHandle(), kDescriptionBase + id)) {
        ImageList_SetImageDescription(list.GetSafeHandle(), index, text->c_str());
    }
}

int addIcon(CImageList& list, unsigned id)
{
    HICON icon = loadIcon(id);
    const int index = list.Add(icon);
    const DWORD error = GetLastError();
    DestroyIcon(icon);
    if (index == -1) {
        throw vekutils::win32_error(static_cast<long>(error));
    }
    describe(list, index, id);
    return index;
}

int addBitmap(CImageList& list, unsigned id)
{
    CBitmap bitmap;
    bitmap.Attach(static_cast<HBITMAP>(
        LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, kImageSize, kImageSize, 0)));
    if (bitmap.GetSafeHandle() == nullptr) {
        AfxThrowResourceException();
    }
    const int index = list.Add(&bitmap, kMaskColour);
    if (index == -1) {
        throw vekutils::win32_error(-1);
    }
    describe(list, index, id);
    return index;
}

HMODULE shellLibrary()
{
    HMODULE shell = GetModuleHandle("SHELL32.DLL");
    return shell != nullptr ? shell : LoadLibrary("SHELL32.DLL");
}

HBITMAP loadShellBitmap(HMODULE shell, unsigned id)
{
    return static_cast<HBITMAP>(
        LoadImage(shell, MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

} // namespace

CListImages& CListImages::Shared()
{
    static CListImages images;
    return images;
}

CImageList* CListImages::GetImageList()
{
    if (!m_loaded) {
        try {
            Load();
        } catch (...) {
            Release();
            throw;
        }
    }
    return &m_imageList;
}

void CListImages::Load()
{
    // A load that failed half way holds part of the pictures; start from nothing again.
    Release();

    const HMODULE shell = shellLibrary();
    m_ascendingArrow.Attach(loadShellBitmap(shell, kShellAscendingArrow));
    m_descendingArrow.Attach(loadShellBitmap(shell, kShellDescendingArrow));

    // The initial size matches what follows: 1 row icon, 7 overlays, 6 level, 4 security and 2
    // mode pictures make 20.
    vekutils::win32_error::check(m_imageList.Create(kImageSize, kImageSize, ILC_MASK, 20, 20));
    // Must be the first picture added, because InsertRow gives every row image 0.
    addIcon(m_imageList, kRowIcon);

    for (int overlay = 1; overlay <= 7; ++overlay) {
        // Overlay numbers start at 1 and the array at 0, so overlay 1 takes element 0 and overlay
        // 7 takes element 6.
        const int image = addIcon(m_imageList, kOverlayIcons[overlay - 1]);
        vekutils::win32_error::check(m_imageList.SetOverlayImage(image, overlay));
    }

    m_levelImage[0] = addBitmap(m_imageList, 146);
    m_levelImage[1] = addBitmap(m_imageList, 137);
    m_levelImage[2] = addBitmap(m_imageList, 138);
    m_levelImage[3] = addBitmap(m_imageList, 139);
    m_levelImage[4] = addBitmap(m_imageList, 140);
    m_levelImage[5] = addBitmap(m_imageList, 141);
    m_securityImage[0] = addBitmap(m_imageList, 142);
    m_securityImage[1] = addBitmap(m_imageList, 143);
    m_securityImage[2] = addBitmap(m_imageList, 144);
    m_securityImage[3] = addBitmap(m_imageList, 157);
    m_infrastructureImage = addBitmap(m_imageList, 159);
    m_adhocImage = addBitmap(m_imageList, 158);

    // Set last, so that an exception anywhere above leaves the set marked as not loaded.
    m_loaded = true;
}

void CListImages::Release()
{
    m_loaded = false;
    m_imageList.DeleteImageList();
    m_ascendingArrow.DeleteObject();
    m_descendingArrow.DeleteObject();
}

int CListImages::ImageForLevel(int level) const
{
    // Level 0 and anything outside 1 to 5 share the first picture, so a stray level such as 6
    // cannot index past the array.
    return level >= 1 && level <= 5 ? m_levelImage[level] : m_levelImage[0];
}

int CListImages::ImageForSecurity(int code) const
{
    return code >= 1 && code <= 3 ? m_securityImage[code] : m_securityImage[0];
}

int CListImages::ImageForMode(bool infrastructure) const
{
    return infrastructure ? m_infrastructureImage : m_adhocImage;
}

int CListImages::OverlayForFlags(bool inRange, bool current, bool hasProfile) const
{
    // Each flag adds its own bit, giving an index from 0 to 7: in range with a profile but not
    // current is 1 + 4 = 5.
    return m_overlayTable[(inRange ? 1 : 0) + (current ? 2 : 0) + (hasProfile ? 4 : 0)];
}

namespace {

constexpr UINT kArrowFormat = HDF_BITMAP | HDF_BITMAP_ON_RIGHT;

} // namespace

void CListImages::ShowSortArrow(CHeaderCtrl* header, int item, bool ascending) const
{
    HDITEM sorted{};
    sorted.mask = HDI_FORMAT | HDI_BITMAP;
    header->GetItem(item, &sorted);
    sorted.fmt |= kArrowFormat;
    sorted.hbm = ascending ? m_ascendingArrow : m_descendingArrow;
    header->SetItem(item, &sorted);
}

void CListImages::HideSortArrow(CHeaderCtrl* header, int item)
{
    HDITEM previous{};
    previous.mask = HDI_FORMAT | HDI_BITMAP;
    header->GetItem(item, &previous);
    previous.fmt &= ~static_cast<int>(kArrowFormat);
    previous.hbm = nullptr;
    header->SetItem(item, &previous);
}
