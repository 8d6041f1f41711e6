#include "ui/dialogs/PassphraseDlg.h"

#include "app/MessageText.h"
#include "platform/ComboBox.h"
#include "profiles/SecureZero.h"
#include "ui/dialogs/DialogControl.h"
#include "ui/dialogs/SecretText.h"

namespace {

constexpr UINT k40BitText = 3080;
constexpr UINT k104BitText = 3081;
constexpr UINT kNoPassphraseMessage = 2020;

bool isKeyIndex(int index)
{
    return index >= 0 && index < 4;
}

} // namespace

BEGIN_MESSAGE_MAP(CPassphraseDlg, CDialog)
ON_CBN_SELENDOK(CPassphraseDlg::kKeyList, OnKeyChosen)
ON_CBN_SELENDOK(CPassphraseDlg::kSizeList, OnSizeChosen)
ON_MESSAGE(CPassphraseDlg::kPassphraseTyped, OnPassphraseTyped)
END_MESSAGE_MAP()

CPassphraseDlg::CPassphraseDlg(const std::string& passphrase, int keyBits, int keyIndex, CWnd* parent)
    : CDialog(kTemplate, parent), m_keyIndex(isKeyIndex(keyIndex) ? keyIndex : 0),
      m_sizeSel(keyBits == 104 ? 1 : 0), m_passphraseEdit(kPassphraseTyped, this), m_passphrase(passphrase)
{}

CPassphraseDlg::~CPassphraseDlg()
{
    SecureZero(m_keys.data(), m_keys.size());
    WipeText(m_passphrase);
    WipeText(m_keyDisplay);
}

int CPassphraseDlg::BitsOfSize(int sizeSelection)
{
    switch (sizeSelection) {
    case 0:
        return 40;
    case 1:
        return 104;
    default:
        return 0;
    }
}

void CPassphraseDlg::GetResult(WepKeySet& keys, int& keyBits, int& keyIndex, std::string& passphrase) const
{
    keys = m_keys;
    keyBits = BitsOfSize(m_sizeSel);
    keyIndex = m_keyIndex;
    WipeText(passphrase);
    passphrase = m_passphrase;
}

void CPassphraseDlg::DoDataExchange(CDataExchange* dx)
{
    ExchangeSecretText(dx, kKeyField, m_keyDisplay);
    DDX_Control(dx, kPassphraseField, m_passphraseEdit);
    ExchangeSecretText(dx, kPassphraseField, m_passphrase);
    DDX_CBIndex(dx, kKeyList, m_keyIndex);
    DDX_CBIndex(dx, kSizeList, m_sizeSel);
}

BOOL CPassphraseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    CDialogControl<CComboBox> sizes(*this, kSizeList);
    sizes->InsertString(0, LoadMessageText(k40BitText).c_str());
    sizes->InsertString(1, LoadMessageText(k104BitText).c_str());
    sizes->SetCurSel(m_sizeSel);

    CDialogControl<CComboBox> keys(*this, kKeyList);
    for (int k = 0; k < 4; ++k) {
        keys->InsertString(k, std::to_string(k + 1).c_str());
    }
    keys->SetCurSel(m_keyIndex);

    // Reopened with the passphrase of an earlier run, the dialog shows the same keys again.
    if (!m_passphrase.empty()) {
        Refresh();
    }
    return TRUE;
}

std::string CPassphraseDlg::ShownKey() const
{
    if (!isKeyIndex(m_keyIndex)) {
        return std::string();
    }
    return KeyToHex(m_keys.data() + static_cast<std::size_t>(m_keyIndex) * WEP_KEY_SLOT_SIZE,
                    BitsOfSize(m_sizeSel));
}

void CPassphraseDlg::Refresh()
{
    if (!m_passphrase.empty()) {
        GenerateWepKeys(m_passphrase, m_sizeSel == 1 ? kWepGenerate104 : kWepGenerate40, m_keys);
    }
    WipeText(m_keyDisplay);
    m_keyDisplay = ShownKey();
    UpdateData(FALSE);
}

LRESULT CPassphraseDlg::OnPassphraseTyped(WPARAM, LPARAM)
{
    UpdateData(TRUE);
    if (!m_passphrase.empty()) {
        Refresh();
    } else {
        WipeText(m_keyDisplay);
        UpdateData(FALSE);
    }
    return 0;
}

void CPassphraseDlg::OnSizeChosen()
{
    UpdateData(TRUE);
    if (!m_passphrase.empty()) {
        Refresh();
    }
}

void CPassphraseDlg::OnKeyChosen()
{
    UpdateData(TRUE);
    if (!m_passphrase.empty()) {
        WipeText(m_keyDisplay);
        m_keyDisplay = ShownKey();
        UpdateData(FALSE);
    }
}

void CPassphraseDlg::OnOK()
{
    if (!UpdateData(TRUE)) {
        return;
    }
    // A change of the field that came without a typed character (pasting, the Delete key) has
    // not been turned into keys yet: the keys handed back are always those of the passphrase
    // handed back with them.
    if (m_passphrase.empty()) {
        WipeText(m_keyDisplay);
        UpdateData(FALSE);
    } else {
        Refresh();
    }
    if (m_keyDisplay.empty()) {
        ShowInputProblem(LoadMessageText(kNoPassphraseMessage));
        return;
    }
    EndDialog(IDOK);
}
