#pragma once
// One column kind of the main window's lists (name, signal, security, channel, mode, feature):
// where it currently sits in its list, whether it is shown, and how it is inserted.

#include "platform/WinTypes.h"

#include <cstdint>

class CKivListCtrl;

// A column keeps its position while it is hidden: that is where it goes when it is shown again.
// Its owner moves the positions of the columns after it when one is hidden or shown.
class CKivListColumn
{
public:
    // `titleId` is the resource text of the title; `format` LVCFMT_LEFT or LVCFMT_CENTER;
    // `width` in pixels of the original platform's dialog font, scaled to the list's dialog when
    // the column is inserted (ScaleDialogPixelsX) and widened to fit the title when it is still
    // too narrow; `number` is the column's sub-item number and order value.
    CKivListColumn(CKivListCtrl* owner, int position, bool visible, UINT titleId, int format, int width,
                   int number);
    CKivListColumn(const CKivListColumn&) = delete;
    CKivListColumn& operator=(const CKivListColumn&) = delete;

    // Loads the title from the current resource module (at most 160 bytes of it are kept) and
    // inserts the column into the owner's list at `m_position`, which then becomes the index the
    // list gave it. Raises the toolkit's resource exception (a CResourceException*) for a missing
    // or empty title and vekutils::win32_error when the list refuses the column. Does not touch
    // `m_visible`.
    void Insert();
    // Deletes the owner's list column at `m_position`. Does not touch `m_visible`.
    void Delete();

    // The title as last loaded; empty before the first Insert.
    const char* GetTitle() const { return m_title; }

    std::int32_t m_position = 0;
    CKivListCtrl* m_owner = nullptr;
    char m_title[161] = {};
    bool m_visible = false;

private:
    UINT m_titleId = 0;
    int m_format = 0;
    int m_width = 0;
    int m_number = 0;
};
