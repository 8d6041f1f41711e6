// The main dialog with its two lists: a scan fills the network list, the adapter's profiles fill
// the profile list, the buttons of both follow the selection, and the commands on them open their
// dialogs and hand what the user confirmed to the profile list.

#include "DialogUser.h"
#include "kivdlg_test_fixture.h"

#include "app/MessageText.h"

#include "platform/ListViewApi.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kivdlg_test::MainDialogTest;
using namespace test_support::dialog_user;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

// "Lab" on two access points (WEP) and "Cafe" with WPA2, then the adapter's profiles.
const std::string kLabAndCafeAccessPoints = R"({"accessPoints": [
    {"bssid": "00:11:22:33:44:01", "ssid": "Lab", "channel": 6, "signal": 90, "security": "wep",
     "wepKey": "0123456789"},
    {"bssid": "00:11:22:33:44:02", "ssid": "Lab", "channel": 11, "signal": 30, "security": "wep",
     "wepKey": "0123456789"},
    {"bssid": "00:11:22:33:44:03", "ssid": "Cafe", "channel": 1, "signal": 60, "security": "wpa2"}],)";

// The two networks and a profile for "Lab".
const std::string kScenario =
    kLabAndCafeAccessPoints + R"( "profiles": [{"ssid": "Lab", "name": "Lab profile"}]})";

class ListTest : public MainDialogTest
{
protected:
    // This hides the base's openAndScan(scenario), so the call names the base class; a test that
    // wants another scenario must do the same.
    CKivDlg& openAndScan() { return MainDialogTest::openAndScan(kScenario); }
    // Makes the selection exactly the rows given; an empty list leaves none selected. The dialog
    // follows each change while the message is handled, so the buttons can be checked right after.
    // A row of -1, as rowNamed gives for a missing name, would select every row.
    void select(int id, std::initializer_list<int> selected) const
    {
        LVITEM item{};
        // With state left at 0 and index -1 the first message clears the selected bit of every
        // row; the mask keeps the focus and other states out of it.
        item.stateMask = LVIS_SELECTED;
        ::SendMessage(list(id), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        for (int row : selected) {
            item.state = LVIS_SELECTED;
            ::SendMessage(list(id), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&item));
        }
    }
};

TEST_F(ListTest, AScanFillsTheNetworkListOneRowPerNetwork)
{
    openAndScan();
    EXPECT_EQ(rows(CKivDlg::kNetworkList), 2) << "two access points of Lab make one row";
    EXPECT_NE(rowNamed(CKivDlg::kNetworkList, "Lab"), -1);
    EXPECT_NE(rowNamed(CKivDlg::kNetworkList, "Cafe"), -1);
    ASSERT_EQ(rows(CKivDlg::kProfileList), 1);
    // The row shows the profile's network, Lab, and not its own name, Lab profile.
    EXPECT_EQ(rowText(CKivDlg::kProfileList, 0), "Lab");
}

// The network list takes over the entries of a scan, except those that the profiles read after it:
// profiles match networks by their name.
TEST_F(ListTest, TheAccessPointsOfANetworkWithAProfileReachBothLists)
{
    // Here the profile is named as its network, where kScenario calls it Lab profile; the lookups
    // below use that one name for both lists.
    CKivDlg& dlg = MainDialogTest::openAndScan(kLabAndCafeAccessPoints +
                                               R"( "profiles": [{"ssid": "Lab", "name": "Lab"}]})");
    const auto bssids = [](const CSsid& network) {
        std::vector<std::string> texts;
        for (const CBssEntry& entry : network.entries()) {
            texts.push_back(entry.bssidText());
        }
        return texts;
    };
    const std::vector<std::string> lab = {"00-11-22-33-44-01", "00-11-22-33-44-02"};

    const CSsidItem* row = KivDlgTestAccess::networkList(dlg).FindItemByName("Lab");
    ASSERT_NE(row, nullptr);
    // Both entries must be in the row and in the profile: had one taken them from the other, one
    // of these lists would be empty.
    EXPECT_EQ(bssids(row->network()), lab);
    EXPECT_EQ(row->network().GetName(), "Lab");

    const auto profile = KivDlgTestAccess::profileStore(dlg).FindByName("Lab");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(bssids(profile->GetProfile().network()), lab);
    EXPECT_EQ(profile->GetSignalLevel(), row->GetSignalLevel());

    const CSsidItem* cafe = KivDlgTestAccess::networkList(dlg).FindItemByName("Cafe");
    ASSERT_NE(cafe, nullptr);
    EXPECT_EQ(bssids(cafe->network()), std::vector<std::string>{"00-11-22-33-44-03"});
}

TEST_F(ListTest, TheNetworkButtonsFollowTheSelection)
{
    openAndScan();
    const int lab = rowNamed(CKivDlg::kNetworkList, "Lab");
    const int cafe = rowNamed(CKivDlg::kNetworkList, "Cafe");
    struct Case
    {
        // The braces in cases initialise these members directly, which keeps their row arrays
        // alive as long as cases; a Case copied out of it does not extend that life.
        std::initializer_list<int> selected;
        bool profileForNetwork;
        bool properties;
    };
    // Properties works for any selection, while a profile can be made for one suitable network:
    // Lab together with Cafe turns that button off again.
    const Case cases[] = {
        {{}, false, false},
        {{lab}, true, true},
        {{cafe}, false, true}, // WPA2: no profile can be made for it
        {{lab, cafe}, false, true},
    };
    for (const Case& c : cases) {
        select(CKivDlg::kNetworkList, c.selected);
        EXPECT_EQ(enabled(CKivDlg::kProfileForNetworkButton), c.profileForNetwork) << c.selected.size();
        EXPECT_EQ(enabled(CKivDlg::kPropertiesButton), c.properties) << c.selected.size();
    }
}

TEST_F(ListTest, TheProfileButtonsFollowTheSelection)
{
    openAndScan();
    select(CKivDlg::kProfileList, {});
    EXPECT_TRUE(enabled(CKivDlg::kNewProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kDeleteProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kEditProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveUpButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveDownButton));

    // The only row is both the top and the bottom one: it can move nowhere.
    select(CKivDlg::kProfileList, {0});
    EXPECT_TRUE(enabled(CKivDlg::kNewProfileButton));
    EXPECT_TRUE(enabled(CKivDlg::kDeleteProfileButton));
    EXPECT_TRUE(enabled(CKivDlg::kEditProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveUpButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveDownButton));
}

// Three profiles, so that a row can be at the top, at the bottom or in between.
constexpr const char* kThreeProfiles = R"({"accessPoints": [],
  "profiles": [{"ssid": "One", "name": "One"}, {"ssid": "Two", "name": "Two"},
               {"ssid": "Three", "name": "Three"}]})";

TEST_F(ListTest, TheMoveButtonsFollowTheTopAndBottomRows)
{
    loadScenario(kThreeProfiles);
    open();
    // The profiles are in the list as soon as the dialog is open; neither a scan nor deliver() is
    // needed.
    ASSERT_EQ(rows(CKivDlg::kProfileList), 3);
    struct Case
    {
        std::initializer_list<int> selected;
        bool up;
        bool down;
    };
    // A selection moves as a whole: up is barred when it holds row 0, down when it holds row 2. So
    // {0, 1} can go down, {1, 2} up, and {0, 2}, holding both ends, nowhere.
    const Case cases[] = {
        {{0}, false, true},    {{1}, true, true},     {{2}, true, false},
        {{0, 1}, false, true}, {{1, 2}, true, false}, {{0, 2}, false, false},
    };
    for (const Case& c : cases) {
        select(CKivDlg::kProfileList, c.selected);
        const std::string rowsText = ::testing::PrintToString(std::vector<int>(c.selected));
        EXPECT_EQ(enabled(CKivDlg::kMoveUpButton), c.up) << rowsText;
        EXPECT_EQ(enabled(CKivDlg::kMoveDownButton), c.down) << rowsText;
        EXPECT_TRUE(enabled(CKivDlg::kDeleteProfileButton)) << rowsText;
        EXPECT_EQ(enabled(CKivDlg::kEditProfileButton), c.selected.size() == 1) << rowsText;
    }
}

// A change of the profile list waits for Apply, which writes it once.
TEST_F(ListTest, AChangedProfileListIsWrittenByApply)
{
    CKivDlg& dlg = openAndScan();
    ASSERT_FALSE(enabled(CKivDlg::kApplyButton));
    // Telling the store that it changed, with no row touched, tests the path to Apply on its own.
    Access::profileStore(dlg).NotifyChanged();
    EXPECT_TRUE(enabled(CKivDlg::kApplyButton));
    EXPECT_EQ(calls("qalSetProfiles"), 0u);

    dlg.SendMessage(WM_COMMAND, CKivDlg::kApplyButton, 0);
    EXPECT_EQ(calls("qalSetProfiles"), 1u);
    EXPECT_FALSE(enabled(CKivDlg::kApplyButton));
    dlg.SendMessage(WM_COMMAND, CKivDlg::kApplyButton, 0);
    EXPECT_EQ(calls("qalSetProfiles"), 1u) << "nothing changed since";
}

TEST_F(ListTest, WhileTheWirelessServiceManagesTheAdapterNoProfileButtonWorks)
{
    kivdlg_test::setWzcInstalled(true);
    CKivDlg& dlg = openAndScan();
    dlg.SendMessage(WM_NFY_WZC, 0, 1);
    // Both lists get a selection that would otherwise enable Delete, Edit and the button for a
    // network's profile, so it is the service that turns these off.
    select(CKivDlg::kProfileList, {0});
    select(CKivDlg::kNetworkList, {rowNamed(CKivDlg::kNetworkList, "Lab")});
    for (int id : {CKivDlg::kNewProfileButton, CKivDlg::kDeleteProfileButton, CKivDlg::kEditProfileButton,
                   CKivDlg::kMoveUpButton, CKivDlg::kMoveDownButton, CKivDlg::kProfileForNetworkButton}) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_FALSE(enabled(CKivDlg::kProfileList));
    EXPECT_TRUE(enabled(CKivDlg::kPropertiesButton));
}

// ---- The commands -------------------------------------------------------------------------------

// The two networks and a profile named as its network, for neither of them.
const std::string kLabAndCafe =
    kLabAndCafeAccessPoints + R"( "profiles": [{"ssid": "Zeta", "name": "Zeta"}]})";

// Controls of the dialogs the commands open.
constexpr int kEditorName = 1025;
constexpr int kEditorAccessPoint = 1026;
// Entry 0 is infrastructure and entry 1 ad hoc, the same numbers that NetworkMode holds.
constexpr int kEditorMode = 1027;
constexpr int kEditorWep = 1030;
constexpr int kEditorKey1 = 1031;
constexpr int kEditorDefaultKey1 = 1032;
constexpr int kPropertiesList = 1057;
constexpr int kNoticeText = 1070;

class CommandTest : public ListTest
{
protected:
    CKivDlg& openLabAndCafe()
    {
        loadScenario(kLabAndCafe);
        CKivDlg& dlg = open();
        // One simulated second ends the scan that open() starts, and deliver() brings its results
        // into the lists.
        qalSimAdvanceTime(1000);
        deliver();
        return dlg;
    }
    HWND main() const { return m_dialog->m_hWnd; }
    // A command that opens a modal dialog returns after that dialog has closed, so the step that
    // works the dialog must be queued before the call.
    void command(int id) { m_dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    // A double click on a list as the list reports it.
    void doubleClick(int id)
    {
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = list(id);
        activate.hdr.idFrom = static_cast<UINT_PTR>(id);
        activate.hdr.code = NM_DBLCLK;
        // No row is named, so the handler has to go by the selected row; the tests set that with
        // select().
        activate.iItem = -1;
        m_dialog->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&activate));
    }
    std::vector<std::string> profileNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < rows(CKivDlg::kProfileList); ++row) {
            names.push_back(rowText(CKivDlg::kProfileList, row));
        }
        return names;
    }
    // The adapter's profile names in its order.
    std::vector<std::string> adapterNames() const
    {
        std::vector<std::string> names;
        std::uint32_t count = 0;
        const std::uint32_t adapter = Access::adapter(*m_dialog);
        // The first call, without a buffer, is expected to refuse and to leave the number of
        // profiles in count; with any other status the list comes back empty.
        if (qalGetProfiles(adapter, nullptr, &count) != eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE) {
            return names;
        }
        // The count is in records, not bytes, for this call and for qalSetProfiles.
        std::vector<std::uint8_t> records(count * QAL_PROFILE_SIZE);
        EXPECT_EQ(qalGetProfiles(adapter, records.data(), &count), eQALAPI_STATUS_SUCCESS);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The name stands at the start of a record and ends at its first zero byte.
            names.emplace_back(reinterpret_cast<const char*>(records.data() + i * QAL_PROFILE_SIZE));
        }
        return names;
    }
    // In the editor for a new profile: an infrastructure network of that name without WEP.
    static void typeNewProfile(HWND editor, const std::string& name)
    {
        Type(editor, kEditorName, name);
        Pick(editor, kEditorMode, 0);
        Click(editor, IDOK);
    }

    DialogSteps m_steps;
};

TEST_F(CommandTest, ANewProfileComesFirstAndApplyWritesTheList)
{
    openLabAndCafe();
    m_steps.inNextDialog(main(), [](HWND editor) {
        EXPECT_TRUE(Enabled(editor, kEditorName)) << "a profile typed by hand gets its name typed";
        typeNewProfile(editor, "Home");
    });
    command(CKivDlg::kNewProfileButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Home", "Zeta"}));
    EXPECT_TRUE(enabled(CKivDlg::kApplyButton));
    EXPECT_EQ(adapterNames(), (std::vector<std::string>{"Zeta"})) << "nothing is written before Apply";

    command(CKivDlg::kApplyButton);
    EXPECT_EQ(adapterNames(), (std::vector<std::string>{"Home", "Zeta"}));

    // Cancelled, the editor changes nothing.
    m_steps.inNextDialog(main(), [](HWND editor) { Cancel(editor); });
    command(CKivDlg::kNewProfileButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Home", "Zeta"}));
    // Apply was just used and is off; it stays off, so a cancelled editor is no change.
    EXPECT_FALSE(enabled(CKivDlg::kApplyButton));
}

TEST_F(CommandTest, ANewProfileOfAKnownNameReplacesItOnlyWhenTheUserSaysYes)
{
    const struct
    {
        int answer;
        bool replaced;
    } cases[] = {{IDNO, false}, {IDCANCEL, false}, {IDYES, true}};
    for (const auto& c : cases) {
        close();
        openLabAndCafe();
        // Drops what earlier rounds recorded, so that the count below is this round's.
        MessageBoxSeam::takeCalls();
        // The question comes up while the step clicks OK, inside command(), so the answer has to
        // be ready by then.
        MessageBoxSeam::answerNext(c.answer);
        m_steps.inNextDialog(main(), [](HWND editor) {
            Type(editor, kEditorName, "Zeta");
            Pick(editor, kEditorMode, 1); // ad hoc, where the adapter's profile is infrastructure
            Click(editor, IDOK);
        });
        command(CKivDlg::kNewProfileButton);

        const std::vector<MessageBoxCall> asked = MessageBoxSeam::takeCalls();
        ASSERT_EQ(asked.size(), 1u) << c.answer;
        EXPECT_EQ(asked[0].text, LoadMessageText(3079));
        EXPECT_EQ(asked[0].type, static_cast<UINT>(MB_YESNO | MB_ICONHAND));
        EXPECT_EQ(profileNames(), (std::vector<std::string>{"Zeta"})) << "one row either way";
        const auto row = Access::profileStore(*m_dialog).FindByName("Zeta");
        ASSERT_NE(row, nullptr);
        // One row named Zeta remains in every case, so the mode tells the profiles apart: 1 is the
        // one typed, 0 the adapter's. IDYES alone replaces.
        EXPECT_EQ(static_cast<int>(row->GetProfile().data().NetworkMode), c.replaced ? 1 : 0) << c.answer;
        EXPECT_EQ(enabled(CKivDlg::kApplyButton), c.replaced) << c.answer;
    }
}

TEST_F(CommandTest, ANetworksProfileIsMadeInRangeFromTheEditorOpenedForIt)
{
    openLabAndCafe();
    select(CKivDlg::kNetworkList, {rowNamed(CKivDlg::kNetworkList, "Lab")});
    m_steps.inNextDialog(main(), [](HWND editor) {
        EXPECT_EQ(Text(editor, kEditorName), "Lab");
        // Any access point, then both of the network's, strongest first.
        EXPECT_EQ(Entries(editor, kEditorAccessPoint).size(), 3u);
        EXPECT_EQ(Selection(editor, kEditorWep), 1) << "the network uses WEP";
        Type(editor, kEditorKey1, "0123456789");
        Click(editor, kEditorDefaultKey1);
        Click(editor, IDOK);
    });
    command(CKivDlg::kProfileForNetworkButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Lab", "Zeta"}));
    const auto lab = Access::profileStore(*m_dialog).FindByName("Lab");
    ASSERT_NE(lab, nullptr);
    // No scan follows the editor, so the new row must learn from the network it was made for that
    // it is in range.
    EXPECT_TRUE(lab->m_inRange);
    EXPECT_EQ(static_cast<int>(lab->GetProfile().pendingKeys().KeyPresent[0]), 1);

    // Again for the same network: the editor opens for its profile, which OK replaces in place.
    m_steps.inNextDialog(main(), [](HWND editor) {
        // The mask has 20 stars for a key of 10 digits, so the stars do not count the digits.
        EXPECT_EQ(Text(editor, kEditorKey1), std::string(20, '*')) << "a key the profile holds shows masked";
        Click(editor, IDOK);
    });
    command(CKivDlg::kProfileForNetworkButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Lab", "Zeta"}));
}

TEST_F(CommandTest, ADoubleClickOnANetwork)
{
    const struct
    {
        const char* what;
        // Paired with Lab, which gets the editor in the third case, so the notice comes from the
        // service and not from the network.
        bool serviceManages;
        const char* network; // null: no row selected
        UINT notice;         // 0: the editor opens
    } cases[] = {
        {"the wireless service manages the adapter", true, "Lab", 3077},
        {"a network with WPA2", false, "Cafe", 3076},
        {"an open or WEP network", false, "Lab", 0},
        {"no row", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        close();
        openLabAndCafe();
        if (c.serviceManages) {
            m_dialog->SendMessage(WM_NFY_WZC, 0, 1);
        }
        select(CKivDlg::kNetworkList, {});
        if (c.network != nullptr) {
            select(CKivDlg::kNetworkList, {rowNamed(CKivDlg::kNetworkList, c.network)});
        }
        std::string opened;
        if (c.network != nullptr) {
            m_steps.inNextDialog(main(), [&opened](HWND dialog) {
                // The editor has no text under kNoticeText, so an empty result means the editor
                // and anything else is the notice's message.
                opened = Text(dialog, kNoticeText).empty() ? "editor" : Text(dialog, kNoticeText);
                Cancel(dialog);
            });
        }
        doubleClick(CKivDlg::kNetworkList);
        // Handles what the double click left in the message queue, so that a dialog opened by a
        // posted message would be seen before the checks.
        AfxPumpMessages();
        // An empty string means that no dialog opened; notice 0 asks for the editor, and other
        // numbers for that message's text.
        const std::string expected = c.network == nullptr ? ""
                                     : c.notice == 0      ? "editor"
                                                          : LoadMessageText(c.notice);
        EXPECT_EQ(opened, expected) << c.what;
        EXPECT_EQ(profileNames(), (std::vector<std::string>{"Zeta"})) << c.what;
    }
}

TEST_F(CommandTest, ADoubleClickOnTheProfileListEditsTheSelectedRowOnly)
{
    openLabAndCafe();
    select(CKivDlg::kProfileList, {});
    doubleClick(CKivDlg::kProfileList); // no dialog: a step would have failed
    EXPECT_EQ(OwnedDialog(main()), nullptr);

    select(CKivDlg::kProfileList, {0});
    m_steps.inNextDialog(main(), [](HWND editor) {
        EXPECT_EQ(Text(editor, kEditorName), "Zeta");
        Click(editor, IDOK);
    });
    doubleClick(CKivDlg::kProfileList);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Zeta"}));
    // OK counts as a change even though nothing was typed; Cancel does not.
    EXPECT_TRUE(enabled(CKivDlg::kApplyButton)) << "the edited profile replaced the row's";
}

// The editor's modal loop goes on handling the window's messages: whatever reloads the list
// meanwhile, OK gives the edit to the row of the profile's name, or puts the profile back.
TEST_F(CommandTest, AnEditReachesTheListWhateverHappensWhileTheEditorRuns)
{
    // With no adapter there is no list, and the adapter that comes back makes the session again,
    // which reads the adapter's profiles anew.
    const auto unplugAndPlug = [this] {
        // A failing ASSERT leaves this lambda and not the test. The deliver() between the two
        // switches lets the window handle the loss before the adapter returns.
        ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
        deliver();
        ASSERT_EQ(qalSimSetAdapterPresent(1), eQALAPI_STATUS_SUCCESS);
        deliver();
    };
    // Another program takes "Two" out of the adapter's list.
    const auto dropTwoFromTheAdapter = [this] {
        const std::uint32_t adapter = Access::adapter(*m_dialog);
        // Goes in as the room in the buffer, in records, and comes back as the number filled.
        std::uint32_t count = 3;
        std::vector<std::uint8_t> records(count * QAL_PROFILE_SIZE);
        ASSERT_EQ(qalGetProfiles(adapter, records.data(), &count), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(count, 3u);
        // Cuts out the second record, bytes from one record size up to two, so One and Three close
        // up and two records are written back.
        records.erase(records.begin() + QAL_PROFILE_SIZE, records.begin() + 2 * QAL_PROFILE_SIZE);
        ASSERT_EQ(qalSetProfiles(adapter, records.data(), 2), eQALAPI_STATUS_SUCCESS);
    };
    const struct
    {
        const char* what;
        std::function<void()> meanwhile;
        // In the last case Two is no longer in the list read from the adapter, so OK puts it back
        // in front, where a new profile goes; otherwise it keeps its place between One and Three.
        std::vector<std::string> after;
    } cases[] = {
        {"nothing happens", [] {}, {"One", "Two", "Three"}},
        {"the adapter goes and comes back", unplugAndPlug, {"One", "Two", "Three"}},
        {"the profile is gone from the adapter's list",
         [&] {
             dropTwoFromTheAdapter();
             unplugAndPlug();
         },
         {"Two", "One", "Three"}},
    };
    for (const auto& c : cases) {
        close();
        loadScenario(kThreeProfiles);
        open();
        deliver();
        select(CKivDlg::kProfileList, {1});
        m_steps.inNextDialog(main(), [this, &c](HWND editor) {
            EXPECT_EQ(Text(editor, kEditorName), "Two") << c.what;
            Pick(editor, kEditorWep, 1);
            Type(editor, kEditorKey1, "0123456789");
            Click(editor, kEditorDefaultKey1);
            // Runs inside the editor's modal loop, after the typing and before OK, so the window
            // reloads its list under an unfinished edit.
            c.meanwhile();
            // Reading the profiles again is no change by the user; Apply waits for OK.
            EXPECT_FALSE(enabled(CKivDlg::kApplyButton)) << c.what << ": nothing changed yet";
            Click(editor, IDOK);
        });
        command(CKivDlg::kEditProfileButton);

        EXPECT_EQ(profileNames(), c.after) << c.what;
        CProfileStore& store = Access::profileStore(*m_dialog);
        const auto two = store.FindByName("Two");
        ASSERT_NE(two, nullptr) << c.what;
        // The scenario gives the profiles no key, so key 1 on the row shows that the edit arrived
        // and not a fresh copy from the adapter.
        EXPECT_EQ(static_cast<int>(two->GetProfile().pendingKeys().KeyPresent[0]), 1)
            << c.what << ": the edit";
        CProfile selected;
        // Row 1 was selected at the start; in the last case the profile sits in row 0, so the
        // selection must go with the profile.
        store.GetSelected(selected);
        EXPECT_EQ(selected.Name(), "Two") << c.what << ": the edited row is the selected one";
        EXPECT_TRUE(enabled(CKivDlg::kApplyButton)) << c.what;
    }
}

TEST_F(CommandTest, MovesAndDeletionChangeTheListThatApplyWrites)
{
    loadScenario(kThreeProfiles);
    open();
    select(CKivDlg::kProfileList, {2});
    command(CKivDlg::kMoveUpButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"One", "Three", "Two"}));
    // Nothing is selected anew: the selection follows the moved row, so the second command carries
    // Three on from row 1 to row 0.
    command(CKivDlg::kMoveUpButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Three", "One", "Two"}));
    // Row 1 is now One; moving it down swaps it with Two.
    select(CKivDlg::kProfileList, {1});
    command(CKivDlg::kMoveDownButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Three", "Two", "One"}));
    EXPECT_TRUE(enabled(CKivDlg::kApplyButton));
    command(CKivDlg::kApplyButton);
    EXPECT_EQ(adapterNames(), (std::vector<std::string>{"Three", "Two", "One"}));

    // Rows that do not touch go in one command: Three and One are deleted, Two stays.
    select(CKivDlg::kProfileList, {0, 2});
    command(CKivDlg::kDeleteProfileButton);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Two"}));
    command(CKivDlg::kApplyButton);
    EXPECT_EQ(adapterNames(), (std::vector<std::string>{"Two"}));
}

TEST_F(CommandTest, PropertiesListEveryAccessPointOfTheSelectedNetworksInListOrder)
{
    openLabAndCafe();
    select(CKivDlg::kNetworkList, {0, 1});
    // Filled while the dialog runs, since its list is gone once command() returns.
    std::vector<std::string> shown;
    m_steps.inNextDialog(main(), [&shown](HWND properties) {
        for (const std::vector<std::string>& row : rowsOf(Item(properties, kPropertiesList))) {
            shown.push_back(row.at(0));
        }
        Click(properties, IDOK);
    });
    command(CKivDlg::kPropertiesButton);
    // The list is sorted by name: Cafe, then Lab with its strongest access point first.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"00-11-22-33-44-03", "00-11-22-33-44-01", "00-11-22-33-44-02"}));
}

TEST_F(CommandTest, TheAboutBoxHasTheWindowAsParentOnlyWhileItShows)
{
    CKivDlg& dlg = openLabAndCafe();
    for (const bool shown : {true, false}) {
        dlg.ShowWindow(shown ? SW_SHOW : SW_HIDE);
        // Neither the window nor null, so a box that never opened fails the check in both rounds.
        HWND owner = reinterpret_cast<HWND>(-1);
        // A hidden window gives the box no owner, so the step looks through the top-level windows
        // instead of asking for a dialog owned by main(). It must exist before the command, which
        // blocks while the box runs.
        const LoopStep step([&owner, this] {
            for (HWND top = GetWindow(main(), GW_HWNDFIRST); top != nullptr;
                 top = GetWindow(top, GW_HWNDNEXT)) {
                // The class name is the system's own for dialogs; main() is left out because it is
                // a dialog itself.
                if (top != main() && GetClassNameText(top) == "#32770") {
                    owner = GetWindow(top, GW_OWNER);
                    // Ends the box's modal loop and lets command() return.
                    SendMessage(top, WM_COMMAND, IDOK, 0);
                }
            }
        });
        command(ID_APP_ABOUT);
        EXPECT_EQ(owner, shown ? main() : nullptr) << (shown ? "shown" : "hidden");
    }
}

// The tray menu's About command is handled inside whichever of the window's dialogs runs; while
// one runs, the command opens no further box.
TEST_F(CommandTest, WhileADialogRunsTheAboutCommandOpensNothing)
{
    const struct
    {
        const char* what;
        int command;
    } cases[] = {{"the about box", ID_APP_ABOUT}, {"the profile editor", CKivDlg::kEditProfileButton}};
    for (const auto& c : cases) {
        close();
        CKivDlg& dlg = openLabAndCafe();
        dlg.ShowWindow(SW_SHOW);
        select(CKivDlg::kProfileList, {0});
        int dialogs = 0;
        // Declared before inFirstDialog, so that it is destroyed after the step that fills it.
        std::unique_ptr<LoopStep> count;
        // Runs in the loop of a second box if the command opens one, else in the first dialog's
        // loop once the command is handled; either way it counts the boxes and closes them all.
        const LoopStep inFirstDialog([&] {
            // This second step must be in place before the command is sent: a second box would
            // keep SendMessage from returning, and nothing would close it.
            count = std::make_unique<LoopStep>([&] {
                std::vector<HWND> open;
                for (HWND top = GetWindow(main(), GW_HWNDFIRST); top != nullptr;
                     top = GetWindow(top, GW_HWNDNEXT)) {
                    if (top != main() && GetClassNameText(top) == "#32770") {
                        // The boxes are collected first and closed after the walk, since closing
                        // one changes the chain GetWindow follows.
                        open.push_back(top);
                    }
                }
                dialogs = static_cast<int>(open.size());
                for (HWND box : open) {
                    Cancel(box);
                }
            });
            dlg.SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
        });
        command(c.command);
        // One is the first dialog itself; a box opened by the command would make it two.
        EXPECT_EQ(dialogs, 1) << c.what;
        // A modal dialog disables its owner while it runs, so the window must accept input again
        // once all are closed.
        EXPECT_TRUE(IsWindowEnabled(main())) << c.what;
    }
}

} // namespace
