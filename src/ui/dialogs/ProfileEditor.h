#pragma once
// CProfileEditor: the dialog in which the user creates or changes one profile: network name,
// access point, network mode, channel, authentication, WEP on or off, four WEP keys with the
// default key, and through two further dialogs keys generated from a passphrase and the advanced
// level. It works on its own copy of the profile; OK checks the entries, writes them into the
// copy and closes, and the caller takes the copy (GetProfile) to the profile store. Nothing
// reaches the adapter here.
//
// Three ways to open it:
//   - for a network of the scan list that has no profile: a new profile made from the network;
//   - for a profile of the profile list (an empty CProfile for a new one typed by hand);
//   - for a profile together with the scanned network of its name, whose access points it offers.
//
// Checks of the entries tell the user with a message box (exclamation icon), move the focus to
// the field concerned and leave the dialog open. A failing channel-list query while the dialog
// opens raises vekutils::qalapi_error out of DoModal.
//
// Keys the adapter holds are shown masked (KeyMask): the adapter never reports their values.
// Key texts and the passphrase are secret; the dialog wipes its copies when it ends.

#include "networks/BssEntry.h"
#include "networks/Ssid.h"
#include "platform/ComboBox.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"
#include "profiles/Profile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CProfileEditor : public CDialog
{
public:
    static constexpr UINT kTemplate = 145;

    // Controls of the template.
    static constexpr int kNameField = 1025;
    static constexpr int kAccessPointList = 1026;
    static constexpr int kModeList = 1027;
    static constexpr int kChannelList = 1028;
    static constexpr int kAuthList = 1029;
    static constexpr int kWepList = 1030;
    static constexpr std::array<int, 4> kKeyFields = {1031, 1034, 1037, 1040};
    static constexpr std::array<int, 4> kDefaultKeyButtons = {1032, 1035, 1038, 1041};
    static constexpr int kAdvancedButton = 1043;
    static constexpr int kPassphraseButton = 1071;

    // A network name has at most this many characters.
    static constexpr std::size_t kMaxNameLength = 32;

    // 1: a scanned network without a profile; 2: a profile (an empty CProfile for a new one typed
    // by hand); 3: a profile and the scanned network of its name. The network has at least one
    // access point (otherwise the first raises std::invalid_argument). Text 3004 must exist
    // (CResourceException otherwise); text 7008 "Yes" offers the passphrase button.
    CProfileEditor(std::uint32_t adapter, const CSsid& network, CWnd* parent);
    CProfileEditor(std::uint32_t adapter, const CProfile& profile, CWnd* parent);
    CProfileEditor(std::uint32_t adapter, const CProfile& profile, const CSsid& network, CWnd* parent);
    ~CProfileEditor() override;

    // The edited copy, after DoModal returned IDOK.
    const CProfile& GetProfile() const { return m_profile; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnAdvanced();
    void OnPassphrase();
    // Authentication 1 needs WEP: choosing it while WEP is off switches WEP on.
    void OnAuthChanged();
    void OnApChanged();
    void OnModeChanged();
    // Switching WEP off sets authentication 1 back to 0.
    void OnWepChanged();

    DECLARE_MESSAGE_MAP()

private:
    // Enables or disables the four key fields, the four default-key buttons and the passphrase
    // button together.
    void EnableWepControls(bool enable);
    // Shows message `messageId`, moves the focus to `control` (selecting an edit's text) and ends
    // the handler silently, leaving the dialog open.
    [[noreturn]] void ShowFieldError(UINT messageId, int control);
    [[noreturn]] void ShowFieldProblem(const std::string& text, int control);
    void CheckName();
    void FillChannelList(CComboBox& channels);
    void FillAccessPointList(CComboBox& accessPoints);
    void ShowDefaultKey();
    // The text the channel list shows for a channel: its number, or text 3078 for channel 0.
    static std::string ChannelText(std::uint32_t channel);

    std::uint32_t m_adapter = 0;
    std::string m_anyApText;
    int m_authSel = 0;
    std::vector<CBssEntry> m_apList;
    int m_apSel = 0;
    int m_channelSel = -1;
    int m_keyIndex = -1;
    bool m_passphraseAllowed = false;
    int m_wepSel = 0;
    std::string m_passphrase;
    int m_keyBits = 0;
    std::array<std::string, 4> m_keyText;
    CProfile m_profile;
    CBssEntry m_firstAp;
    int m_modeSel = 0;
    std::string m_ssidText;
};
