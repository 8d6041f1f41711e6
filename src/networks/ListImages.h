#pragma once
// The pictures that both lists of the main window draw from: one 16 × 16 image list with the
// network icon, the seven overlays of a row's state, and the pictures of the signal, security and
// mode columns, together with the shell's two sort arrows for the sorted column's header.

#include "platform/Bitmap.h"
#include "platform/ImageList.h"

#include <cstdint>

class CHeaderCtrl;

// One collection serves the whole program (Shared()); it starts empty and loads itself the first
// time a list asks for the image list. Lookups turn an item's attributes into picture indices of
// that image list; they are meaningful once the list is loaded.
class CListImages
{
public:
    CListImages() = default;
    ~CListImages() = default;
    CListImages(const CListImages&) = delete;
    CListImages& operator=(const CListImages&) = delete;

    // The program's collection, released when the program ends.
    static CListImages& Shared();

    // The image list, loaded on first use from the current resource module (and the arrows from
    // the shell library "SHELL32.DLL", loaded when it is not loaded yet).
    //   0        icon 132, the first column's icon of every row
    //   1 … 7    icons 133, 135, 136, 164, 165, 166, 167, registered as overlays 1 to 7
    //   8 … 13   bitmaps 146 (no signal), 137 … 141 (levels 1 to 5)
    //   14 … 17  bitmaps 142, 143, 144, 157 (security codes 0 to 3)
    //   18, 19   bitmaps 159 (infrastructure) and 158 (ad hoc)
    // Bitmaps are read at 16 × 16 with cyan (0, 255, 255) as their transparent colour.
    // Raises the toolkit's resource exception (a CResourceException* that the catcher Deletes) for
    // a picture the resource module lacks, and vekutils::win32_error when the image list cannot be
    // made, refuses a picture or an overlay. A failed load leaves the collection unloaded and
    // holding nothing, so that the next call starts again from scratch.
    CImageList* GetImageList();

    // The picture of signal level 1 to 5; every other level (0: a network without access points)
    // gets the no-signal picture.
    int ImageForLevel(int level) const;
    // The picture of security code 1 to 3; every other code gets the picture of code 0.
    int ImageForSecurity(int code) const;
    // The infrastructure picture, or the ad hoc one.
    int ImageForMode(bool infrastructure) const;
    // The overlay number (0: none, 1 to 7) for a row's three flags; the list puts it into the
    // row's state as INDEXTOOVERLAYMASK(overlay), under LVIS_OVERLAYMASK.
    //   in range, not current, no profile: none      connected, no profile: 3
    //   profile seen by the scan: 5                  connected with its profile: 7
    //   out of range: 1, current out of range: 2, and with a profile 4 and 6.
    int OverlayForFlags(bool inRange, bool current, bool hasProfile) const;

    // The header pictures of the sorted column; the collection keeps them. Null until loaded.
    HBITMAP GetAscendingArrow() const { return m_ascendingArrow; }
    HBITMAP GetDescendingArrow() const { return m_descendingArrow; }
    // Puts the arrow of the direction on the right of header item `item`, or takes an arrow
    // away again, keeping the item's other format bits: how both sortable lists mark their sorted
    // column.
    void ShowSortArrow(CHeaderCtrl* header, int item, bool ascending) const;
    static void HideSortArrow(CHeaderCtrl* header, int item);

    bool IsLoaded() const { return m_loaded; }

private:
    void Load();
    void Release();

    CBitmap m_descendingArrow;
    bool m_loaded = false;
    CImageList m_imageList;
    std::int32_t m_overlayTable[8] = {1, 0, 2, 3, 4, 5, 6, 7};
    CBitmap m_ascendingArrow;
    std::int32_t m_levelImage[6] = {-1, -1, -1, -1, -1, -1};
    std::int32_t m_securityImage[4] = {-1, -1, -1, -1};
    std::int32_t m_infrastructureImage = -1;
    std::int32_t m_adhocImage = -1;
};
