#pragma once
// CPropertiesDlg: the access points of the networks selected in the site-survey list, one row per
// access point in thirteen columns, in a resizable dialog (template 160). A click on a column
// header sorts by that column (ascending first, then descending on each further click, with the
// shell's arrow on the sorted header); headers can be dragged into another order; the size grip
// in the lower right corner resizes the dialog, and the close button and the list follow it.
//
// The dialog works on copies made when it is constructed and is not updated while it is open.
// Each column starts at its table width (100 pixels for the first two, 60 for the others) and
// is widened where its title or a cell needs more.
// Each opening starts sorted as collected (the arrow shows column 0 ascending) and goes back to
// the position and size of its last closing, kept as the binary setting "PropsDlgPlacement" (the
// 44-byte window placement) in the application's settings key.
//
// Columns 2 to 12 can be hidden and shown again by the commands of their descriptors (32785 to
// 32797; 32794 and 32795 belong to no column and are ignored). Nothing in the program offers
// them today: a right click on the header does nothing.
//
// Failures inside the open dialog end in its window procedure (DialogGuard.h): the dialog stays
// open with whatever the failed handler had not done left undone. The headers' texts are strings
// 3040, 3008, 3010, 3042, 3043, 3011, 3041, 3038, 3044, 3045, 3046, 3049 and 3009; one that is
// missing or empty raises the toolkit's resource exception, as do missing cell texts of columns 7
// (3005, 3006) and 11 (3062, 3063); a missing text of column 6 (3050 to 3052) raises
// vekutils::win32_error, as do the window calls of sizing, painting the grip and saving the
// placement.

#include "networks/BssEntry.h"
#include "platform/Dialog.h"
#include "platform/ListCtrl.h"
#include "platform/Rect.h"
#include "platform/Size.h"

#include <cstdint>
#include <map>
#include <vector>

class CSsid;
struct NMHDR;

class CPropertiesDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = 160;
    static constexpr int kList = 1057;
    static constexpr int kColumnCount = 13;
    static constexpr const char* kPlacementSetting = "PropsDlgPlacement";

    // Copies every entry of the networks [first, last), network by network in their order and
    // each network's entries strongest first, numbered from 1.
    CPropertiesDlg(const CSsid* first, const CSsid* last, CWnd* parent);
    ~CPropertiesDlg() override;

    // Sorts the rows by the column of descriptor `column` (0 to 12): ascending when it is not the
    // sorted column yet, else the other way round; the arrow moves to its header.
    void SortByColumn(int column);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnHeaderRightClick(NMHDR* header, LRESULT* result);
    void OnToggleColumn(UINT command);
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    struct SortContext;
    static int CompareRows(LPARAM first, LPARAM second, LPARAM context);

    void InsertColumn(int column, int position, int order);
    void FillColumn(int column);
    void FitColumn(int column);
    void ShowSortArrow(int column);
    void HideSortArrow(int column);
    void SortRows();
    void UpdateGripRect();
    void RestorePlacement();
    void SavePlacement();

    std::map<std::uint32_t, CBssEntry> m_entries;
    CListCtrl m_list;
    std::int32_t m_sortColumn = 0;
    CRect m_gripRect;
    std::vector<std::int32_t> m_columnPositions;
    std::vector<std::int32_t> m_rowIndexes;
    CSize m_clientSize;
    CSize m_minimumSize;
    bool m_initialised = false;
    bool m_ascending = true;
    std::vector<bool> m_columnVisible;
};
