// The main dialog's connection display: the connection and statistics queries, which post their
// answers to the dialog's own window, and the handlers that show them.

#include "adapter/ConnNfy.h"
#include "adapter/NotifyMessages.h"
#include "adapter/StatsNfy.h"
#include "app/Win32Error.h"
#include "networks/SignalLevel.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "ui/main/ConnectionInfo.h"
#include "ui/main/KivDlg.h"
#include "ui/main/TrafficCounters.h"

#include <memory>

namespace {

constexpr UINT kFirstRowLabel = 3000; // 3000 to 3003: the labels of rows 0 to 3
constexpr int kRowCount = 4;
constexpr int kLabelColumnWidth = 85;
constexpr UINT kConnectedText = 3013;
constexpr UINT kNotConnectedText = 3012;
constexpr UINT kRadioOffText = 3033;

std::string resourceText(UINT id)
{
    auto text = LoadStringText(AfxGetResourceHandle(), id);
    if (!text) {
        AfxThrowResourceException();
    }
    return std::move(*text);
}

// Posts a notification to `window`, which then owns it; when the post fails it is deleted here.
void postNotification(const CWnd& window, UINT message, std::unique_ptr<CCommonNfy> notification)
{
    CObject* object = notification.get();
    if (window.PostMessage(message, reinterpret_cast<WPARAM>(object), 0)) {
        notification.release();
    }
}

} // namespace

void CKivDlg::QueryConnection()
{
    postNotification(*this, WM_NFY_CONNECTION, queryConnectionNfy(m_adapter.Get()));
}

void CKivDlg::QueryStatistics()
{
    postNotification(*this, WM_NFY_STATS, queryStatisticsNfy(m_adapter.Get()));
}

LRESULT CKivDlg::OnConnectionNotify(WPARAM wParam, LPARAM)
{
    const std::unique_ptr<CObject> object(reinterpret_cast<CObject*>(wParam));
    if (const auto* connection = DYNAMIC_DOWNCAST(CConnNfy, object.get())) {
        if (!connection->m_networkName.empty()) {
            ShowConnected(*connection);
        } else {
            ShowDisconnected();
        }
    }
    return 0;
}

LRESULT CKivDlg::OnStatsNotify(WPARAM wParam, LPARAM)
{
    const std::unique_ptr<CObject> object(reinterpret_cast<CObject*>(wParam));
    if (const auto* stats = DYNAMIC_DOWNCAST(CStatsNfy, object.get())) {
        SetDlgItemText(kCounter22Text, stats->m_counter22Text.c_str());
        SetDlgItemText(kCounter55Text, stats->m_counter55Text.c_str());
    }
    return 0;
}

void CKivDlg::ShowConnected(const CConnNfy& connection)
{
    SetDlgItemText(kRate1Text, connection.m_rate1Text.c_str());
    SetDlgItemText(kRate2Text, connection.m_rate2Text.c_str());
    SetDlgItemText(kNetworkTypeText, connection.m_networkTypeText.c_str());
    SetDlgItemText(kRow3NumberText, connection.m_row3NumberText.c_str());
    SetDlgItemText(kAuthenticationText, connection.m_authenticationText.c_str());
    SetDlgItemText(kSecurityText, connection.m_securityText.c_str());
    // Scan results are compared with this name to mark the connected network.
    m_connectedNetworkName = connection.m_networkName;

    setConnectionRow(0, resourceText(kConnectedText));
    setConnectionRow(1, connection.m_networkName);
    setConnectionRow(2, connection.m_secondText);
    setConnectionRow(3, connection.m_row3NumberText + " (" + connection.m_networkTypeText + ")");

    if (!m_bNoSignalPictures) {
        const int level = LevelFromSignal(connection.m_signal);
        if (level >= 1 && level <= 5) {
            m_stcSignal.SetBitmap(m_bmpSignal[static_cast<std::size_t>(level)]);
            nameSignalPicture(kSignalBitmaps[static_cast<std::size_t>(level)]);
        }
    }
    showTrayPicture(CTrayPictures::forSignal(connection.m_signal));
    markCurrentNetwork(connection.m_networkName);
}

void CKivDlg::ShowDisconnected()
{
    for (const int id :
         {kRate1Text, kRate2Text, kNetworkTypeText, kRow3NumberText, kAuthenticationText, kSecurityText}) {
        SetDlgItemText(id, "");
    }
    setConnectionRow(0, resourceText(m_bRadioOn ? kNotConnectedText : kRadioOffText));
    for (int row = 1; row < kRowCount; ++row) {
        setConnectionRow(row, std::string());
    }
    m_connectedNetworkName.clear();

    if (!m_bNoSignalPictures) {
        m_stcSignal.SetBitmap(m_bmpSignal.front());
        nameSignalPicture(kSignalBitmaps.front());
    }
    // With the radio off the icon keeps saying so, as the first row does: the periodic query
    // must not turn it into "not connected" until the radio event of the next switch.
    showTrayPicture(m_bRadioOn ? CTrayPictures::Picture::NotConnected : CTrayPictures::Picture::RadioOff);
    clearCurrentNetwork();
}

void CKivDlg::PrepareConnectionList()
{
    CRect window;
    m_lstConnection.GetWindowRect(&window);
    // The labels' width was chosen for the original platform's dialog font; ours is wider.
    const int labelWidth = ScaleDialogPixelsX(m_hWnd, kLabelColumnWidth);
    m_lstConnection.InsertColumn(0, "", LVCFMT_LEFT, labelWidth);
    m_lstConnection.InsertColumn(1, "", LVCFMT_LEFT, window.Width() - labelWidth);
    for (int row = 0; row < kRowCount; ++row) {
        const auto label = LoadStringText(AfxGetResourceHandle(), kFirstRowLabel + static_cast<UINT>(row));
        if (!label) {
            throw vekutils::win32_error(-1);
        }
        m_lstConnection.InsertItem(row, label->c_str());
    }
}

void CKivDlg::setConnectionRow(int row, const std::string& value)
{
    m_lstConnection.SetItemText(row, 1, value.c_str());
    // The rows' values are also kept, in the order rows 2, 3, 1, 0.
    std::string* const kept[kRowCount] = {&m_strConnectionRow0, &m_strConnectionRow1, &m_strConnectionRow2,
                                          &m_strConnectionRow3};
    *kept[row] = value;
}
