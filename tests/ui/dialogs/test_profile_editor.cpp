// The profile editor: its three ways of opening, the channel list from the adapter, the checks of
// OK with the message and the field each one points at, the authentication/WEP interlock, keys
// the adapter holds shown masked across edits, and keys generated in the passphrase dialog.

#include "ProfileDialogFixture.h"

#include "app/QalapiError.h"
#include "networks/MacToText.h"
#include "platform/AccessibilityProbe.h"
#include "platform/Exceptions.h"
#include "profiles/Profile.h"
#include "profiles/WepKeys.h"
#include "ui/dialogs/AdvancedDlg.h"
#include "ui/dialogs/PassphraseDlg.h"
#include "ui/dialogs/ProfileEditor.h"

#include <cstring>

using namespace dialog_tests;

namespace {

// The initialiser exists for its side effect: it registers the toolkit environment while globals
// are constructed, before the tests run. GoogleTest takes ownership of the object, so nothing here
// may delete it.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

using Editor = CProfileEditor;
// Held as a std::string so that comparisons with a field's text go by content. It also serves as
// an input below: a key field holding exactly this text stands for a key the adapter already has.
const std::string kMask(KeyMask);

// A profile as the adapter reports it: the keys that exist (never their values), the default key.
CProfile AdapterProfile(const std::string& name, std::int32_t wepMode, std::array<bool, 4> present = {},
                        std::uint32_t defaultKey = 0)
{
    QALAPI_PROFILE record;
    // strncpy pads a shorter name with zeros up to the given count, so the rest of those 32 bytes
    // is defined whatever the name's length.
    std::strncpy(record.Ssid, name.c_str(), 32);
    std::strncpy(record.ProfileName, name.c_str(), 255);
    record.NetworkMode = 0;
    record.WepMode = wepMode;
    for (std::size_t k = 0; k < 4; ++k) {
        record.KeyUpdate.KeyPresent[k] = present[k] ? 1 : 0;
    }
    // The index counts from 0, like the array of flags: 2 means the third key, which the dialog
    // labels "Key 3".
    record.KeyUpdate.DefaultKeyIndex = defaultKey;
    return CProfile::FromData(record);
}

// Gathers the action of each key slot so that one comparison covers the four. In the expectations
// below, 0 goes with a masked key left alone, 1 with a typed key not yet written and 2 with an
// empty field.
std::array<std::uint32_t, 4> Actions(const CProfile& profile)
{
    const QALAPI_WEP_KEY_UPDATE keys = profile.pendingKeys();
    return {keys.KeyAction[0], keys.KeyAction[1], keys.KeyAction[2], keys.KeyAction[3]};
}

// The counterpart of Actions for the presence flags. The two are checked side by side because a
// slot's action and its flag have to agree: a removed key has action 2 and flag 0.
std::array<std::uint8_t, 4> Present(const CProfile& profile)
{
    const QALAPI_WEP_KEY_UPDATE keys = profile.pendingKeys();
    return {keys.KeyPresent[0], keys.KeyPresent[1], keys.KeyPresent[2], keys.KeyPresent[3]};
}

// KeyToHex takes a size in bits, hence the factor of 8: 5 bytes are 40 bits and give 10 digits, 13
// bytes are 104 bits and give 26. The digits come out in lower case, whatever case was typed.
std::string Material(const CProfile& profile, int key, int bytes)
{
    const QALAPI_WEP_KEY_UPDATE keys = profile.pendingKeys();
    return KeyToHex(keys.KeyMaterial[key], bytes * 8);
}

// Collects the enabled state of the four key fields, the four default key buttons and the
// passphrase button, in that order. Comparing the whole vector with one of the two constants below
// also catches a state where only some of the controls have switched.
std::vector<bool> WepControlsEnabled(HWND dlg)
{
    std::vector<bool> enabled;
    for (int id : Editor::kKeyFields) {
        enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE);
    }
    for (int id : Editor::kDefaultKeyButtons) {
        enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE);
    }
    enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, Editor::kPassphraseButton)) != FALSE);
    return enabled;
}

// Nine is 4 key fields + 4 default key buttons + 1 passphrase button. A control added to
// WepControlsEnabled changes the vector's length, and both constants must then grow with it.
const std::vector<bool> kAllNine(9, true);
const std::vector<bool> kNoneOfNine(9, false);

// Adds the choice of the adapter's channels to the shared fixture. A test that cares about the
// channel list calls OfferChannels before it opens the dialog, since the query is made while the
// dialog starts.
class ProfileEditorTest : public ProfileDialogTest
{
protected:
    // Loads a scenario whose adapter offers these channels, in this order.
    void OfferChannels(const std::string& channels)
    {
        // The argument goes into the JSON unchanged, so it has to be a complete array: "[1, 6,
        // 11]" gives {"adapter": {"channels": [1, 6, 11]}}.
        const std::string scenario = R"({"adapter": {"channels": )" + channels + "}}";
        char error[256] = {};
        // A failed ASSERT returns from this helper only. The calling test is marked as failed but
        // carries on with whatever scenario was loaded before.
        ASSERT_EQ(qalSimLoadScenarioText(scenario.c_str(), error, sizeof error), eQALAPI_STATUS_SUCCESS)
            << error;
    }
};

// Walks through two refusals and one acceptance in a single session. Each refused OK leaves the
// dialog open, so the next step builds on what was already entered, and the last click is the one
// that ends RunModal with IDOK.
TEST_F(ProfileEditorTest, ANewProfileTypedByHandAsksForTheNameAndTheMode)
{
    Editor editor(m_adapter, CProfile(), nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           EXPECT_TRUE(Enabled(dlg, Editor::kNameField));
                           EXPECT_EQ(Text(dlg, Editor::kNameField), "");
                           EXPECT_FALSE(Enabled(dlg, Editor::kAccessPointList));
                           EXPECT_TRUE(Enabled(dlg, Editor::kModeList));
                           EXPECT_EQ(Selection(dlg, Editor::kModeList), CB_ERR) << "the user has to choose";
                           // The expected entries are loaded by number from the same resources as
                           // the dialog's, so a change of wording doesn't break the test; the
                           // order of the three is what it fixes.
                           EXPECT_EQ(Entries(dlg, Editor::kModeList),
                                     (std::vector<std::string>{LoadMessageText(3005), LoadMessageText(3006),
                                                               LoadMessageText(3007)}));
                           EXPECT_FALSE(Enabled(dlg, Editor::kChannelList));
                           EXPECT_TRUE(Enabled(dlg, Editor::kAuthList));
                           EXPECT_EQ(Selection(dlg, Editor::kAuthList), 0);
                           EXPECT_EQ(Selection(dlg, Editor::kWepList), 0);
                           EXPECT_EQ(WepControlsEnabled(dlg), kNoneOfNine);
                           EXPECT_TRUE(Shows(dlg, Editor::kPassphraseButton))
                               << "the resource library offers the passphrase";

                           Click(dlg, IDOK);
                           // The mode is unset as well at this point, yet one message comes: the
                           // name is checked first, and OK stops at the first fault.
                           EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2001)});
                           EXPECT_TRUE(FocusedWithTextSelected(dlg, Editor::kNameField));

                           Type(dlg, Editor::kNameField, "Office");
                           Click(dlg, IDOK);
                           EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2009)});
                           // A drop-down list has no text to select, so only the focus is compared
                           // here, unlike for the name field.
                           EXPECT_EQ(GetFocus(), Item(dlg, Editor::kModeList));

                           Pick(dlg, Editor::kModeList, 0);
                           Click(dlg, IDOK);
                       }),
              IDOK);
    // The earlier messages were taken as they appeared, so anything found here would have come
    // from the accepted OK.
    EXPECT_TRUE(TakeMessages().empty());
    const CProfile& profile = editor.GetProfile();
    EXPECT_EQ(profile.Name(), "Office");
    // The name typed once has to end up in two places, the profile's own name and the network name
    // in the record.
    EXPECT_STREQ(profile.data().Ssid, "Office");
    EXPECT_EQ(Copy(profile.data().NetworkMode), 0);
    EXPECT_EQ(Copy(profile.data().WepMode), 0);
    EXPECT_EQ(Copy(profile.data().AuthMode), 0);
    EXPECT_TRUE(profile.HasAnyBssid());
}

// Covers the two faults of a name that is not empty. The limit is 32, so 33 characters is the
// shortest name that breaks it, and that message carries the limit as its argument.
TEST_F(ProfileEditorTest, TheNameMustBeShortAndPlain)
{
    const struct
    {
        const char* name;
        std::string text;
        Shown message;
    } cases[] = {
        {"33 characters", std::string(33, 'n'), {FormatText(LoadMessageText(2002), {32}), true}},
        {"a character above 0x7F", "Caf\xC3\xA9", Message(2003)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor(m_adapter, CProfile(), nullptr);
        RunModal(editor, [&] {
            HWND dlg = editor.m_hWnd;
            // The mode is chosen first so that the name is the only thing left for OK to refuse.
            Pick(dlg, Editor::kModeList, 1);
            SetDlgItemText(dlg, Editor::kNameField, c.text.c_str()); // pasted past the field's limit
            Click(dlg, IDOK);
            EXPECT_EQ(TakeMessages(), std::vector<Shown>{c.message});
            EXPECT_TRUE(FocusedWithTextSelected(dlg, Editor::kNameField));
            EXPECT_TRUE(editor.IsWindow()) << "the dialog stays open";
            // OK was refused, so the modal loop is still running; without this call RunModal would
            // not return.
            editor.EndDialog(IDCANCEL);
        });
    }
}

// Opens the editor from a scan result. Position 0 in the access point list stands for any access
// point, and the real ones follow from strongest to weakest, so position 2 is the weaker of the
// two.
TEST_F(ProfileEditorTest, AScannedNetworkOffersItsAccessPointsWithTheirSignal)
{
    // The weaker access point is given first, so the order expected below can't come from the
    // order of input. A signal of 57 shows as 50% and one of 113 as 100%. The last number before
    // the flags is the channel: 6 for the weaker, 1 for the stronger.
    const CSsid network = MakeNetwork(
        {{{0x00, 0x40, 0x96, 0xa1, 0x00, 0x02}, 57, 6},
         {{0x00, 0x40, 0x96, 0xa1, 0x00, 0x01}, 113, 1, BSS_CAPABILITY_ESS | BSS_CAPABILITY_PRIVACY}});
    // Channel 6 has to be among these, or picking the weaker access point would find no entry to
    // select in the channel list.
    OfferChannels("[1, 6, 11]");
    Editor editor(m_adapter, network, nullptr);
    ASSERT_EQ(
        RunModal(editor,
                 [&] {
                     HWND dlg = editor.m_hWnd;
                     EXPECT_EQ(Text(dlg, Editor::kNameField), "Office");
                     EXPECT_EQ(Entries(dlg, Editor::kAccessPointList),
                               (std::vector<std::string>{LoadMessageText(3004), "00-40-96-a1-00-01 (100%)",
                                                         "00-40-96-a1-00-02 (50%)"}));
                     EXPECT_EQ(Selection(dlg, Editor::kAccessPointList), 0);
                     EXPECT_TRUE(Enabled(dlg, Editor::kAccessPointList));
                     EXPECT_FALSE(Enabled(dlg, Editor::kModeList));
                     EXPECT_EQ(Selection(dlg, Editor::kModeList), 0) << "the strongest is infrastructure";
                     EXPECT_FALSE(Enabled(dlg, Editor::kChannelList));
                     EXPECT_EQ(Selection(dlg, Editor::kChannelList), CB_ERR);
                     EXPECT_EQ(Selection(dlg, Editor::kWepList), 1) << "the strongest uses WEP";
                     EXPECT_EQ(WepControlsEnabled(dlg), kAllNine);

                     // The weaker, open access point: its channel, WEP off in the list.
                     Pick(dlg, Editor::kAccessPointList, 2);
                     EXPECT_EQ(Text(dlg, Editor::kChannelList), "6");
                     EXPECT_EQ(Selection(dlg, Editor::kWepList), 0);
                     // In Win32 a selection set from code sends no CBN_SELCHANGE, so the list can
                     // say "off" while the key controls stay enabled. The saved result follows the
                     // list: OK below passes with empty key fields and stores WEP mode 0.
                     EXPECT_EQ(WepControlsEnabled(dlg), kAllNine) << "only the list's selection moved";
                     // Any access point: the strongest one's security, no channel.
                     Pick(dlg, Editor::kAccessPointList, 0);
                     EXPECT_EQ(Selection(dlg, Editor::kChannelList), CB_ERR);
                     EXPECT_EQ(Selection(dlg, Editor::kWepList), 1);

                     Pick(dlg, Editor::kAccessPointList, 2);
                     Click(dlg, IDOK);
                 }),
        IDOK);
    const CProfile& profile = editor.GetProfile();
    EXPECT_EQ(MacToText(profile.data().Bssid), "00-40-96-a1-00-02");
    EXPECT_EQ(Copy(profile.data().WepMode), 0);
    EXPECT_EQ(profile.securityClass(), 0);
    EXPECT_EQ(profile.Name(), "Office");
}

// Without a scanned network the list holds the profile's own access point and nothing else.
// Position 0 is then a real address and not "any", so OK must not turn it into "any"; the check
// after the dialog guards that.
TEST_F(ProfileEditorTest, AProfileWithAFixedAccessPointShowsItAloneAndKeepsIt)
{
    CProfile fixed = AdapterProfile("Office", 0);
    const std::uint8_t bssid[6] = {0x00, 0x40, 0x96, 0xa1, 0x00, 0x02};
    std::memcpy(fixed.data().Bssid, bssid, 6);
    Editor editor(m_adapter, fixed, nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           EXPECT_EQ(Entries(dlg, Editor::kAccessPointList),
                                     std::vector<std::string>{"00-40-96-a1-00-02"});
                           EXPECT_EQ(Selection(dlg, Editor::kAccessPointList), 0);
                           EXPECT_FALSE(Enabled(dlg, Editor::kAccessPointList));
                           EXPECT_FALSE(Enabled(dlg, Editor::kNameField)) << "an existing name stays";
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(MacToText(editor.GetProfile().data().Bssid), "00-40-96-a1-00-02");
}

// Uses the constructor that takes both a profile and its network: the network fills the access
// point list, while the profile decides what is selected in it and supplies authentication, WEP
// mode and keys.
TEST_F(ProfileEditorTest, AProfileOpenedWithItsNetworkChoosesItsAccessPointAndAuthentication)
{
    CProfile profile = AdapterProfile("Office", 1, {true, false, false, false}, 0);
    profile.data().AuthMode = 1;
    const std::uint8_t bssid[6] = {0x00, 0x40, 0x96, 0xa1, 0x00, 0x02};
    std::memcpy(profile.data().Bssid, bssid, 6);
    const CSsid network = MakeNetwork(
        {{{0x00, 0x40, 0x96, 0xa1, 0x00, 0x01}, 90, 1, BSS_CAPABILITY_ESS | BSS_CAPABILITY_PRIVACY},
         {{0x00, 0x40, 0x96, 0xa1, 0x00, 0x02}, 40, 6, BSS_CAPABILITY_ESS | BSS_CAPABILITY_PRIVACY}});
    Editor editor(m_adapter, profile, network, nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           // Three entries are "any" plus the two access points. Sorted by signal,
                           // 90 comes at position 1 and 40 at position 2, and the weaker one is
                           // selected because its address is the one stored in the profile.
                           EXPECT_EQ(Entries(dlg, Editor::kAccessPointList).size(), 3u);
                           EXPECT_EQ(Selection(dlg, Editor::kAccessPointList), 2) << "the profile's own";
                           EXPECT_EQ(Selection(dlg, Editor::kAuthList), 1);
                           EXPECT_EQ(Selection(dlg, Editor::kWepList), 1);
                           EXPECT_EQ(Text(dlg, Editor::kKeyFields[0]), kMask);
                           EXPECT_TRUE(Checked(dlg, Editor::kDefaultKeyButtons[0]));
                           // Going back to "any" has to clear the stored address and nothing more:
                           // authentication 1 and WEP mode 1 are expected to survive the change.
                           Pick(dlg, Editor::kAccessPointList, 0);
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_TRUE(editor.GetProfile().HasAnyBssid());
    EXPECT_EQ(Copy(editor.GetProfile().data().AuthMode), 1);
    EXPECT_EQ(Copy(editor.GetProfile().data().WepMode), 1);
}

TEST_F(ProfileEditorTest, ANetworkWithoutANameOpensLikeANewProfile)
{
    // The nullopt at the end is the name, so this network was seen without one. The editor then
    // has to ask for a name and offers no choice of access point, although one is known.
    const CSsid hidden =
        MakeNetwork({{{0x00, 0x40, 0x96, 0xa1, 0x00, 0x04}, 30, 6, BSS_CAPABILITY_ESS, false, std::nullopt}});
    Editor editor(m_adapter, hidden, nullptr);
    RunModal(editor, [&] {
        HWND dlg = editor.m_hWnd;
        EXPECT_TRUE(Enabled(dlg, Editor::kNameField));
        EXPECT_EQ(Text(dlg, Editor::kNameField), "");
        EXPECT_FALSE(Enabled(dlg, Editor::kAccessPointList));
        Click(dlg, IDOK);
        EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2001)});
        editor.EndDialog(IDCANCEL);
    });
}

// The network sets the privacy flag, so the WEP list starts at "on", but its security is of
// another kind and the key controls stay disabled. The user gets out of this state through the WEP
// list.
TEST_F(ProfileEditorTest, ANetworkWithOtherSecurityNeedsWepSwitchedOffOrAKey)
{
    const CSsid wpa = MakeNetwork({{{0x00, 0x1c, 0xf0, 0x65, 0x43, 0x21},
                                    60,
                                    9,
                                    BSS_CAPABILITY_ESS | BSS_CAPABILITY_PRIVACY,
                                    true,
                                    "Upstairs"}});
    Editor editor(m_adapter, wpa, nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           EXPECT_EQ(Selection(dlg, Editor::kWepList), 1);
                           EXPECT_EQ(WepControlsEnabled(dlg), kNoneOfNine);
                           // OK goes by the list and not by the disabled controls: WEP is on and
                           // there is no key, so it refuses with 2010, the same message as for
                           // four empty fields.
                           Click(dlg, IDOK);
                           EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2010)});
                           Pick(dlg, Editor::kWepList, 0);
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(Copy(editor.GetProfile().data().WepMode), 0);
    EXPECT_EQ(editor.GetProfile().securityClass(), 0);
}

// Separates three things that are easy to mix up: an entry's position, its text and the channel
// number kept as its item data. The channel that is saved comes from the last of these.
TEST_F(ProfileEditorTest, TheChannelListComesFromTheAdapterInNumberOrder)
{
    // Out of order on purpose, and with a 0, which is shown as text 3078 instead of a number.
    // Sorted, the numbers are 0, 1, 3, 11.
    OfferChannels("[11, 0, 3, 1]");
    CProfile adHoc = AdapterProfile("Cell", 0);
    // Mode 2 is the one in which the channel list is enabled; in modes 0 and 1 it is not.
    adHoc.data().NetworkMode = 2;
    adHoc.data().Channel = 3;
    Editor editor(m_adapter, adHoc, nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           EXPECT_EQ(Entries(dlg, Editor::kChannelList),
                                     (std::vector<std::string>{LoadMessageText(3078), "1", "3", "11"}));
                           std::vector<std::uintptr_t> data;
                           for (int i = 0; i < 4; ++i) {
                               data.push_back(static_cast<std::uintptr_t>(
                                   SendDlgItemMessage(dlg, Editor::kChannelList, CB_GETITEMDATA, i, 0)));
                           }
                           EXPECT_EQ(data, (std::vector<std::uintptr_t>{0, 1, 3, 11}));
                           EXPECT_TRUE(Enabled(dlg, Editor::kChannelList));
                           EXPECT_EQ(Text(dlg, Editor::kChannelList), "3");
                           // Position 3 is channel 11. Saving the position by mistake would give
                           // 3, which is also the channel the profile started with, and the check
                           // for 11 tells the two apart.
                           Pick(dlg, Editor::kChannelList, 3);
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(Copy(editor.GetProfile().data().Channel), 11u);
    EXPECT_EQ(Copy(editor.GetProfile().data().NetworkMode), 2);
}

// Reaches the same refusal by two routes: a stored channel that the adapter doesn't offer, and a
// new profile where none was chosen. In both, OK gives 2011 and waits for a choice from the list.
TEST_F(ProfileEditorTest, AnAdHocCellOnItsOwnChannelNeedsAChannel)
{
    CProfile outside = AdapterProfile("Cell", 0);
    outside.data().NetworkMode = 2;
    outside.data().Channel = 14; // not among the adapter's channels
    // Set to something other than 0 so that the later check means something: after the accepted
    // edit the field has to read 0.
    outside.data().Opaque307 = 0xABCD;
    Editor editor(m_adapter, outside, nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           EXPECT_EQ(Selection(dlg, Editor::kChannelList), CB_ERR);
                           Click(dlg, IDOK);
                           EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2011)});
                           EXPECT_EQ(GetFocus(), Item(dlg, Editor::kChannelList));
                           // In this list position 0 is channel 1, so the saved number is one more
                           // than the position. The same holds further down, where position 5
                           // saves channel 6.
                           Pick(dlg, Editor::kChannelList, 0);
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(Copy(editor.GetProfile().data().Channel), 1u);
    EXPECT_EQ(Copy(editor.GetProfile().data().Opaque307), 0u);

    // A new profile: the third mode opens the channel list.
    Editor typed(m_adapter, CProfile(), nullptr);
    ASSERT_EQ(RunModal(typed,
                       [&] {
                           HWND dlg = typed.m_hWnd;
                           Type(dlg, Editor::kNameField, "Cell");
                           Pick(dlg, Editor::kModeList, 2);
                           EXPECT_TRUE(Enabled(dlg, Editor::kChannelList));
                           // Moving to mode 1 and back checks that the channel list is disabled
                           // again as well as enabled, and that returning to mode 2 still leaves
                           // the user to pick a channel.
                           Pick(dlg, Editor::kModeList, 1);
                           EXPECT_FALSE(Enabled(dlg, Editor::kChannelList));
                           Pick(dlg, Editor::kModeList, 2);
                           Click(dlg, IDOK);
                           EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2011)});
                           Pick(dlg, Editor::kChannelList, 5);
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(Copy(typed.GetProfile().data().NetworkMode), 2);
    EXPECT_EQ(Copy(typed.GetProfile().data().Channel), 6u);
}

// The channel list is read with two calls, one to learn the size and one to fetch the data. The
// expected answer to the first is the "buffer too small" status, so plain success there is an
// error too and is raised with the status it came with.
TEST_F(ProfileEditorTest, AFailingChannelQueryComesOutOfTheDialog)
{
    const struct
    {
        const char* name;
        std::vector<std::int32_t> statuses;
        // In each case this is the last status of the script, the one at which the sequence stops.
        // The third case gives the size query its normal answer first, so that the failure falls
        // on the second call.
        std::int32_t raised;
    } cases[] = {
        {"the size query answers success", {eQALAPI_STATUS_SUCCESS}, eQALAPI_STATUS_SUCCESS},
        {"the size query fails", {eQALAPI_STATUS_INVALID_PARM}, eQALAPI_STATUS_INVALID_PARM},
        {"the second query fails",
         {eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE, eQALAPI_STATUS_FAILURE},
         eQALAPI_STATUS_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(qalSimScriptStatuses("qalGetChannelListEx", c.statuses.data(),
                                       static_cast<std::uint32_t>(c.statuses.size())),
                  eQALAPI_STATUS_SUCCESS);
        // Constructed outside the try block: building the editor must not query the channels. The
        // exception is expected from DoModal.
        Editor editor(m_adapter, CProfile(), nullptr);
        try {
            // DoModal is called directly because there are no steps to run; the dialog is expected
            // to fail while it starts. The exception has to pass through the modal call to the
            // caller unchanged.
            editor.DoModal();
            ADD_FAILURE() << "the dialog ran";
        } catch (const vekutils::qalapi_error& e) {
            EXPECT_EQ(e.status(), c.raised);
        }
        EXPECT_EQ(editor.m_hWnd, nullptr) << "the dialog is gone";
        // Clears what is left of the script so that one case can't feed its statuses to the next.
        qalSimClearScripts();
    }
}

// The two lists depend on each other, but not evenly. Choosing authentication 1 switches WEP on,
// and switching WEP off puts authentication back to 0; choosing authentication 0 leaves WEP alone.
TEST_F(ProfileEditorTest, AuthenticationOneNeedsWepAndLeavesWithIt)
{
    Editor editor(m_adapter, CProfile(), nullptr);
    RunModal(editor, [&] {
        HWND dlg = editor.m_hWnd;
        // With the keyboard: the next authentication entry is the one that needs WEP.
        SetFocus(Item(dlg, Editor::kAuthList));
        // A new profile starts at authentication 0, so one press of Down reaches entry 1. Going
        // through the keyboard checks that the interlock also follows a change made without
        // opening the list.
        SendKeyInput(Item(dlg, Editor::kAuthList), VK_DOWN);
        EXPECT_EQ(Selection(dlg, Editor::kAuthList), 1);
        EXPECT_EQ(Selection(dlg, Editor::kWepList), 1) << "WEP comes on with it";
        EXPECT_EQ(WepControlsEnabled(dlg), kAllNine);

        Pick(dlg, Editor::kWepList, 0);
        EXPECT_EQ(Selection(dlg, Editor::kAuthList), 0) << "and goes back when WEP goes";
        EXPECT_EQ(WepControlsEnabled(dlg), kNoneOfNine);

        Pick(dlg, Editor::kWepList, 1);
        EXPECT_EQ(WepControlsEnabled(dlg), kAllNine);
        // WEP is already on here, so this pair of picks isolates the way back: if authentication 0
        // also switched WEP off, the check below would find 0.
        Pick(dlg, Editor::kAuthList, 1);
        Pick(dlg, Editor::kAuthList, 0);
        EXPECT_EQ(Selection(dlg, Editor::kWepList), 1) << "authentication 0 leaves WEP as it is";
        editor.EndDialog(IDCANCEL);
    });
}

// The adapter tells which keys exist but not their values, so the editor shows a mask for each
// one. Saved untouched, a mask must mean "keep", and an emptied field must mean "remove".
TEST_F(ProfileEditorTest, KeysTheAdapterHoldsAreShownMaskedAndKeptUntilChanged)
{
    QALAPI_PROFILE record;
    std::strcpy(record.Ssid, "Office");
    std::strcpy(record.ProfileName, "Office");
    record.NetworkMode = 0;
    // The WEP list knows only off and on, while the stored mode is finer. With no new key typed
    // there is nothing to derive a mode from, so the 3 has to come through the edit as it is.
    record.WepMode = 3;
    record.KeyUpdate.KeyPresent[0] = 1;
    record.KeyUpdate.KeyPresent[2] = 1;
    record.KeyUpdate.DefaultKeyIndex = 2;
    record.KeyUpdate.KeyAction[2] = 1; // as the adapter reported it
    Editor editor(m_adapter, CProfile::FromData(record), nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           EXPECT_EQ(Text(dlg, Editor::kKeyFields[0]), kMask);
                           EXPECT_EQ(Text(dlg, Editor::kKeyFields[1]), "");
                           EXPECT_EQ(Text(dlg, Editor::kKeyFields[2]), kMask);
                           EXPECT_EQ(Text(dlg, Editor::kKeyFields[3]), "");
                           EXPECT_TRUE(Checked(dlg, Editor::kDefaultKeyButtons[2]));
                           Click(dlg, IDOK);
                       }),
              IDOK);
    const CProfile& kept = editor.GetProfile();
    EXPECT_EQ(Copy(kept.data().WepMode), 3) << "masked keys keep the stored mode";
    // Slot by slot: key 1 is masked and keeps action 0, keys 2 and 4 are empty and get 2, and key
    // 3 is masked and keeps the 1 it was reported with. The editor doesn't reset the action of a
    // masked key.
    EXPECT_EQ(Actions(kept), (std::array<std::uint32_t, 4>{0, 2, 1, 2}));
    EXPECT_EQ(Present(kept), (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(kept.pendingKeys().SetDefaultKey, 1);
    EXPECT_EQ(Copy(kept.pendingKeys().NewDefaultKeyIndex), 2u);

    // Clearing a masked field removes that key.
    Editor cleared(m_adapter, CProfile::FromData(record), nullptr);
    ASSERT_EQ(RunModal(cleared,
                       [&] {
                           HWND dlg = cleared.m_hWnd;
                           // Key 1 is emptied and not key 3, because key 3 is the default: a
                           // default without a key would be refused with message 2016.
                           Type(dlg, Editor::kKeyFields[0], "");
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(Copy(cleared.GetProfile().pendingKeys().KeyAction[0]), 2u);
    EXPECT_EQ(cleared.GetProfile().pendingKeys().KeyPresent[0], 0);
}

// Passes one profile through three edits. A typed key is masked from the second edit on, so its
// bytes have to travel inside the profile until they are written; after that the same mask means a
// key held by the adapter.
TEST_F(ProfileEditorTest, AKeyTypedInOneEditStaysPendingThroughTheNextUntilItIsWritten)
{
    CProfile profile = AdapterProfile("Office", 1, {true, false, false, false}, 0);
    Editor first(m_adapter, profile, nullptr);
    ASSERT_EQ(RunModal(first,
                       [&] {
                           HWND dlg = first.m_hWnd;
                           Type(dlg, Editor::kKeyFields[1], "0a1B2c3D4e");
                           Click(dlg, IDOK);
                       }),
              IDOK);
    // The edited profile is taken over whole, because the typed key exists nowhere else. Opening
    // the next editor with the older copy would lose it.
    profile = first.GetProfile();
    EXPECT_EQ(Copy(profile.pendingKeys().KeyAction[1]), 1u);

    Editor second(m_adapter, profile, nullptr);
    ASSERT_EQ(RunModal(second,
                       [&] {
                           HWND dlg = second.m_hWnd;
                           EXPECT_EQ(Text(dlg, Editor::kKeyFields[1]), kMask)
                               << "the typed key is not shown again";
                           Click(dlg, IDOK);
                       }),
              IDOK);
    profile = second.GetProfile();
    // The mask over key 2 stands for a key that is still waiting, so its action stays 1 and
    // doesn't fall back to 0. Its five bytes are checked next, because an action of 1 is useless
    // without them.
    EXPECT_EQ(Actions(profile), (std::array<std::uint32_t, 4>{0, 1, 2, 2})) << "keys 3 and 4 stay empty";
    EXPECT_EQ(Material(profile, 1, 5), "0a1b2c3d4e");

    // Written: a third edit that leaves the keys masked asks the adapter to keep them.
    profile.ToData();
    profile.ConfirmWritten();
    Editor third(m_adapter, profile, nullptr);
    ASSERT_EQ(RunModal(third, [&] { Click(third.m_hWnd, IDOK); }), IDOK);
    EXPECT_EQ(Actions(third.GetProfile()), (std::array<std::uint32_t, 4>{0, 0, 2, 2}));
}

// One set of key fields that OK has to refuse, with the message it gives and the control it points
// at. The name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
struct KeyCheckCase
{
    const char* name;
    std::int32_t storedWepMode; // the profile's, with key 1 held by the adapter when not 0
    std::array<std::string, 4> keys;
    int defaultKey; // -1: no button ticked
    UINT message;
    // A control number: 1031, 1034, 1037 and 1040 are the fields of keys 1 to 4, and 1032 is the
    // default button of key 1.
    int focus;
    // When false, the selection isn't checked at all; it doesn't claim that the text is
    // unselected.
    bool textSelected;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base next to the one inherited here.
class ProfileEditorKeyCheckTest : public ProfileEditorTest, public ::testing::WithParamInterface<KeyCheckCase>
{};

TEST_P(ProfileEditorKeyCheckTest, OkTellsWhatIsWrongAndPointsAtTheField)
{
    const KeyCheckCase& c = GetParam();
    CProfile profile = c.storedWepMode != 0
                           ? AdapterProfile("Office", c.storedWepMode, {true, false, false, false})
                           : AdapterProfile("Office", 0);
    Editor editor(m_adapter, profile, nullptr);
    RunModal(editor, [&] {
        HWND dlg = editor.m_hWnd;
        // WEP has to be on before OK, since the key checks expected here belong to that setting;
        // the cases without a stored mode start with it off.
        Pick(dlg, Editor::kWepList, 1);
        for (std::size_t k = 0; k < 4; ++k) {
            SetDlgItemText(dlg, Editor::kKeyFields[k], c.keys[k].c_str());
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // CheckDlgButton changes one button and leaves the others of the group alone, so each
            // of the four is set explicitly. With a default of -1 none matches, and the group ends
            // up with no choice.
            CheckDlgButton(dlg, Editor::kDefaultKeyButtons[k],
                           static_cast<int>(k) == c.defaultKey ? BST_CHECKED : BST_UNCHECKED);
        }
        Click(dlg, IDOK);
        // The length message says what the lengths are; no message ever shows the key.
        const Shown expected = c.message == 2005
                                   ? Shown{FormatText(LoadMessageText(2005),
                                                      {static_cast<int>(c.keys[0].size()), 5, 13, 10, 26}),
                                           true}
                                   : Message(c.message);
        EXPECT_EQ(TakeMessages(), std::vector<Shown>{expected});
        EXPECT_EQ(GetFocus(), Item(dlg, c.focus));
        if (c.textSelected) {
            EXPECT_TRUE(FocusedWithTextSelected(dlg, c.focus));
        }
        EXPECT_TRUE(editor.IsWindow()) << "the dialog stays open";
        editor.EndDialog(IDCANCEL);
    });
}

// The first three cases are faults within one key, and each expects field 1040 with its text
// selected. The others compare the keys with each other: no key points at field 1, no default at
// the first button, and an empty default at index 2 at field 3, number 1037. Of two sizes, 5 and
// 13 bytes, the second key is the one at fault. In the last case the stored mode 2 gives the
// masked key its size of 13 bytes, which "abcde" doesn't match.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileEditorKeyCheckTest,
    ::testing::Values(
        // One key at a time: the field read last keeps the focus, whichever key is wrong.
        KeyCheckCase{"FiveCharactersWithOneAbove7F", 0, {"abc\xC3\xA9", "", "", ""}, 0, 2013, 1040, true},
        KeyCheckCase{"TenCharactersThatAreNotAllHex", 0, {"", "012345678g", "", ""}, 1, 2014, 1040, true},
        KeyCheckCase{"AWrongLength", 0, {"abcdef", "", "", ""}, 0, 2005, 1040, true},
        // The four keys together.
        KeyCheckCase{"NoKeyAtAll", 0, {"", "", "", ""}, 0, 2010, 1031, false},
        KeyCheckCase{"NoDefaultKey", 0, {"0123456789", "", "", ""}, -1, 2015, 1032, false},
        KeyCheckCase{"AnEmptyDefaultKey", 0, {"0123456789", "", "", ""}, 2, 2016, 1037, false},
        KeyCheckCase{
            "TwoSizes", 0, {"0123456789", "0123456789abcdef0123456789", "", ""}, 0, 2017, 1034, false},
        KeyCheckCase{
            "ATypedKeyOfAnotherSizeThanTheMaskedOnes", 2, {kMask, "abcde", "", ""}, 0, 2017, 1034, false}),
    [](const ::testing::TestParamInfo<KeyCheckCase>& info) { return std::string(info.param.name); });

// The size of the typed key decides the mode that is saved: 10 digits or 5 characters give mode 1,
// 26 digits or 13 characters give mode 2.
TEST_F(ProfileEditorTest, TypedKeysSetTheModeAndGoToTheAdapterAsBytes)
{
    // The profile's key 2 is held by the adapter; emptying its field removes it.
    const struct
    {
        const char* name;
        // The first three cases start from mode 3 or 4, so that the expected 1 or 2 has to come
        // from the typed key and can't be left over from the profile.
        std::int32_t storedWepMode;
        std::array<std::string, 4> keys;
        std::int32_t wepMode;
        // In hexadecimal, two digits a byte. Characters go over as their codes, so "Kiv!5" becomes
        // 4b 69 76 21 35, while typed digits are read as the bytes themselves.
        std::string key1Bytes;
    } cases[] = {
        {"ten hexadecimal digits", 4, {"0123456789", "", "", ""}, 1, "0123456789"},
        {"five characters", 4, {"Kiv!5", "", "", ""}, 1, "4b69762135"},
        {"twenty-six digits in both cases",
         3,
         {"0123456789ABCDEFabcdef0123", "", "", ""},
         2,
         "0123456789abcdefabcdef0123"},
        {"thirteen characters beside a masked key of that size",
         2,
         {"thirteen-char", kMask, "", ""},
         2,
         "746869727465656e2d63686172"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProfile profile = AdapterProfile("Office", c.storedWepMode, {false, true, false, false});
        Editor editor(m_adapter, profile, nullptr);
        ASSERT_EQ(RunModal(editor,
                           [&] {
                               HWND dlg = editor.m_hWnd;
                               for (std::size_t k = 0; k < 4; ++k) {
                                   // In the last case the mask is typed over the mask. Text equal
                                   // to the mask still counts as the held key, and the 13 typed
                                   // characters agree with its size, so OK accepts the two
                                   // together.
                                   Type(dlg, Editor::kKeyFields[k], c.keys[k]);
                               }
                               // Key 1 is the one slot filled in each case, so it has to be the
                               // default; a default on an empty slot would be refused.
                               Click(dlg, Editor::kDefaultKeyButtons[0]);
                               Click(dlg, IDOK);
                           }),
                  IDOK);
        const CProfile& saved = editor.GetProfile();
        EXPECT_EQ(Copy(saved.data().WepMode), c.wepMode);
        EXPECT_EQ(saved.securityClass(), 1);
        EXPECT_EQ(Material(saved, 0, static_cast<int>(c.key1Bytes.size() / 2)), c.key1Bytes);
        EXPECT_EQ(Copy(saved.pendingKeys().NewDefaultKeyIndex), 0u);
        EXPECT_TRUE(TakeMessages().empty());
    }
}

// WEP off is saved as mode 0, but the two stored keys aren't removed: their flags stay at 1.
// Disabled key fields therefore must not be treated like emptied ones.
TEST_F(ProfileEditorTest, SwitchingWepOffKeepsTheKeysButSavesWepOff)
{
    CProfile profile = AdapterProfile("Office", 2, {true, true, false, false}, 1);
    Editor editor(m_adapter, profile, nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           Pick(dlg, Editor::kWepList, 0);
                           EXPECT_EQ(WepControlsEnabled(dlg), kNoneOfNine);
                           Click(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(Copy(editor.GetProfile().data().WepMode), 0);
    EXPECT_EQ(editor.GetProfile().securityClass(), 0);
    EXPECT_EQ(Present(editor.GetProfile()), (std::array<std::uint8_t, 4>{1, 1, 0, 0}));
}

// Follows generated keys from the passphrase dialog into the editor's fields and on into the saved
// profile, with a second visit in between that is cancelled and must leave the keys unchanged.
TEST_F(ProfileEditorTest, KeysGeneratedFromAPassphraseShowInHexadecimalAndPassTheChecks)
{
    Editor editor(m_adapter, CProfile(), nullptr);
    ASSERT_EQ(
        RunModal(editor,
                 [&] {
                     HWND dlg = editor.m_hWnd;
                     Pick(dlg, Editor::kModeList, 0);
                     Pick(dlg, Editor::kWepList, 1);
                     Type(dlg, Editor::kNameField, "Home"); // after the last exchange
                     // The steps for the inner dialog are set up before the click that opens it:
                     // that dialog is modal, so the click doesn't return until it has closed.
                     InNextDialog(dlg, [](HWND passphrase) {
                         Pick(passphrase, CPassphraseDlg::kSizeList, 1);
                         // The choice of key doesn't limit what is generated, for the four fields
                         // are filled either way. It picks the key shown in the inner dialog, and
                         // that key becomes the default: position 2 ticks the third button.
                         Pick(passphrase, CPassphraseDlg::kKeyList, 2);
                         Type(passphrase, CPassphraseDlg::kPassphraseField, "let me in");
                         Click(passphrase, IDOK);
                     });
                     Click(dlg, Editor::kPassphraseButton);
                     EXPECT_EQ(Text(dlg, Editor::kKeyFields[0]), "8deeb02401bbe30372362eb214")
                         << "the key others publish for this passphrase";
                     for (int id : Editor::kKeyFields) {
                         // Size entry 1 stands for 13-byte keys, so each field holds 26 digits.
                         // Being equal in size, the four pass the check that refuses mixed
                         // lengths.
                         EXPECT_EQ(Text(dlg, id).size(), 26u);
                     }
                     EXPECT_TRUE(Checked(dlg, Editor::kDefaultKeyButtons[2])) << "the key that was shown";
                     EXPECT_EQ(Text(dlg, Editor::kNameField), "Home") << "what was typed before stays";

                     // Opened again, the dialog shows the same passphrase and keys.
                     InNextDialog(dlg, [](HWND passphrase) {
                         EXPECT_EQ(Text(passphrase, CPassphraseDlg::kPassphraseField), "let me in");
                         EXPECT_EQ(Selection(passphrase, CPassphraseDlg::kSizeList), 1);
                         EXPECT_EQ(Selection(passphrase, CPassphraseDlg::kKeyList), 2);
                         // This is the third key, as chosen in the list, and so it differs from
                         // the first key checked above.
                         EXPECT_EQ(Text(passphrase, CPassphraseDlg::kKeyField), "58a7f2564186c60131dfbb6678");
                         Click(passphrase, IDCANCEL);
                     });
                     Click(dlg, Editor::kPassphraseButton);
                     Click(dlg, IDOK);
                 }),
        IDOK);
    EXPECT_TRUE(TakeMessages().empty());
    const CProfile& profile = editor.GetProfile();
    EXPECT_EQ(Copy(profile.data().WepMode), 2);
    EXPECT_EQ(Material(profile, 0, 13), "8deeb02401bbe30372362eb214");
    EXPECT_EQ(Copy(profile.pendingKeys().NewDefaultKeyIndex), 2u);
}

// The inner dialog gets the same changes in both cases and the editor is closed with OK in both,
// so the button of the inner dialog is the only difference. OK saves level 2, and Cancel leaves 5.
TEST_F(ProfileEditorTest, TheAdvancedLevelChangesOnlyWithOk)
{
    const struct
    {
        const char* name;
        int button;
        std::int32_t level;
    } cases[] = {{"OK", IDOK, 2}, {"Cancel", IDCANCEL, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor(m_adapter, AdapterProfile("Office", 0), nullptr);
        ASSERT_EQ(RunModal(editor,
                           [&] {
                               HWND dlg = editor.m_hWnd;
                               InNextDialog(dlg, [&](HWND advanced) {
                                   Click(advanced, CAdvancedDlg::kLevelFiveCheck);
                                   // TBM_SETPOS moves the slider without sending a scroll message,
                                   // so the new level has to be read from the position itself.
                                   // Position 25 is expected to give level 2.
                                   SendDlgItemMessage(advanced, CAdvancedDlg::kLevelSlider, TBM_SETPOS, TRUE,
                                                      25);
                                   Click(advanced, c.button);
                               });
                               Click(dlg, Editor::kAdvancedButton);
                               Click(dlg, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(Copy(editor.GetProfile().data().AdvancedLevel), c.level);
    }
}

// The key typed here is valid, and OK would have given its slot action 1. Comparing actions and
// flags with those of the original profile shows that nothing of it got through.
TEST_F(ProfileEditorTest, CancelLeavesTheProfileAsItWas)
{
    CProfile profile = AdapterProfile("Office", 1, {true, false, false, false});
    Editor editor(m_adapter, profile, nullptr);
    ASSERT_EQ(RunModal(editor,
                       [&] {
                           HWND dlg = editor.m_hWnd;
                           Type(dlg, Editor::kKeyFields[1], "0123456789");
                           Click(dlg, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(Actions(editor.GetProfile()), Actions(profile));
    EXPECT_EQ(Present(editor.GetProfile()), Present(profile));
}

// The option and the text for "any" are read when the editor is built, not when it is shown. The
// test therefore builds it under one library and opens it under another.
TEST_F(ProfileEditorTest, TheResourceLibraryDecidesWhetherThePassphraseIsOffered)
{
    // Built while a library that says "No" is current, shown with Kiv's own templates.
    std::optional<Editor> editor;
    {
        const ResourceModuleScope options("kiv_test_editor_options.so");
        editor.emplace(m_adapter, AdapterProfile("Office", 1, {true, false, false, false}), nullptr);
    }
    RunModal(*editor, [&] {
        HWND dlg = editor->m_hWnd;
        EXPECT_FALSE(Shows(dlg, Editor::kPassphraseButton));
        // The literal "Any" comes from the library that was current during construction. Finding
        // it here shows that the text was kept and not loaded again when the dialog opened.
        EXPECT_EQ(Entries(dlg, Editor::kAccessPointList), std::vector<std::string>{"Any"});
        EXPECT_TRUE(Enabled(dlg, Editor::kKeyFields[0])) << "the keys can still be typed";
        Click(dlg, IDCANCEL);
    });

    // Without the text that stands for any access point there is no editor.
    const ResourceModuleScope bare("kiv_test_editor_bare.so");
    bool refused = false;
    try {
        Editor missing(m_adapter, CProfile(), nullptr);
    } catch (CException* e) {
        refused = e->IsKindOf(RUNTIME_CLASS(CResourceException)) != FALSE;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

// Checks the name that accessibility tools get for each control. The fields and lists take theirs
// from the label beside them, colon included, while the buttons use their own text.
TEST_F(ProfileEditorTest, EveryFieldIsNamedForAScreenReader)
{
    Editor editor(m_adapter, CProfile(), nullptr);
    RunModal(editor, [&] {
        HWND dlg = editor.m_hWnd;
        // The names are literal English text, so a change of wording in the dialog template has to
        // be repeated here. For the default key buttons only the first and the last are listed.
        const std::vector<std::pair<int, std::string>> names = {
            {Editor::kNameField, "Network name:"},
            {Editor::kAccessPointList, "Access point:"},
            {Editor::kModeList, "Network mode:"},
            {Editor::kChannelList, "Channel:"},
            {Editor::kAuthList, "Authentication:"},
            {Editor::kWepList, "Encryption (WEP):"},
            {1031, "Key 1:"},
            {1034, "Key 2:"},
            {1037, "Key 3:"},
            {1040, "Key 4:"},
            {1032, "Key 1"},
            {1041, "Key 4"},
            {Editor::kPassphraseButton, "Passphrase..."},
            {Editor::kAdvancedButton, "Advanced..."},
            {IDOK, "OK"},
        };
        for (const auto& [id, name] : names) {
            // EXPECT lets the loop go on after a mismatch, so one run reports each wrong name
            // together with its control number.
            EXPECT_EQ(GetAccessibleName(Item(dlg, id)), name) << "control " << id;
        }
        editor.EndDialog(IDCANCEL);
    });
}

} // namespace
