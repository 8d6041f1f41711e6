#include "ui/dialogs/ProfileEditor.h"

#include "app/MessageText.h"
#include "app/QalapiError.h"
#include "networks/MacToText.h"
#include "networks/SignalLevel.h"
#include "platform/ComboBox.h"
#include "platform/Resources.h"
#include "profiles/SecureZero.h"
#include "profiles/WepKeys.h"
#include "ui/dialogs/AdvancedDlg.h"
#include "ui/dialogs/DialogControl.h"
#include "ui/dialogs/PassphraseDlg.h"
#include "ui/dialogs/SecretText.h"

#include "qalapi.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr UINT kAnyApText = 3004;
constexpr std::array<UINT, 3> kModeTexts = {3005, 3006, 3007};
constexpr std::array<UINT, 2> kAuthTexts = {3034, 3035};
constexpr std::array<UINT, 2> kWepTexts = {3036, 3037};
constexpr UINT kAutomaticChannelText = 3078;
constexpr UINT kPassphraseOption = 7008;

constexpr UINT kNoNameMessage = 2001;
constexpr UINT kNameTooLongMessage = 2002;
constexpr UINT kNameNotAsciiMessage = 2003;
constexpr UINT kNoModeMessage = 2009;
constexpr UINT kNoChannelMessage = 2011;

constexpr std::uint8_t kAnyBssid[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

std::string loadAnyApText()
{
    std::optional<std::string> text = LoadStringText(AfxGetResourceHandle(), kAnyApText);
    if (!text) {
        AfxThrowResourceException();
    }
    return *text;
}

bool passphraseAllowed()
{
    return LoadStringText(AfxGetResourceHandle(), kPassphraseOption) == std::optional<std::string>("Yes");
}

int keyBitsOf(std::int32_t wepMode)
{
    switch (wepMode) {
    case 1:
    case 3:
        return 40;
    case 2:
    case 4:
        return 104;
    default:
        return 0;
    }
}

int modeOfEntry(const CBssEntry& entry)
{
    return (entry.record().Capability & BSS_CAPABILITY_ESS) != 0 ? 0 : 1;
}

// One access point in the access-point list: its address and its signal in percent (113 is
// 100 %).
std::string accessPointText(const CBssEntry& entry)
{
    char percent[32];
    std::snprintf(percent, sizeof percent, " (%.0f%%)", SignalPercent(entry.record().Signal));
    return entry.bssidText() + percent;
}

void insertTexts(CComboBox& list, const UINT* ids, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        list.InsertString(static_cast<int>(i), LoadMessageText(ids[i]).c_str());
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CProfileEditor, CDialog)
ON_BN_CLICKED(CProfileEditor::kAdvancedButton, OnAdvanced)
ON_BN_CLICKED(CProfileEditor::kPassphraseButton, OnPassphrase)
ON_CBN_SELENDOK(CProfileEditor::kAuthList, OnAuthChanged)
ON_CBN_SELENDOK(CProfileEditor::kAccessPointList, OnApChanged)
ON_CBN_SELENDOK(CProfileEditor::kModeList, OnModeChanged)
ON_CBN_SELENDOK(CProfileEditor::kWepList, OnWepChanged)
END_MESSAGE_MAP()

CProfileEditor::CProfileEditor(std::uint32_t adapter, const CSsid& network, CWnd* parent)
    : CDialog(kTemplate, parent), m_adapter(adapter), m_anyApText(loadAnyApText()),
      m_apList(network.entries()), m_passphraseAllowed(passphraseAllowed()),
      m_profile(CProfile::FromNetwork(network)), m_firstAp(network.entries().front()),
      m_ssidText(network.GetName())
{
    m_wepSel = m_firstAp.security();
    m_modeSel = modeOfEntry(m_firstAp);
}

CProfileEditor::CProfileEditor(std::uint32_t adapter, const CProfile& profile, CWnd* parent)
    : CDialog(kTemplate, parent), m_adapter(adapter), m_anyApText(loadAnyApText()),
      m_passphraseAllowed(passphraseAllowed()), m_profile(profile), m_ssidText(profile.Name())
{
    const QALAPI_PROFILE& data = m_profile.data();
    m_modeSel = data.NetworkMode;
    m_authSel = data.AuthMode;
    m_wepSel = m_profile.securityClass();
    m_keyIndex = m_wepSel == 1 ? static_cast<int>(m_profile.pendingKeys().DefaultKeyIndex) : -1;
    m_keyBits = keyBitsOf(data.WepMode);
}

CProfileEditor::CProfileEditor(std::uint32_t adapter, const CProfile& profile, const CSsid& network,
                               CWnd* parent)
    : CDialog(kTemplate, parent), m_adapter(adapter), m_anyApText(loadAnyApText()),
      m_apList(network.entries()), m_passphraseAllowed(passphraseAllowed()), m_profile(profile),
      m_ssidText(network.GetName())
{
    if (!m_apList.empty()) {
        m_firstAp = m_apList.front();
    }
    m_modeSel = m_profile.data().NetworkMode;
    m_wepSel = m_profile.securityClass();
    m_keyBits = keyBitsOf(m_profile.data().WepMode);
}

CProfileEditor::~CProfileEditor()
{
    for (std::string& text : m_keyText) {
        WipeText(text);
    }
    WipeText(m_passphrase);
}

void CProfileEditor::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kNameField, m_ssidText);
    DDX_CBIndex(dx, kAccessPointList, m_apSel);
    DDX_CBIndex(dx, kModeList, m_modeSel);
    DDX_CBIndex(dx, kChannelList, m_channelSel);
    DDX_Radio(dx, kDefaultKeyButtons[0], m_keyIndex);
    DDX_CBIndex(dx, kAuthList, m_authSel);
    DDX_CBIndex(dx, kWepList, m_wepSel);
    for (std::size_t k = 0; k < kKeyFields.size(); ++k) {
        ExchangeSecretText(dx, kKeyFields[k], m_keyText[k]);
    }
    if (!dx->m_bSaveAndValidate) {
        return;
    }
    // The checks run once every field has been read; a failure leaves the focus on the field
    // read last, the fourth key, whichever key was wrong.
    for (const std::string& text : m_keyText) {
        if (!text.empty() && text != KeyMask) {
            ValidateKeyText(dx, text);
        }
    }
}

BOOL CProfileEditor::OnInitDialog()
{
    CDialog::OnInitDialog(); // the lists are still empty: only the texts and the radio group take values

    CDialogControl<CEdit> name(*this, kNameField);
    name->SetLimitText(kMaxNameLength);
    GetDlgItem(kPassphraseButton)->ShowWindow(m_passphraseAllowed ? SW_SHOW : SW_HIDE);

    CDialogControl<CComboBox> modes(*this, kModeList);
    insertTexts(*modes, kModeTexts.data(), kModeTexts.size());
    CDialogControl<CComboBox> channels(*this, kChannelList);
    FillChannelList(*channels);
    CDialogControl<CComboBox> auth(*this, kAuthList);
    insertTexts(*auth, kAuthTexts.data(), kAuthTexts.size());
    CDialogControl<CComboBox> wep(*this, kWepList);
    insertTexts(*wep, kWepTexts.data(), kWepTexts.size());
    wep->SetCurSel(0);

    CDialogControl<CComboBox> accessPoints(*this, kAccessPointList);
    if (m_ssidText.empty()) {
        // A new profile typed by hand: the user names it and has to choose the network mode.
        name->EnableWindow(TRUE);
        accessPoints->EnableWindow(FALSE);
        modes->EnableWindow(TRUE);
        channels->EnableWindow(FALSE);
        auth->SetCurSel(0);
        auth->EnableWindow(TRUE);
        EnableWepControls(false);
        return TRUE;
    }

    name->SetWindowText(m_ssidText);
    FillAccessPointList(*accessPoints);

    const QALAPI_PROFILE& data = m_profile.data();
    modes->EnableWindow(FALSE);
    modes->SetCurSel(data.NetworkMode >= 0 && data.NetworkMode <= 2 ? data.NetworkMode : -1);
    if (m_modeSel == 2) {
        channels->SelectItemData(data.Channel);
        channels->EnableWindow(TRUE);
    } else {
        channels->EnableWindow(FALSE);
        channels->SetCurSel(-1);
    }

    auth->EnableWindow(TRUE);
    EnableWepControls(m_wepSel == 1);
    if (m_wepSel == 0) {
        wep->SetCurSel(0);
    } else {
        wep->SetCurSel(1);
        const QALAPI_WEP_KEY_UPDATE& keys = m_profile.pendingKeys();
        for (std::size_t k = 0; k < kKeyFields.size(); ++k) {
            if (keys.KeyPresent[k] != 0) {
                WipeText(m_keyText[k]);
                m_keyText[k] = KeyMask;
                SetDlgItemText(kKeyFields[k], m_keyText[k].c_str());
            }
        }
        m_keyIndex = static_cast<int>(keys.DefaultKeyIndex);
        ShowDefaultKey();
    }
    auth->SetCurSel(data.AuthMode);
    return TRUE;
}

void CProfileEditor::FillChannelList(CComboBox& channels)
{
    std::uint32_t count = 0;
    const std::int32_t sizeStatus = qalGetChannelListEx(m_adapter, QAL_CHANNELS_ALL, nullptr, &count);
    if (sizeStatus != eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE) {
        // Even success is a fault here: the size-only call must ask for a buffer.
        throw vekutils::qalapi_error(sizeStatus);
    }
    std::vector<std::uint32_t> numbers(count);
    std::uint32_t filled = count;
    const std::int32_t status = qalGetChannelListEx(m_adapter, QAL_CHANNELS_ALL, numbers.data(), &filled);
    if (status != eQALAPI_STATUS_SUCCESS) {
        throw vekutils::qalapi_error(status);
    }
    numbers.resize(std::min(filled, count));
    std::sort(numbers.begin(), numbers.end());

    // The item data, not the position, carries the channel, so that the selection works in
    // whatever order the list shows its entries.
    for (std::uint32_t number : numbers) {
        const int index = channels.AddString(ChannelText(number).c_str());
        channels.SetItemData(index, number);
    }
}

std::string CProfileEditor::ChannelText(std::uint32_t channel)
{
    if (channel == 0) {
        return LoadMessageText(kAutomaticChannelText);
    }
    return std::to_string(static_cast<std::int32_t>(channel));
}

void CProfileEditor::FillAccessPointList(CComboBox& list)
{
    const QALAPI_PROFILE& data = m_profile.data();
    if (m_apList.empty()) {
        // Only the profile's own setting, which the user cannot change here.
        const std::string text = m_profile.HasAnyBssid() ? m_anyApText : MacToText(data.Bssid);
        list.AddString(text.c_str());
        list.SetCurSel(0);
        list.EnableWindow(FALSE);
        return;
    }
    list.AddString(m_anyApText.c_str());
    for (const CBssEntry& entry : m_apList) {
        list.AddString(accessPointText(entry).c_str());
    }
    const std::string fixed = MacToText(data.Bssid);
    int selection = 0;
    for (std::size_t i = 0; i < m_apList.size(); ++i) {
        if (m_apList[i].bssidText() == fixed) {
            selection = static_cast<int>(i) + 1;
            break;
        }
    }
    list.SetCurSel(selection);
}

void CProfileEditor::ShowDefaultKey()
{
    for (std::size_t k = 0; k < kDefaultKeyButtons.size(); ++k) {
        CheckDlgButton(kDefaultKeyButtons[k],
                       static_cast<int>(k) == m_keyIndex ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CProfileEditor::EnableWepControls(bool enable)
{
    for (int id : kKeyFields) {
        GetDlgItem(id)->EnableWindow(enable);
    }
    for (int id : kDefaultKeyButtons) {
        GetDlgItem(id)->EnableWindow(enable);
    }
    GetDlgItem(kPassphraseButton)->EnableWindow(enable);
}

void CProfileEditor::ShowFieldError(UINT messageId, int control)
{
    ShowFieldProblem(LoadMessageText(messageId), control);
}

void CProfileEditor::ShowFieldProblem(const std::string& text, int control)
{
    ShowInputProblem(text);
    GotoDlgCtrl(GetDlgItem(control));
    AfxThrowUserException();
}

void CProfileEditor::CheckName()
{
    if (m_ssidText.empty()) {
        ShowFieldError(kNoNameMessage, kNameField);
    }
    if (m_ssidText.size() > kMaxNameLength) {
        ShowFieldProblem(FormatText(LoadMessageText(kNameTooLongMessage), {static_cast<int>(kMaxNameLength)}),
                         kNameField);
    }
    if (std::any_of(m_ssidText.begin(), m_ssidText.end(),
                    [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
        ShowFieldError(kNameNotAsciiMessage, kNameField);
    }
}

void CProfileEditor::OnOK()
{
    // The field being edited gives up its text first.
    GetDlgItem(IDOK)->SetFocus();
    if (!UpdateData(TRUE)) {
        return;
    }
    CheckName();
    if (GetDlgItem(kChannelList)->IsWindowEnabled() && m_channelSel == -1) {
        ShowFieldError(kNoChannelMessage, kChannelList);
    }
    if (m_modeSel == -1) {
        ShowFieldError(kNoModeMessage, kModeList);
    }

    QALAPI_PROFILE& data = m_profile.data();
    if (!m_apList.empty()) {
        const bool anyAccessPoint = m_apSel <= 0 || static_cast<std::size_t>(m_apSel) > m_apList.size();
        const std::uint8_t* bssid =
            anyAccessPoint ? kAnyBssid : m_apList[static_cast<std::size_t>(m_apSel) - 1].record().Bssid;
        std::copy_n(bssid, 6, data.Bssid);
    }

    if (m_wepSel == 1) {
        data.WepMode = WepModeFromKeys(this, m_keyText, m_keyIndex, data.WepMode);
        m_profile.setSecurityClass(SecurityClassOf(data.WepMode));
        for (std::size_t k = 0; k < m_keyText.size(); ++k) {
            const std::string& text = m_keyText[k];
            const int state = text == KeyMask ? WEP_KEY_LEFT : text.empty() ? WEP_KEY_EMPTIED : WEP_KEY_TYPED;
            m_profile.SetKey(static_cast<int>(k), IsAsciiKey(text), state, text);
        }
        m_profile.SetDefaultKeyIndex(m_keyIndex);
    } else if (m_wepSel == 0) {
        data.WepMode = 0;
        m_profile.setSecurityClass(0);
    }

    if (m_authSel == 0 || m_authSel == 1) {
        data.AuthMode = m_authSel;
    }
    if (m_modeSel == 0 || m_modeSel == 1) {
        data.NetworkMode = m_modeSel;
    } else {
        data.NetworkMode = 2;
        CDialogControl<CComboBox> channels(*this, kChannelList);
        const std::uintptr_t channel = channels->GetItemData(m_channelSel);
        if (m_channelSel >= 0 && channel != static_cast<std::uintptr_t>(CB_ERR)) {
            data.Channel = static_cast<std::uint32_t>(channel);
        }
        data.Opaque307 = 0;
    }
    m_profile.SetName(m_ssidText);
    EndDialog(IDOK);
}

void CProfileEditor::OnAuthChanged()
{
    // A key check that fails here has told the user already; the fields have been read all the
    // same, so the lists still follow each other.
    UpdateData(TRUE);
    if (m_authSel == 1 && m_wepSel == 0) {
        m_wepSel = 1;
        EnableWepControls(true);
        UpdateData(FALSE);
    }
}

void CProfileEditor::OnWepChanged()
{
    UpdateData(TRUE);
    if (m_authSel == 1 && m_wepSel == 0) {
        m_authSel = 0;
    }
    EnableWepControls(m_wepSel == 1);
    UpdateData(FALSE);
}

void CProfileEditor::OnModeChanged()
{
    UpdateData(TRUE);
    GetDlgItem(kChannelList)->EnableWindow(m_modeSel == 2);
}

void CProfileEditor::OnApChanged()
{
    UpdateData(TRUE);
    const bool chosen = m_apSel > 0 && static_cast<std::size_t>(m_apSel) <= m_apList.size();
    const CBssEntry& entry = chosen ? m_apList[static_cast<std::size_t>(m_apSel) - 1] : m_firstAp;
    CDialogControl<CComboBox> channels(*this, kChannelList);
    if (chosen) {
        channels->SelectItemData(entry.record().Channel);
    } else {
        channels->SetCurSel(-1);
    }
    // Only the list's selection: the WEP state follows at the next exchange or WEP change.
    CDialogControl<CComboBox>(*this, kWepList)->SetCurSel(entry.security() != 0 ? 1 : 0);
}

void CProfileEditor::OnPassphrase()
{
    CPassphraseDlg dlg(m_passphrase, m_keyBits, m_keyIndex, this);
    if (dlg.DoModal() != IDOK) {
        return;
    }
    WepKeySet keys{};
    int bits = 0;
    int index = -1;
    dlg.GetResult(keys, bits, index, m_passphrase);
    m_keyBits = bits;
    m_keyIndex = index;
    for (std::size_t k = 0; k < m_keyText.size(); ++k) {
        WipeText(m_keyText[k]);
        m_keyText[k] = KeyToHex(keys.data() + k * WEP_KEY_SLOT_SIZE, bits);
        SetDlgItemText(kKeyFields[k], m_keyText[k].c_str());
    }
    SecureZero(keys.data(), keys.size());
    // Only the keys and the default key go into the controls: a full exchange would put back
    // what the other fields held at the last exchange, and lose what the user typed since.
    ShowDefaultKey();
}

void CProfileEditor::OnAdvanced()
{
    CAdvancedDlg dlg(m_profile.data().AdvancedLevel, this);
    if (dlg.DoModal() == IDOK) {
        m_profile.data().AdvancedLevel = dlg.GetLevel();
    }
}
