// The main dialog's start: its pictures, the two looks (the skinned window's region and
// background, the standard look's fold) and the order in which OnInitDialog brings the window,
// the tray icon, the timers and the adapter session up.

#include "adapter/WzcService.h"
#include "app/Win32Error.h"
#include "networks/DibPicture.h"
#include "platform/BitmapApi.h"
#include "platform/ControlEndpoint.h"
#include "platform/DcApi.h"
#include "platform/Exceptions.h"
#include "platform/RegionApi.h"
#include "platform/Resources.h"
#include "platform/ShellIcon.h"
#include "ui/main/KivDlg.h"

#include "adapter/NotifyMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT kWindowIcon = 128;
constexpr UINT kTitleString = 1002;
constexpr UINT kNoSignalPicturesString = 7001;
// Room around a picture inside its static control.
constexpr int kPictureMargin = 4;
// The fold removes the details area and this much of the margin below it.
constexpr int kFoldMargin = 6;
// Names for a screen reader: what a picture shows is text 3000 + the picture's identifier.
constexpr UINT kPictureTextBase = 3000;
constexpr UINT kSignalTitle = 3009;
constexpr UINT kMoveUpName = 3190;
constexpr UINT kMoveDownName = 3191;
constexpr UINT kMoreName = 3192;
constexpr UINT kLessName = 3193;

// The only messages that other processes may post to the main window.
constexpr UINT kEndpointMessages[] = {WM_NFY_EXIT, WM_NFY_SHOW};

void loadBitmapInto(CBitmap& bitmap, UINT id, UINT flags)
{
    const HANDLE image = LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, flags);
    if (image == nullptr) {
        AfxThrowResourceException();
    }
    bitmap.DeleteObject();
    bitmap.Attach(static_cast<HBITMAP>(image));
}

// The window region of a skinned window: the bitmap's pixels, read as a top-down 24-bit DIB whose
// width is the bitmap's rounded down to a multiple of 4, with every pixel of exactly `key` cut
// from the full rectangle. Null when the pixels cannot be read.
HRGN regionFromBitmap(HBITMAP bitmap, COLORREF key)
{
    BITMAP described{};
    if (GetObject(bitmap, sizeof described, &described) == 0) {
        return nullptr;
    }
    const int width = described.bmWidth / 4 * 4;
    const int height = described.bmHeight;
    // 24-bit rows of a width that is a multiple of 4 need no padding.
    const std::size_t stride = static_cast<std::size_t>(width) * 3;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
    const HDC screen = GetDC(nullptr);
    const int lines =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (height <= 0 || lines != height) {
        return nullptr;
    }

    const HRGN region = CreateRectRgn(0, 0, width, height);
    const HRGN run = CreateRectRgn(0, 0, 0, 0);
    const BYTE keyRed = GetRValue(key);
    const BYTE keyGreen = GetGValue(key);
    const BYTE keyBlue = GetBValue(key);
    // Each row's runs of key pixels are cut at once rather than pixel by pixel.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width;) {
            auto isKey = [&](int at) {
                const std::uint8_t* p = row + 3 * static_cast<std::size_t>(at);
                return p[2] == keyRed && p[1] == keyGreen && p[0] == keyBlue;
            };
            if (!isKey(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && isKey(x)) {
                ++x;
            }
            SetRectRgn(run, start, y, x, y + 1);
            CombineRgn(region, region, run, RGN_DIFF);
        }
    }
    DeleteObject(run);
    return region;
}

// Makes control `id` of `dialog` fit `bitmap` with a margin: each side moves out by the
// difference between the wanted and the present size, so that a control of exactly the wanted
// size stays as it is.
void fitControlToBitmap(CWnd& dialog, int id, const CBitmap& bitmap)
{
    const HWND control = dialog.GetDlgItemHandle(id);
    BITMAP described{};
    if (control == nullptr || bitmap.GetBitmap(&described) == 0) {
        return;
    }
    CRect rect;
    ::GetWindowRect(control, &rect);
    rect.InflateRect(described.bmWidth + kPictureMargin - rect.Width(),
                     described.bmHeight + kPictureMargin - rect.Height());
    dialog.ScreenToClient(&rect);
    ::MoveWindow(control, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

} // namespace

CDibPicture& CKivDlg::backgroundPicture()
{
    static CDibPicture picture;
    return picture;
}

BOOL CKivDlg::OnInitDialog()
{
    m_bBuilt = true;
    loadPictures();
    CDialog::OnInitDialog();
    // `kivctl show` and `kivctl exit` reach the window through this; without it (another copy of
    // the program holds it, or the runtime folder is unusable) the program works as before.
    OpenControlEndpoint(m_hWnd, kEndpointMessages, std::size(kEndpointMessages));

    bindLists();
    if (!IsWzcInstalled()) {
        ::EnableWindow(GetDlgItemHandle(kWzcCheckBox), FALSE);
    }
    LoadWindowSettings();
    // Without a tray there is no icon to bring a hidden window back: the window shows whatever
    // the last run left.
    if (!IsTrayHostPresent()) {
        m_bWindowVisible = true;
    }
    PrepareConnectionList();
    if (m_bSkinned) {
        applySkin();
    }
    m_bRadioOn = false;
    createTrayIcon();
    if (!m_bSkinned) {
        if (m_bShowDetails) {
            m_btnDetails.LoadBitmaps("LESSU", "LESSD", "LESSF", "LESSX", true);
            nameDetailsButton(true);
        } else {
            FoldDetails(false);
        }
    }

    OpenDeviceMonitor();
    m_nScanTimer = SetTimer(kScanTimer, kScanPeriodMs);
    m_nConnectionTimer = SetTimer(kConnectionTimer, kConnectionPeriodMs);
    m_nStatsTimer = SetTimer(kStatisticsTimer, kStatisticsPeriodMs);

    fitPictures();
    RestorePlacement();
    m_bSettingsInPlace = true;
    ::SetFocus(GetDlgItemHandle(kRefreshButton));

    const bool adapterPresent = OpenAdapterSessionIfPresent();
    refreshNetworkButtons();
    refreshProfileButtons();
    enableApplyButton(false);

    if (m_bWindowVisible && adapterPresent) {
        ShowWindow(SW_SHOWNORMAL);
        SetForegroundWindow();
    } else {
        ShowWindow(SW_HIDE);
    }
    return FALSE; // the focus is set
}

void CKivDlg::loadPictures()
{
    m_btnMoveUp.AutoLoad(kMoveUpButton, this);
    m_btnMoveDown.AutoLoad(kMoveDownButton, this);
    // Their captions name their bitmaps, not what they do.
    nameControl(kMoveUpButton, kMoveUpName);
    nameControl(kMoveDownButton, kMoveDownName);

    m_hIcon = ::LoadIcon(AfxGetInstanceHandle(), ResourceName(kWindowIcon));
    if (m_hIcon == nullptr) {
        AfxThrowResourceException();
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    const auto title = LoadStringText(AfxGetResourceHandle(), kTitleString);
    if (!title) {
        AfxThrowResourceException();
    }
    SetWindowText(*title);

    if (!m_bSkinned) {
        m_btnDetails.SubclassDlgItem(kDetailsButton, this);
    }
    const auto noSignalPictures = LoadStringText(AfxGetResourceHandle(), kNoSignalPicturesString);
    m_bNoSignalPictures = noSignalPictures && *noSignalPictures == "Yes";

    constexpr UINT flags = LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT;
    if (!m_bNoSignalPictures) {
        for (std::size_t i = 0; i < kSignalBitmaps.size(); ++i) {
            loadBitmapInto(m_bmpSignal[i], kSignalBitmaps[i], flags);
        }
    }
    if (!m_bSkinned) {
        loadBitmapInto(m_bmpLogo, kLogoBitmap, flags);
    }
    m_trayPictures.load();
}

void CKivDlg::applySkin()
{
    const HBITMAP shape = ::LoadBitmap(AfxGetResourceHandle(), ResourceName(kRegionBitmap));
    if (shape == nullptr) {
        throw vekutils::win32_error(-1);
    }
    const HRGN region = regionFromBitmap(shape, kRegionKeyColour);
    DeleteObject(shape);
    // From here on the window owns the region; a region it refused is ours to free.
    if (region != nullptr && SetWindowRgn(m_hWnd, region, TRUE) == 0) {
        DeleteObject(region);
    }
    backgroundPicture().Load(kBackgroundBitmap);
}

void CKivDlg::FoldDetails(bool show)
{
    CRect window;
    GetWindowRect(&window);
    CRect area;
    ::GetWindowRect(GetDlgItemHandle(kDetailsArea), &area);
    const int change = area.Height() + kFoldMargin;
    if (show) {
        m_btnDetails.LoadBitmaps("LESSU", "LESSD", "LESSF", "LESSX", true);
        window.bottom += change;
    } else {
        m_btnDetails.LoadBitmaps("MOREU", "MORED", "MOREF", "MOREX", true);
        window.bottom -= change;
    }
    nameDetailsButton(show);
    m_btnDetails.Invalidate();
    MoveWindow(&window, TRUE);
    m_bShowDetails = show;
}

void CKivDlg::nameControl(int id, UINT textId, UINT prefixId)
{
    auto text = LoadStringText(AfxGetResourceHandle(), textId);
    const auto prefix =
        prefixId != 0 ? LoadStringText(AfxGetResourceHandle(), prefixId) : std::optional<std::string>("");
    if (text && prefix) {
        const std::string name = prefix->empty() ? *text : *prefix + ": " + *text;
        SetWindowAccessibleName(GetDlgItemHandle(id), name.c_str());
    }
}

void CKivDlg::nameSignalPicture(UINT bitmapId)
{
    nameControl(kSignalPicture, kPictureTextBase + bitmapId, kSignalTitle);
}

void CKivDlg::nameDetailsButton(bool shown)
{
    nameControl(kDetailsButton, shown ? kLessName : kMoreName);
}

void CKivDlg::fitPictures()
{
    if (!m_bNoSignalPictures) {
        fitControlToBitmap(*this, kSignalPicture, m_bmpSignal.back());
        // Until the first connection is shown, the picture is just the signal's place.
        nameControl(kSignalPicture, kSignalTitle);
    }
    if (!m_bSkinned) {
        fitControlToBitmap(*this, kLogoPicture, m_bmpLogo);
        m_stcLogo.SetBitmap(m_bmpLogo);
        nameControl(kLogoPicture, kPictureTextBase + kLogoBitmap);
    }
}
