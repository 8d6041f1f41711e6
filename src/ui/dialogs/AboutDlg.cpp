/*
 * Works in two stages. The constructor turns string resources, the executable's version block and
 * the adapter's NIC record into finished texts held in members. Once the window exists,
 * DoDataExchange ties the two text lines and the list to their controls, and OnInitDialog fills
 * the list with one row per label. WindowProc wraps all message handling in the guard, so a
 * failure in the second stage does not escape to the message loop as a toolkit or standard
 * exception.
 */
#include "ui/dialogs/AboutDlg.h"

#include "app/MessageText.h"
#include "app/QalapiError.h"
#include "app/Win32Error.h"
#include "platform/DataExchange.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/Version.h"
#include "ui/dialogs/DialogGuard.h"

#include "qalapi.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr UINT kTitleString = 1002;
constexpr UINT kVersionWord = 3014;
constexpr UINT kSecondLineString = 1003;
// In row order; the values array in OnInitDialog must keep the same order.
constexpr UINT kRowLabels[] = {3070, 3015, 3071, 3072};
constexpr DWORD kMaxPath = 260;

// The NIC information record, as the box reads it.
constexpr std::size_t kNicSize = 80;
// Byte offsets into the record. The version takes bytes 9 to 12, the name 13 to 44, the four
// 16-bit identifiers 45 to 52, the revision 53 and the hardware version 54 to 56. The hardware
// address is read from bytes 0 to 5.
constexpr std::size_t kFirmwareVersion = 9;
constexpr std::size_t kFirmwareName = 13;
constexpr std::size_t kFirmwareNameEnd = 45; // the name may fill the field without its zero
constexpr std::size_t kIds = 45;
constexpr std::size_t kRevision = 53;
constexpr std::size_t kHardwareVersion = 54;

// "%d.%d.%d.%d" of the product version in the executable's own version information.
std::string productVersionText()
{
    char path[kMaxPath];
    const DWORD length = GetModuleFileName(nullptr, path, kMaxPath);
    // A path that does not fit is cut and reported with the buffer's full size, so that length
    // counts as a failure too.
    if (length == 0 || length >= kMaxPath) {
        throw vekutils::win32_error(-1);
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path, &handle);
    if (size == 0) {
        throw vekutils::win32_error(-1);
    }
    std::vector<unsigned char> block(size);
    vekutils::win32_error::check(GetFileVersionInfo(path, handle, size, block.data()));
    void* value = nullptr;
    UINT valueSize = 0;
    // "\\" asks for the fixed part of the version block. The pointer returned leads into block, so
    // the data is copied out while block is alive.
    vekutils::win32_error::check(VerQueryValue(block.data(), "\\", &value, &valueSize));
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, value, sizeof fixed);
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", HIWORD(fixed.dwProductVersionMS),
                  LOWORD(fixed.dwProductVersionMS), HIWORD(fixed.dwProductVersionLS),
                  LOWORD(fixed.dwProductVersionLS));
    return text;
}

// Low byte first, whatever the machine's own order: bytes 2b 1a give 0x1a2b.
unsigned read16(const std::uint8_t* p)
{
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

} // namespace

CAboutDlg::CAboutDlg(std::uint32_t adapter, CWnd* parent) : CDialog(kTemplate, parent)
{
    const std::string title = LoadSystemText(kTitleString);
    const std::string version = LoadSystemText(kVersionWord);
    m_titleLine = title + " " + version + " " + productVersionText();
    m_secondLine = LoadSystemText(kSecondLineString);

    std::uint8_t nic[kNicSize] = {};
    vekutils::qalapi_error(qalGetNICInfo(adapter, nic));
    char text[128];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", nic[0], nic[1], nic[2], nic[3], nic[4],
                  nic[5]);
    m_hardwareAddress = text;
    // The length is capped at the 32 bytes of the field, so a name without a closing zero does not
    // run on into the identifiers.
    const std::string name(
        reinterpret_cast<const char*>(nic + kFirmwareName),
        strnlen(reinterpret_cast<const char*>(nic + kFirmwareName), kFirmwareNameEnd - kFirmwareName));
    std::snprintf(text, sizeof text, "%d.%d.%d.%d (", nic[kFirmwareVersion], nic[kFirmwareVersion + 1],
                  nic[kFirmwareVersion + 2], nic[kFirmwareVersion + 3]);
    // The name is joined on as a string, so text only ever holds the numbers and the opening
    // bracket.
    m_valueB = text + name + ")";
    std::snprintf(text, sizeof text, "0x%04x,0x%04x,0x%04x,0x%04x (%d)", read16(nic + kIds),
                  read16(nic + kIds + 2), read16(nic + kIds + 4), read16(nic + kIds + 6), nic[kRevision]);
    m_valueC = text;
    std::snprintf(text, sizeof text, "%d.%d.%d", nic[kHardwareVersion], nic[kHardwareVersion + 1],
                  nic[kHardwareVersion + 2]);
    m_valueD = text;
}

CAboutDlg::~CAboutDlg() = default;

LRESULT CAboutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Time and cursor position are not known here and stay zero; the message is rebuilt only so
    // that the guard can answer a failure.
    const MSG current{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    return CallGuarded(current, [&] { return CDialog::WindowProc(message, wParam, lParam); });
}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kTitleLine, m_titleLine);
    DDX_Text(dx, kSecondLine, m_secondLine);
    DDX_Control(dx, kInfoList, m_infoList);
}

BOOL CAboutDlg::OnInitDialog()
{
    // Must come first: the list control is attached during the exchange it starts, and the calls
    // below need it.
    CDialog::OnInitDialog();

    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = LVCFMT_RIGHT;
    column.cx = 85;
    column.iSubItem = 0;
    m_infoList.InsertColumn(0, &column);
    column.fmt = LVCFMT_LEFT;
    column.cx = 185;
    column.iSubItem = 1;
    m_infoList.InsertColumn(1, &column);

    // The labels are loaded before the first row is inserted, so a missing string leaves the list
    // without rows instead of half filled.
    std::string labels[4];
    for (std::size_t i = 0; i < 4; ++i) {
        labels[i] = LoadSystemText(kRowLabels[i]);
    }
    const std::string* values[4] = {&m_hardwareAddress, &m_valueB, &m_valueC, &m_valueD};
    for (int row = 0; row < 4; ++row) {
        m_infoList.InsertItem(row, labels[row].c_str());
        m_infoList.SetItemText(row, 1, *values[row]);
    }
    // Autosizing measures the text already in the list, so it has to follow the rows; the widths
    // 85 and 185 hold only until then.
    m_infoList.SetColumnWidth(0, LVSCW_AUTOSIZE);
    m_infoList.SetColumnWidth(1, LVSCW_AUTOSIZE);
    return TRUE;
}
