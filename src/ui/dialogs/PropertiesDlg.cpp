#include "ui/dialogs/PropertiesDlg.h"

#include "app/MessageText.h"
#include "app/Win32Error.h"
#include "networks/ListImages.h"
#include "networks/SignalLevel.h"
#include "networks/Ssid.h"
#include "networks/TextOrder.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Dc.h"
#include "platform/Exceptions.h"
#include "platform/HeaderApi.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"
#include "ui/dialogs/DialogGuard.h"
#include "ui/main/WindowSettings.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Texts by their bytes, or with the letter case of the ASCII letters ignored as the lists do.
int compareText(const std::string& a, const std::string& b, bool ignoreCase)
{
    if (ignoreCase) {
        return CompareTextIgnoringCase(a, b);
    }
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

template <class T>
int compareNumbers(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

struct ColumnDescriptor
{
    int index;
    UINT title;
    int order;
    int width;
    UINT command;
    std::string (*cell)(const CBssEntry&);
    int (*compare)(const CBssEntry&, const CBssEntry&);
};

const ColumnDescriptor kColumns[CPropertiesDlg::kColumnCount] = {
    {0, 3040, 0, 100, 32784, [](const CBssEntry& e) { return e.bssidText(); },
     [](const CBssEntry& a, const CBssEntry& b) { return compareText(a.bssidText(), b.bssidText(), true); }},
    {1, 3008, 1, 100, 32798, [](const CBssEntry& e) { return e.ssid(); },
     [](const CBssEntry& a, const CBssEntry& b) { return compareText(a.ssid(), b.ssid(), true); }},
    {2, 3010, 2, 60, 32785, [](const CBssEntry& e) { return e.securityText(); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareText(a.securityText(), b.securityText(), false);
     }},
    {3, 3042, 3, 60, 32786, [](const CBssEntry& e) { return e.ratesTextA(); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareText(a.ratesTextA(), b.ratesTextA(), false);
     }},
    {4, 3043, 4, 60, 32787, [](const CBssEntry& e) { return e.ratesTextB(); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareText(a.ratesTextB(), b.ratesTextB(), false);
     }},
    {5, 3011, 5, 60, 32788,
     [](const CBssEntry& e) { return std::to_string(static_cast<unsigned>(e.record().Channel)); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareNumbers(a.record().Channel, b.record().Channel);
     }},
    {6, 3041, 6, 60, 32789,
     [](const CBssEntry& e) {
         const std::uint32_t type = e.record().TypeCode;
         return type <= 2 ? LoadSystemText(3050 + type) : std::string();
     },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareNumbers(static_cast<std::int32_t>(a.record().TypeCode),
                               static_cast<std::int32_t>(b.record().TypeCode));
     }},
    {7, 3038, 7, 60, 32790,
     [](const CBssEntry& e) {
         return LoadMessageText((e.record().Capability & BSS_CAPABILITY_ESS) != 0 ? 3005 : 3006);
     },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareNumbers((a.record().Capability & BSS_CAPABILITY_ESS) != 0,
                               (b.record().Capability & BSS_CAPABILITY_ESS) != 0);
     }},
    {8, 3044, 8, 60, 32791, [](const CBssEntry& e) { return e.countryCode(); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareText(a.countryCode(), b.countryCode(), false);
     }},
    {9, 3045, 9, 60, 32792, [](const CBssEntry& e) { return e.countryChar(); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareText(a.countryChar(), b.countryChar(), false);
     }},
    {10, 3046, 10, 60, 32793, [](const CBssEntry& e) { return e.channelPowerText(); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareText(a.channelPowerText(), b.channelPowerText(), false);
     }},
    {11, 3049, 11, 60, 32796,
     [](const CBssEntry& e) { return LoadMessageText(e.record().Indicator != 0 ? 3062 : 3063); },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareNumbers(a.record().Indicator != 0, b.record().Indicator != 0);
     }},
    {12, 3009, 12, 60, 32797,
     [](const CBssEntry& e) {
         char text[16];
         std::snprintf(text, sizeof text, "%.0f%%", SignalPercent(e.record().Signal));
         return std::string(text);
     },
     [](const CBssEntry& a, const CBssEntry& b) {
         return compareNumbers(SignalPercent(a.record().Signal), SignalPercent(b.record().Signal));
     }},
};

constexpr UINT kFirstToggle = 32785;
constexpr UINT kLastToggle = 32797;

// The rectangle of a child window in its parent's client coordinates.
CRect childRect(const CWnd& child, const CWnd& parent)
{
    CRect rect;
    vekutils::win32_error::check(::GetWindowRect(child.m_hWnd, &rect));
    parent.ScreenToClient(&rect);
    return rect;
}

} // namespace

struct CPropertiesDlg::SortContext
{
    const CPropertiesDlg* dialog;
    int column;
    bool ascending;
};

BEGIN_MESSAGE_MAP(CPropertiesDlg, CDialog)
ON_NOTIFY(LVN_COLUMNCLICK, CPropertiesDlg::kList, OnColumnClick)
ON_NOTIFY(NM_RCLICK, 0, OnHeaderRightClick)
ON_COMMAND_RANGE(kFirstToggle, kLastToggle, OnToggleColumn)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPropertiesDlg::CPropertiesDlg(const CSsid* first, const CSsid* last, CWnd* parent)
    : CDialog(kTemplate, parent)
{
    std::uint32_t key = 1;
    for (const CSsid* network = first; network != last; ++network) {
        for (const CBssEntry& entry : network->entries()) {
            m_entries[key++] = entry;
        }
    }
}

CPropertiesDlg::~CPropertiesDlg() = default;

LRESULT CPropertiesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG current{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    return CallGuarded(current, [&] { return CDialog::WindowProc(message, wParam, lParam); });
}

void CPropertiesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kList, m_list);
}

BOOL CPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_columnVisible.assign(kColumnCount, true);
    m_columnPositions.assign(kColumnCount, 0);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_HEADERDRAGDROP);

    for (int column = 0; column < kColumnCount; ++column) {
        if (column != 0 && !m_columnVisible[static_cast<std::size_t>(column)]) {
            continue;
        }
        InsertColumn(column, column, kColumns[column].order);
        if (column == 0) {
            m_rowIndexes.clear();
            for (const auto& [key, entry] : m_entries) {
                const int row =
                    m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(),
                                      entry.bssidText().c_str(), 0, 0, 0, static_cast<LPARAM>(key));
                m_rowIndexes.push_back(row);
            }
        } else {
            std::size_t at = 0;
            for (const auto& [key, entry] : m_entries) {
                m_list.SetItemText(m_rowIndexes[at++], column, kColumns[column].cell(entry));
            }
        }
    }

    // The arrow says column 0 ascending, although the rows stay in the order they were collected.
    // The arrows are the lists' shared pictures, loaded with them when no list has done so yet.
    if (!CListImages::Shared().IsLoaded()) {
        CListImages::Shared().GetImageList();
    }
    ShowSortArrow(m_sortColumn);
    for (int column = 0; column < kColumnCount; ++column) {
        FitColumn(column);
    }

    CRect client;
    GetClientRect(&client);
    m_clientSize = CSize(client.Width(), client.Height());
    m_minimumSize = m_clientSize;
    UpdateGripRect();
    m_initialised = true;

    RestorePlacement();
    return TRUE;
}

void CPropertiesDlg::InsertColumn(int column, int position, int order)
{
    std::string title = LoadMessageText(kColumns[column].title);
    LVCOLUMN info{};
    info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
    info.fmt = LVCFMT_LEFT;
    info.cx = kColumns[column].width;
    info.pszText = title.data();
    info.iSubItem = column;
    info.iOrder = order;
    m_columnPositions[static_cast<std::size_t>(column)] = m_list.InsertColumn(position, &info);
}

void CPropertiesDlg::FillColumn(int column)
{
    // The rows may have been sorted since they were inserted: each is found by its key.
    const int position = m_columnPositions[static_cast<std::size_t>(column)];
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const auto found = m_entries.find(static_cast<std::uint32_t>(m_list.GetItemData(row)));
        if (found != m_entries.end()) {
            m_list.SetItemText(row, position, kColumns[column].cell(found->second));
        }
    }
}

void CPropertiesDlg::FitColumn(int column)
{
    // The table's width is where a column starts; a title or a cell that needs more widens it,
    // so that nothing shows cut in the desktop's font.
    if (!m_columnVisible[static_cast<std::size_t>(column)]) {
        return;
    }
    const int position = m_columnPositions[static_cast<std::size_t>(column)];
    m_list.SetColumnWidth(position, LVSCW_AUTOSIZE_USEHEADER);
    if (m_list.GetColumnWidth(position) < kColumns[column].width) {
        m_list.SetColumnWidth(position, kColumns[column].width);
    }
}

void CPropertiesDlg::ShowSortArrow(int column)
{
    CListImages::Shared().ShowSortArrow(m_list.GetHeaderCtrl(),
                                        m_columnPositions[static_cast<std::size_t>(column)], m_ascending);
}

void CPropertiesDlg::HideSortArrow(int column)
{
    if (!m_columnVisible[static_cast<std::size_t>(column)]) {
        return;
    }
    CListImages::HideSortArrow(m_list.GetHeaderCtrl(), m_columnPositions[static_cast<std::size_t>(column)]);
}

void CPropertiesDlg::SortByColumn(int column)
{
    if (column < 0 || column >= kColumnCount || !m_columnVisible[static_cast<std::size_t>(column)]) {
        return;
    }
    m_ascending = column != m_sortColumn ? true : !m_ascending;
    ShowSortArrow(column);
    if (column != m_sortColumn) {
        HideSortArrow(m_sortColumn);
        m_sortColumn = column;
    }
    SortRows();
}

void CPropertiesDlg::SortRows()
{
    SortContext context{this, m_sortColumn, m_ascending};
    m_list.SortItems(&CPropertiesDlg::CompareRows, reinterpret_cast<DWORD_PTR>(&context));
}

int CPropertiesDlg::CompareRows(LPARAM first, LPARAM second, LPARAM context)
{
    const auto* sort = reinterpret_cast<const SortContext*>(context);
    const auto& entries = sort->dialog->m_entries;
    const auto a = entries.find(static_cast<std::uint32_t>(first));
    const auto b = entries.find(static_cast<std::uint32_t>(second));
    if (a == entries.end() || b == entries.end()) {
        return 0;
    }
    const int order = kColumns[sort->column].compare(a->second, b->second);
    return sort->ascending ? order : -order;
}

void CPropertiesDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    // The notification names the list's column; while columns are hidden that is not the
    // descriptor's index.
    const int position = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
    for (int column = 0; column < kColumnCount; ++column) {
        if (m_columnVisible[static_cast<std::size_t>(column)] &&
            m_columnPositions[static_cast<std::size_t>(column)] == position) {
            SortByColumn(column);
            break;
        }
    }
    *result = 0;
}

void CPropertiesDlg::OnHeaderRightClick(NMHDR*, LRESULT* result)
{
    *result = 0;
}

void CPropertiesDlg::OnToggleColumn(UINT command)
{
    int column = -1;
    for (const ColumnDescriptor& descriptor : kColumns) {
        if (descriptor.command == command && descriptor.index >= 2) {
            column = descriptor.index;
        }
    }
    if (column < 0 || m_columnVisible.size() != static_cast<std::size_t>(kColumnCount)) {
        return; // a command of no column
    }
    const auto at = static_cast<std::size_t>(column);
    if (m_columnVisible[at]) {
        vekutils::win32_error::check(m_list.DeleteColumn(m_columnPositions[at]));
        m_columnVisible[at] = false;
        for (int later = column + 1; later < kColumnCount; ++later) {
            if (m_columnVisible[static_cast<std::size_t>(later)]) {
                --m_columnPositions[static_cast<std::size_t>(later)];
            }
        }
        if (column == m_sortColumn) {
            // The sorted column is gone: the rows go back to the first column's order.
            m_sortColumn = 0;
            m_ascending = true;
            ShowSortArrow(0);
            SortRows();
        }
        return;
    }
    int position = 0;
    for (int earlier = 0; earlier < column; ++earlier) {
        position += m_columnVisible[static_cast<std::size_t>(earlier)] ? 1 : 0;
    }
    InsertColumn(column, position, position);
    m_columnVisible[at] = true;
    for (int later = column + 1; later < kColumnCount; ++later) {
        if (m_columnVisible[static_cast<std::size_t>(later)]) {
            ++m_columnPositions[static_cast<std::size_t>(later)];
        }
    }
    FillColumn(column);
    FitColumn(column);
}

void CPropertiesDlg::UpdateGripRect()
{
    m_gripRect = CRect(m_clientSize.cx - GetSystemMetrics(SM_CYVSCROLL),
                       m_clientSize.cy - GetSystemMetrics(SM_CXVSCROLL), m_clientSize.cx, m_clientSize.cy);
}

void CPropertiesDlg::OnSize(UINT, int cx, int cy)
{
    if (!m_initialised) {
        return;
    }
    const int dx = cx - m_clientSize.cx;
    const int dy = cy - m_clientSize.cy;
    CWnd* ok = GetDlgItem(IDOK);
    const CRect okRect = ok != nullptr ? childRect(*ok, *this) : CRect();
    const CRect listRect = childRect(m_list, *this);

    HDWP batch = ::BeginDeferWindowPos(2);
    if (ok != nullptr) {
        batch = ::DeferWindowPos(batch, ok->m_hWnd, nullptr, okRect.left + dx, okRect.top + dy,
                                 okRect.Width(), okRect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    batch = ::DeferWindowPos(batch, m_list.m_hWnd, nullptr, listRect.left, listRect.top,
                             listRect.Width() + dx, listRect.Height() + dy, SWP_NOZORDER | SWP_NOACTIVATE);

    const CRect oldGrip = m_gripRect;
    m_clientSize = CSize(cx, cy);
    UpdateGripRect();
    CRect both;
    both.UnionRect(oldGrip, m_gripRect);
    InvalidateRect(&both, TRUE);
    if (!::EndDeferWindowPos(batch)) {
        throw vekutils::win32_error(-1);
    }
}

void CPropertiesDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (!m_initialised) {
        return;
    }
    // The client size at opening, taken as the window's: the dialog can shrink by its frame.
    info->ptMinTrackSize = POINT{m_minimumSize.cx, m_minimumSize.cy};
}

BOOL CPropertiesDlg::OnEraseBkgnd(CDC* dc)
{
    const BOOL erased = CDialog::OnEraseBkgnd(dc);
    vekutils::win32_error::check(dc->DrawFrameControl(&m_gripRect, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
    return erased;
}

void CPropertiesDlg::OnDestroy()
{
    SavePlacement();
    CDialog::OnDestroy();
}

void CPropertiesDlg::SavePlacement()
{
    writeWindowPlacement(*this, kPlacementSetting);
}

void CPropertiesDlg::RestorePlacement()
{
    // Kept on the desktop as the main window's placement is; a value shorter than a placement is
    // left alone.
    restoreWindowPlacement(*this, kPlacementSetting);
}
