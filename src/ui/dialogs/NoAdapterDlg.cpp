#include "ui/dialogs/NoAdapterDlg.h"

#include "app/MessageText.h"
#include "app/Win32Error.h"
#include "platform/BitmapApi.h"
#include "platform/ClientDc.h"
#include "platform/DataExchange.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <optional>

namespace {

constexpr UINT kTitleString = 1002;
// What a screen reader says for the icon; a resource library without it leaves the icon unnamed.
constexpr UINT kIconName = 3194;

CRect childRect(const CWnd& child, const CWnd& parent)
{
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

} // namespace

BEGIN_MESSAGE_MAP(CNoAdapterDlg, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CNoAdapterDlg::CNoAdapterDlg(UINT messageId, const char* systemIconId, CWnd* parent)
    : CDialog(kTemplate, parent), m_messageId(static_cast<std::int32_t>(messageId))
{
    std::optional<std::string> message = LoadStringText(AfxGetResourceHandle(), messageId);
    m_hIcon = LoadIcon(nullptr, ResourceName(systemIconId));
    if (!message || m_hIcon == nullptr) {
        throw vekutils::win32_error(-1);
    }
    m_message = *message;
    m_skip = AfxGetApp()->GetProfileInt(kSettingsSection, settingName().c_str(), 0) != 0;
}

CNoAdapterDlg::~CNoAdapterDlg() = default;

std::string CNoAdapterDlg::settingName() const
{
    return std::to_string(m_messageId);
}

INT_PTR CNoAdapterDlg::DoModal()
{
    if (m_skip) {
        return IDOK;
    }
    return CDialog::DoModal();
}

void CNoAdapterDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kDoNotShowAgain, m_doNotShowAgain);
    DDX_Control(dx, kIcon, m_icon);
    DDX_Control(dx, kMessage, m_text);
}

BOOL CNoAdapterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(LoadSystemText(kTitleString));
    FitMessage();
    m_icon.SetIcon(m_hIcon);
    if (const std::optional<std::string> name = LoadStringText(AfxGetResourceHandle(), kIconName)) {
        SetWindowAccessibleName(m_icon.m_hWnd, name->c_str());
    }
    m_text.SetWindowText(m_message);
    return TRUE;
}

void CNoAdapterDlg::FitMessage()
{
    CSize extent;
    {
        CClientDC dc(this);
        extent = dc.GetTextExtent(m_message);
        dc.LPtoDP(&extent);
    }
    const int wanted = static_cast<int>(extent.cx * 0.75);
    const CRect text = childRect(m_text, *this);
    if (wanted <= text.Width()) {
        return;
    }
    CRect window;
    GetWindowRect(&window);
    CRect desktop;
    vekutils::win32_error::check(::GetWindowRect(::GetDesktopWindow(), &desktop));
    // Wider than the desktop, the notice's OK button would be out of reach: the text wraps instead.
    const int d = std::min(wanted - text.Width(), std::max(0, desktop.Width() - window.Width()));
    if (d <= 0) {
        return;
    }
    m_text.MoveWindow(text.left, text.top, text.Width() + d, text.Height(), TRUE);
    MoveWindow(window.left, window.top, window.Width() + d, window.Height(), TRUE);
    if (CWnd* ok = GetDlgItem(IDOK)) {
        const CRect button = childRect(*ok, *this);
        ok->MoveWindow(button.left + d, button.top, button.Width(), button.Height(), TRUE);
    }
}

void CNoAdapterDlg::OnDestroy()
{
    vekutils::win32_error::check(
        AfxGetApp()->WriteProfileInt(kSettingsSection, settingName().c_str(), m_doNotShowAgain));
    CDialog::OnDestroy();
}
