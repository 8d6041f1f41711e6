// The profile store: reading and writing the adapter's list with the library's size protocol and
// write retries, the user's changes with their notification, scanned access points, and the
// current row.

#include "ProfileListFixture.h"
#include "ProfileTestSupport.h"
#include "SimCalls.h"

#include "app/QalapiError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

using namespace testing_profiles;

namespace {

// Drives a profile store against the simulated adapter and compares what the rows show, what calls
// the simulator recorded and what the owner window heard. A typical test seeds the adapter, loads
// the rows through the store, makes one change and then looks at all three. Failures are produced
// by scripting the statuses that the next library calls return, so a script has to be set after
// the loading calls and cleared before the next case. The pauses between write retries run on the
// virtual clock and are checked as a list of sleeps. The modified flag ties the parts together:
// changes set it, a successful write clears it, and reading, scan state and the current mark leave
// it alone.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

using Names = std::vector<std::string>;

using test_support::callsOf;

// Adds the store to the window fixture. Members of a derived class are destroyed before those of
// its base, so the store goes while the owner window, the list and the virtual clock still exist.
class ProfileStoreTest : public ProfileListTest
{
protected:
    void SetUp() override
    {
        // The base creates the owner and its list control 1007, which Attach is then given by
        // owner and identifier, so the base has to run first.
        ProfileListTest::SetUp();
        m_store.Attach(&m_owner, kProfileListId);
    }

    // The adapter holds these profiles and the store has read them; nothing recorded since.
    void Loaded(const Names& names)
    {
        // Builds open, infrastructure profiles from bare names. The modified flag is not reset
        // here because Load keeps it, so a test that loops over cases has to save or expect the
        // flag to be still set.
        std::vector<CProfile> profiles;
        for (const std::string& name : names) {
            profiles.push_back(MakeProfile(name));
        }
        Seed(profiles);
        m_store.Load(m_adapter);
        ASSERT_EQ(RowNames(list()), names);
        // Drops the calls made by Load itself, so that a later callsOf counts from the action
        // under test. The same goes for the notifications taken below, which may stem from an
        // earlier case of a loop.
        ASSERT_EQ(qalSimClearCalls(), eQALAPI_STATUS_SUCCESS);
        m_owner.take();
    }

    CKivListCtrl& list() { return m_store.GetListCtrl(); }
    const std::vector<DWORD>& Sleeps() { return m_clockScope.clock().sleeps(); }

    // The store is what the main window destroys first.
    CProfileStore m_store;
};

class ProfileStoreScanTest : public ProfileStoreTest
{
protected:
    // The entries' security texts come from the test module, the list's pictures from the real one.
    static CBssEntry Entry(const EntryFields& apFields)
    {
        // The returned entry is built before this local is destroyed, so its texts are looked up
        // while the test module is in place.
        ResourceModuleScope texts("kiv_test_bss_texts");
        return MakeEntry(apFields);
    }
};

// ---- Reading ---------------------------------------------------------------------------------

TEST_F(ProfileStoreTest, LoadShowsTheAdaptersProfilesInItsOrderAllOutOfRange)
{
    // WEP needs a default key for the library to take it.
    CProfile wep = MakeProfile("charlie", 1);
    wep.SetKey(0, false, WEP_KEY_TYPED, "0123456789");
    wep.SetDefaultKeyIndex(0);
    // The names are out of alphabetical order on purpose of the check below: a sorted list would
    // show alpha first.
    Seed({wep, MakeProfile("alpha"), MakeProfile("bravo", 255)});

    m_store.Load(m_adapter);

    EXPECT_EQ(RowNames(list()), (Names{"charlie", "alpha", "bravo"}));
    EXPECT_EQ(list().GetHeaderCtrl()->GetItemCount(), 4) << "name, signal, security and mode only";
    EXPECT_FALSE(list().IsSortable()) << "the rows are the adapter's order";
    // WEP modes 1, 0 and 255 are expected to come back as security classes 1, 0 and 2, in the
    // order of the seeded rows.
    const int security[] = {1, 0, 2};
    for (int row = 0; row < 3; ++row) {
        const CProfileItem* item = ItemAt(list(), row);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->m_inRange);
        EXPECT_FALSE(item->m_current);
        EXPECT_EQ(item->m_security, security[row]);
        // The first flag is the in-range state and the second the current mark; the picture has to
        // agree with the two item fields checked above.
        EXPECT_EQ(Overlay(list(), row), Images().OverlayForFlags(false, false, true));
    }

    // The size question passes no array and is answered with a status that announces the needed
    // count; the second call fetches that many records. The simulator records the array argument
    // as 0 or 1, not as an address.
    const std::vector<QalSimCall> calls = callsOf("qalGetProfiles");
    ASSERT_EQ(calls.size(), 2u) << "the size, then the records";
    EXPECT_EQ(calls[0].args[0], m_adapter);
    EXPECT_EQ(calls[0].args[1], 0u) << "no array the first time";
    EXPECT_EQ(calls[1].args[1], 1u);
    EXPECT_EQ(calls[1].result, eQALAPI_STATUS_SUCCESS);
    EXPECT_TRUE(m_owner.take().empty()) << "reading is no change of the list";
}

TEST_F(ProfileStoreTest, AnAdapterWithoutProfilesGivesAnEmptyList)
{
    // Starts with two rows, so that an empty list afterwards shows that Load removed the old ones.
    Loaded({"alpha", "bravo"});
    // Seed also clears the recorded calls, which leaves the single call counted below to the
    // second Load.
    Seed({});

    m_store.Load(m_adapter);

    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_EQ(callsOf("qalGetProfiles").size(), 1u) << "status 0 to the size question ends the read";
}

TEST_F(ProfileStoreTest, AFailedReadRaisesAndLeavesTheListEmpty)
{
    // One way for the read to fail; calls is the number of library calls made up to and including
    // the failing one.
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> statuses; // what the two calls answer, in turn
        std::int32_t status;
        const char* name;
        std::size_t calls;
    };
    // Status 14 is the normal answer to the size question, so a script starting with 14 lets the
    // read go on to the records. The same 14 in answer to the second call is a failure, as in the
    // last case.
    const Case cases[] = {
        {"the size question refused", {1}, 1, "eQALAPI_STATUS_INVALID_PARM", 1},
        {"the adapter gone before the records", {14, 2}, 2, "eQALAPI_STATUS_NO_ADAPTER", 2},
        {"records refused", {14, 14}, 14, "eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE", 2},
    };
    for (const Case& c : cases) {
        // Has to come before the script, because its own Load would use up the scripted statuses.
        Loaded({"alpha", "bravo"});
        ASSERT_EQ(qalSimScriptStatuses("qalGetProfiles", c.statuses.data(),
                                       static_cast<std::uint32_t>(c.statuses.size())),
                  eQALAPI_STATUS_SUCCESS);
        try {
            m_store.Load(m_adapter);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const vekutils::qalapi_error& e) {
            EXPECT_EQ(e.status(), c.status) << c.what;
            EXPECT_STREQ(e.what(), c.name) << c.what;
        }
        // Two rows were there before the read, so the store drops them even when it fails at the
        // first call.
        EXPECT_EQ(list().GetItemCount(), 0) << c.what;
        EXPECT_EQ(callsOf("qalGetProfiles").size(), c.calls) << c.what;
        // Keeps a leftover status from reaching the Load at the start of the next case.
        ASSERT_EQ(qalSimClearScripts(), eQALAPI_STATUS_SUCCESS);
    }
}

TEST_F(ProfileStoreTest, ReadingLeavesTheModifiedFlagAsItWas)
{
    Loaded({"alpha"});
    EXPECT_FALSE(m_store.IsModified());
    // Sets the flag and adds a row that exists in the list but not in the adapter, so the next
    // Load has both something to drop and something to keep.
    m_store.AddOrUpdate(MakeProfile("new"), false);

    m_store.Load(m_adapter);

    EXPECT_EQ(RowNames(list()), (Names{"alpha"})) << "the edit is gone with the rows";
    EXPECT_TRUE(m_store.IsModified());
}

// ---- Writing ---------------------------------------------------------------------------------

TEST_F(ProfileStoreTest, SaveWritesEveryRowTopFirstToTheAdapterOfTheLastLoad)
{
    Loaded({"alpha", "bravo"});
    m_store.AddOrUpdate(MakeProfile("new"), false);

    m_store.Save();

    const std::vector<QalSimCall> calls = callsOf("qalSetProfiles");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], m_adapter);
    // The third argument is the profile count: two loaded rows and the added one.
    EXPECT_EQ(calls[0].args[2], 3u);
    // The added profile stands first because a profile of an unknown name is inserted at the top
    // and rows are written from the top down.
    EXPECT_EQ(AdapterNames(), (Names{"new", "alpha", "bravo"}));
    EXPECT_FALSE(m_store.IsModified());
    // The first call succeeded, so no retry pause was taken.
    EXPECT_TRUE(Sleeps().empty());
}

TEST_F(ProfileStoreTest, AnEmptyListIsWrittenWithCountZero)
{
    Loaded({"alpha"});
    Select(list(), {0});
    m_store.DeleteSelected();

    // Deleting changed just the rows; the adapter still holds alpha until this write.
    m_store.Save();

    const std::vector<QalSimCall> calls = callsOf("qalSetProfiles");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[2], 0u);
    EXPECT_EQ(calls[0].result, eQALAPI_STATUS_SUCCESS);
    EXPECT_TRUE(AdapterNames().empty());
}

TEST_F(ProfileStoreTest, OnlyAMissingAdapterIsAskedAgainTenTimesAtMost)
{
    constexpr std::int32_t kNoAdapter = eQALAPI_STATUS_NO_ADAPTER;
    // One sequence of adapter answers; calls counts the first attempt together with its retries.
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> statuses;
        std::size_t calls;
        std::int32_t failure; // 0: the write succeeds
        const char* name;
    };
    // Once a script is used up the simulator answers by itself. Ten refusals therefore leave the
    // eleventh call, the tenth retry, to succeed, while eleven refusals exhaust the retries and
    // the error is raised. A status other than the absent adapter ends the loop at once, also
    // after a retry: the last case stops at call 2.
    const Case cases[] = {
        {"back after three refusals", {kNoAdapter, kNoAdapter, kNoAdapter, 0}, 4, 0, ""},
        {"back at the last retry", std::vector<std::int32_t>(10, kNoAdapter), 11, 0, ""},
        {"never back", std::vector<std::int32_t>(11, kNoAdapter), 11, kNoAdapter,
         "eQALAPI_STATUS_NO_ADAPTER"},
        {"the list refused",
         {eQALAPI_STATUS_PROFILES_NOT_UNIQUE},
         1,
         eQALAPI_STATUS_PROFILES_NOT_UNIQUE,
         "eQALAPI_STATUS_PROFILES_NOT_UNIQUE"},
        {"a missing adapter, then a refusal",
         {kNoAdapter, eQALAPI_STATUS_INVALID_PROFILE_SSID},
         2,
         eQALAPI_STATUS_INVALID_PROFILE_SSID,
         "eQALAPI_STATUS_INVALID_PROFILE_SSID"},
    };
    for (const Case& c : cases) {
        Loaded({"alpha", "bravo"});
        // Sets the flag up front; without it the check that a successful write clears the flag
        // would pass on a flag that was never set.
        m_store.NotifyChanged();
        m_clockScope.clock().clearSleeps();
        // Scripted after Loaded, since Seed writes through qalSetProfiles as well and would take
        // the first status.
        ASSERT_EQ(qalSimScriptStatuses("qalSetProfiles", c.statuses.data(),
                                       static_cast<std::uint32_t>(c.statuses.size())),
                  eQALAPI_STATUS_SUCCESS);
        const std::uint64_t start = GetTickCount64();

        // Zero stays when Save returns normally, which matches the failure value 0 of the cases
        // that succeed.
        std::int32_t failure = 0;
        try {
            m_store.Save();
        } catch (const vekutils::qalapi_error& e) {
            failure = e.status();
            EXPECT_STREQ(e.what(), c.name) << c.what;
        }

        EXPECT_EQ(failure, c.failure) << c.what;
        const std::vector<QalSimCall> calls = callsOf("qalSetProfiles");
        EXPECT_EQ(calls.size(), c.calls) << c.what;
        for (const QalSimCall& call : calls) {
            EXPECT_EQ(call.args[2], 2u) << c.what << ": every call carries the whole list";
        }
        // A pause lies between two calls, with none after the last, failed or not. Eleven calls
        // give ten sleeps of 250 ms, and the virtual clock moves on by 2500 ms.
        EXPECT_EQ(Sleeps(), std::vector<DWORD>(c.calls - 1, 250)) << c.what;
        EXPECT_EQ(GetTickCount64() - start, 250u * (c.calls - 1)) << c.what << ": the pauses are the clock's";
        // A failed write keeps the flag set, so the change remains to be saved later.
        EXPECT_EQ(m_store.IsModified(), c.failure != 0) << c.what;
        ASSERT_EQ(qalSimClearScripts(), eQALAPI_STATUS_SUCCESS);
    }
}

TEST_F(ProfileStoreTest, SaveIfModifiedWritesOnlyAfterAChange)
{
    Loaded({"alpha", "bravo"});
    m_store.SaveIfModified();
    EXPECT_EQ(callsOf("qalSetProfiles").size(), 0u) << "nothing changed since the read";

    Select(list(), {1});
    m_store.DeleteSelected();
    m_store.SaveIfModified();
    EXPECT_EQ(callsOf("qalSetProfiles").size(), 1u);
    EXPECT_EQ(AdapterNames(), (Names{"alpha"}));

    // The recorded calls add up over the test, so a count that is still 1 means that this call
    // wrote nothing.
    m_store.SaveIfModified();
    EXPECT_EQ(callsOf("qalSetProfiles").size(), 1u) << "written already";
}

TEST_F(ProfileStoreTest, EveryRowsKeyEditsAreCommittedBeforeTheLibraryAnswers)
{
    Loaded({"alpha"});
    CProfile wep = MakeProfile("wep", 1);
    wep.SetKey(0, false, WEP_KEY_TYPED, "0123456789");
    wep.SetDefaultKeyIndex(0);
    m_store.AddOrUpdate(wep, false);

    // This status is not retried, so a single scripted answer is enough to make Save fail.
    const std::int32_t refusal = eQALAPI_STATUS_PROFILES_NOT_UNIQUE;
    ASSERT_EQ(qalSimScriptStatuses("qalSetProfiles", &refusal, 1), eQALAPI_STATUS_SUCCESS);
    EXPECT_THROW(m_store.Save(), vekutils::qalapi_error);

    // Covers the row without key edits too: the pending block is copied into each record while the
    // list is being prepared, before the library is asked.
    for (int row = 0; row < 2; ++row) {
        const CProfile& profile = ItemAt(list(), row)->GetProfile();
        EXPECT_EQ(
            std::memcmp(&profile.data().KeyUpdate, &profile.pendingKeys(), sizeof(QALAPI_WEP_KEY_UPDATE)), 0)
            << "row " << row << ": the pending block went into the record although the write failed";
    }
    EXPECT_TRUE(m_store.IsModified());

    // The one scripted status is used up, so this write reaches the adapter without clearing the
    // scripts.
    m_store.Save();
    // Tells the library that the buffer has room for two records, which makes the size question
    // unnecessary here.
    std::uint32_t count = 2;
    std::vector<std::uint8_t> records(2 * QALAPI_PROFILE::kSize);
    ASSERT_EQ(qalGetProfiles(m_adapter, records.data(), &count), eQALAPI_STATUS_SUCCESS);
    // The WEP profile was added last and so is the first record.
    const QALAPI_PROFILE stored = QALAPI_PROFILE::FromBytes(records.data());
    EXPECT_STREQ(stored.ProfileName, "wep");
    EXPECT_EQ(stored.KeyUpdate.KeyPresent[0], 1) << "the adapter holds the typed key";
}

TEST_F(ProfileStoreTest, AKeyOfAFailedWriteReachesTheAdapterAfterTheProfileIsEditedAgain)
{
    Loaded({"alpha"});
    CProfile wep = MakeProfile("wep", 1);
    wep.SetKey(0, false, WEP_KEY_TYPED, "0123456789");
    wep.SetDefaultKeyIndex(0);
    m_store.AddOrUpdate(wep, false);
    const std::int32_t refusal = eQALAPI_STATUS_NO_ADAPTER;
    // One first attempt and ten retries: eleven refusals are needed before Save gives up.
    const std::vector<std::int32_t> gone(11, refusal);
    ASSERT_EQ(qalSimScriptStatuses("qalSetProfiles", gone.data(), static_cast<std::uint32_t>(gone.size())),
              eQALAPI_STATUS_SUCCESS);
    EXPECT_THROW(m_store.Save(), vekutils::qalapi_error);
    ASSERT_EQ(qalSimClearScripts(), eQALAPI_STATUS_SUCCESS);

    // The editor opens the row again: the typed key shows as the mask and is saved untouched.
    CProfile again = ItemAt(list(), 0)->GetProfile();
    // The failed write was not confirmed, so the copy still carries the key change as pending. A
    // masked field then leaves the set action in place; after a confirmed write it would turn into
    // keeping the adapter's key, which the adapter does not have.
    again.SetKey(0, false, WEP_KEY_LEFT, "********************");
    // Keys 2 to 4 are recorded as removals, as the editor does for empty fields, and must not
    // disturb the pending key 1.
    for (int k = 1; k < 4; ++k) {
        again.SetKey(k, false, WEP_KEY_EMPTIED, "");
    }
    again.SetDefaultKeyIndex(0);
    // The name is known, so this replaces row 0 and the next write carries the edited copy.
    m_store.AddOrUpdate(again, false);
    m_store.Save();

    std::uint32_t count = 2;
    std::vector<std::uint8_t> records(2 * QALAPI_PROFILE::kSize);
    ASSERT_EQ(qalGetProfiles(m_adapter, records.data(), &count), eQALAPI_STATUS_SUCCESS);
    const QALAPI_PROFILE stored = QALAPI_PROFILE::FromBytes(records.data());
    EXPECT_STREQ(stored.ProfileName, "wep");
    EXPECT_EQ(stored.KeyUpdate.KeyPresent[0], 1) << "the key typed before the failed write was lost";
}

// ---- The user's changes ----------------------------------------------------------------------

TEST_F(ProfileStoreTest, AProfileOfAKnownNameReplacesItsRowInPlace)
{
    Loaded({"alpha", "bravo", "charlie"});
    CProfile replacement = MakeProfile("bravo", 255, 1);
    // A value that the loaded row does not have, to tell a replaced profile from the old one under
    // the same name.
    replacement.data().AdvancedLevel = 2;

    m_store.AddOrUpdate(replacement, true);

    EXPECT_EQ(RowNames(list()), (Names{"alpha", "bravo", "charlie"}));
    const CProfileItem* row = ItemAt(list(), 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Copy(row->GetProfile().data().AdvancedLevel), 2);
    EXPECT_TRUE(row->m_inRange);
    // Mode 255 gives security class 2, and network mode 1 gives the picture for false, so both
    // cells have to be redrawn from the replacement.
    EXPECT_EQ(CellImage(list(), 1, 2), Images().ImageForSecurity(2));
    EXPECT_EQ(CellImage(list(), 1, 3), Images().ImageForMode(false));
    EXPECT_EQ(Overlay(list(), 1), Images().OverlayForFlags(true, false, true));

    m_store.AddOrUpdate(MakeProfile("bravo"), false);
    EXPECT_FALSE(ItemAt(list(), 1)->m_inRange) << "the caller's flag, either way";
    EXPECT_EQ(Overlay(list(), 1), Images().OverlayForFlags(false, false, true));
}

TEST_F(ProfileStoreTest, ANewProfileComesFirst)
{
    Loaded({"alpha", "bravo"});

    m_store.AddOrUpdate(MakeProfile("new"), true);
    m_store.AddOrUpdate(MakeProfile("Alpha"), false); // another name: case counts

    // Each new profile goes to the top, so the later one, Alpha, stands above new, which has moved
    // down to row 1.
    EXPECT_EQ(RowNames(list()), (Names{"Alpha", "new", "alpha", "bravo"}));
    EXPECT_TRUE(ItemAt(list(), 1)->m_inRange);
    EXPECT_EQ(Overlay(list(), 1), Images().OverlayForFlags(true, false, true));
}

TEST_F(ProfileStoreTest, EveryChangeTellsTheOwnerWithTheListsWindowAndIdentifier)
{
    // A change made through the store, run with bravo selected and the flag clear.
    struct Case
    {
        const char* what;
        std::function<void(CProfileStore&)> change;
    };
    const Case cases[] = {
        {"a new profile", [](CProfileStore& s) { s.AddOrUpdate(MakeProfile("new"), false); }},
        {"a known profile", [](CProfileStore& s) { s.AddOrUpdate(MakeProfile("alpha", 255), false); }},
        {"the selected profile edited",
         [](CProfileStore& s) { s.UpdateSelected(MakeProfile("bravo", 255)); }},
        {"the selection deleted", [](CProfileStore& s) { s.DeleteSelected(); }},
        {"a move",
         [](CProfileStore& s) {
             // The list control moves the row by itself without telling the store, so whoever
             // moves rows has to call NotifyChanged afterwards.
             s.GetListCtrl().MoveSelectedUp();
             s.NotifyChanged();
         }},
    };
    // The window handle and identifier come from the notification header; the message's wParam has
    // to repeat the identifier.
    const Change expected{m_listWindow, kProfileListId, kProfileListId};
    for (const Case& c : cases) {
        Loaded({"alpha", "bravo"});
        Select(list(), {1});
        ASSERT_FALSE(m_store.IsModified());

        c.change(m_store);

        // Comparing with a vector of one element also fails when a change is announced twice.
        EXPECT_EQ(m_owner.take(), std::vector<Change>{expected}) << c.what;
        EXPECT_TRUE(m_store.IsModified()) << c.what;
        // Clears the modified flag, which the Load of the next case would leave set and so trip
        // the assertion above.
        m_store.Save();
    }
}

TEST_F(ProfileStoreTest, TheSelectedRowIsReadAndReplaced)
{
    Loaded({"alpha", "bravo", "charlie"});
    Select(list(), {1});

    CProfile selected;
    m_store.GetSelected(selected);
    EXPECT_EQ(selected.Name(), "bravo");
    selected.data().WepMode = 255;
    // Changed together with the mode, as MakeProfile does, so that the profile's class and its
    // record agree.
    selected.setSecurityClass(2);
    EXPECT_EQ(ItemAt(list(), 1)->m_security, 0) << "a copy";

    m_store.UpdateSelected(selected);

    EXPECT_EQ(RowNames(list()), (Names{"alpha", "bravo", "charlie"}));
    EXPECT_EQ(CellImage(list(), 1, 2), Images().ImageForSecurity(2));
    // The neighbours stay open, which shows that just the selected row was replaced.
    EXPECT_EQ(CellImage(list(), 0, 2), Images().ImageForSecurity(0));
    EXPECT_EQ(CellImage(list(), 2, 2), Images().ImageForSecurity(0));
}

TEST_F(ProfileStoreTest, WithoutASelectedRowNothingIsReadOrReplaced)
{
    Loaded({"alpha"});
    CProfile profile = MakeProfile("untouched", 255);

    // The argument is filled in only when a row is selected; otherwise the caller's profile keeps
    // its contents.
    m_store.GetSelected(profile);
    EXPECT_EQ(profile.Name(), "untouched");

    m_store.UpdateSelected(profile);
    EXPECT_EQ(RowNames(list()), (Names{"alpha"}));
    EXPECT_TRUE(m_owner.take().empty());
    EXPECT_FALSE(m_store.IsModified()) << "nothing was changed";
}

TEST_F(ProfileStoreTest, DeleteSelectedKeepsTheOtherRowsInOrder)
{
    Loaded({"alpha", "bravo", "charlie", "delta"});
    // Two rows that are not adjacent, because each deletion shifts the rows below it. Removing row
    // 0 and then row 2 of what is left would take delta instead of charlie.
    Select(list(), {0, 2});
    // Taken before the deletion; shared ownership keeps the item alive after the list has let go
    // of it.
    const std::shared_ptr<CProfileItem> held = m_store.FindByName("alpha");

    m_store.DeleteSelected();

    EXPECT_EQ(RowNames(list()), (Names{"bravo", "delta"}));
    EXPECT_EQ(m_store.FindByName("alpha"), nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetProfile().Name(), "alpha") << "a held row outlives its deletion";
}

TEST_F(ProfileStoreTest, ProfilesAreFoundByTheirExactName)
{
    Loaded({"alpha", "bravo"});
    ASSERT_NE(m_store.FindByName("bravo"), nullptr);
    EXPECT_EQ(m_store.FindByName("bravo")->GetProfile().Name(), "bravo");
    // Neither other letter case, nor a prefix, nor an empty name may match.
    EXPECT_EQ(m_store.FindByName("Bravo"), nullptr);
    EXPECT_EQ(m_store.FindByName("brav"), nullptr);
    EXPECT_EQ(m_store.FindByName(""), nullptr);
}

TEST_F(ProfileStoreScanTest, ANetworkFindsTheProfileOfItsName)
{
    Loaded({"office", "home"});
    CProfile found = MakeProfile("untouched");

    EXPECT_TRUE(m_store.FindForNetwork(CSsid(Entry({.name = std::string("office")})), found));
    EXPECT_EQ(found.Name(), "office");
    // Alters the profile handed out, then reads the row again to show that the two do not share a
    // record.
    found.data().WepMode = 255;
    EXPECT_EQ(Copy(m_store.FindByName("office")->GetProfile().data().WepMode), 0) << "a copy";

    CProfile missing = MakeProfile("untouched");
    // Network names are compared by case as well, and a failed search leaves the output profile as
    // it was.
    EXPECT_FALSE(m_store.FindForNetwork(CSsid(Entry({.name = std::string("Office")})), missing));
    EXPECT_EQ(missing.Name(), "untouched");
}

// ---- Scan state ------------------------------------------------------------------------------

TEST_F(ProfileStoreScanTest, AnAccessPointTheProfileAcceptsBringsItsRowInRange)
{
    const std::array<std::uint8_t, 6> seen{0x00, 0x0a, 0x1b, 0xff, 0x00, 0x01};
    struct Case
    {
        const char* what;
        std::array<std::uint8_t, 6> profileBssid;
        std::optional<std::string> entryName;
        bool applies;
    };
    // A row is brought in range when the name matches exactly and the profile's address is all
    // zeros, all ones or equal to the one seen. The fourth case differs from it in the last byte
    // alone.
    const Case cases[] = {
        {"any access point (zeros)", {0, 0, 0, 0, 0, 0}, "office", true},
        {"any access point (ones)", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "office", true},
        {"this access point", seen, "office", true},
        {"another fixed access point", {0x00, 0x0a, 0x1b, 0xff, 0x00, 0x02}, "office", false},
        {"the name in other letters", {0, 0, 0, 0, 0, 0}, "OFFICE", false},
        {"a network without a profile", {0, 0, 0, 0, 0, 0}, "elsewhere", false},
    };
    for (const Case& c : cases) {
        CProfile office = MakeProfile("office");
        std::copy(c.profileBssid.begin(), c.profileBssid.end(), office.data().Bssid);
        // The profile home stands above office, so the entry has to find row 1 by its name, and
        // row 0 serves as the row that must stay out of range.
        Seed({MakeProfile("home"), office});
        m_store.Load(m_adapter);
        m_owner.take();

        m_store.ApplyScanEntry(Entry({.bssid = seen, .level = 4, .name = c.entryName}));

        const CProfileItem* row = ItemAt(list(), 1);
        ASSERT_NE(row, nullptr) << c.what;
        EXPECT_EQ(row->m_inRange, c.applies) << c.what;
        // A row whose profile does not accept the entry keeps level 0 and no entries, just as
        // after loading.
        EXPECT_EQ(row->GetSignalLevel(), c.applies ? 4 : 0) << c.what;
        EXPECT_EQ(row->GetProfile().network().entries().size(), c.applies ? 1u : 0u) << c.what;
        EXPECT_EQ(CellImage(list(), 1, 1), Images().ImageForLevel(c.applies ? 4 : 0)) << c.what;
        EXPECT_EQ(Overlay(list(), 1), Images().OverlayForFlags(c.applies, false, true)) << c.what;
        EXPECT_FALSE(ItemAt(list(), 0)->m_inRange) << c.what;
        EXPECT_TRUE(m_owner.take().empty()) << c.what << ": scan state is no change of the list";
        EXPECT_FALSE(m_store.IsModified()) << c.what;
    }
}

TEST_F(ProfileStoreScanTest, TheRowShowsTheStrongestAccessPointSeenForItsProfile)
{
    Loaded({"office"});
    // The strongest entry comes second, so neither taking the first nor the latest level would
    // pass. Levels 2, 5 and 1 are sent as signals 10, 80 and 0.
    m_store.ApplyScanEntry(Entry({.bssid = {1, 1, 1, 1, 1, 1}, .level = 2}));
    m_store.ApplyScanEntry(Entry({.bssid = {2, 2, 2, 2, 2, 2}, .level = 5}));
    m_store.ApplyScanEntry(Entry({.bssid = {3, 3, 3, 3, 3, 3}, .level = 1}));

    EXPECT_EQ(ItemAt(list(), 0)->GetSignalLevel(), 5);
    EXPECT_EQ(CellImage(list(), 0, 1), Images().ImageForLevel(5));
    // The weaker access points are kept with the profile although the row shows the strongest.
    EXPECT_EQ(ItemAt(list(), 0)->GetProfile().network().entries().size(), 3u);
}

// ---- The current row -------------------------------------------------------------------------

TEST_F(ProfileStoreTest, TheCurrentMarkMovesToTheNamedRowOrGoes)
{
    Loaded({"alpha", "bravo", "charlie"});
    // Collects the names of all marked rows, so a second mark left behind would show up as a
    // second name. It also checks for each row that the overlay follows the flag.
    auto current = [this] {
        Names names;
        for (int row = 0; row < list().GetItemCount(); ++row) {
            const bool marked = ItemAt(list(), row)->m_current;
            EXPECT_EQ(Overlay(list(), row), Images().OverlayForFlags(false, marked, true)) << "row " << row;
            if (marked) {
                names.push_back(ItemAt(list(), row)->m_name);
            }
        }
        return names;
    };

    m_store.SetCurrent("bravo");
    EXPECT_EQ(current(), (Names{"bravo"}));
    // Setting the mark again must neither remove it nor add another.
    m_store.SetCurrent("bravo");
    EXPECT_EQ(current(), (Names{"bravo"})) << "marking the current row again";
    m_store.SetCurrent("charlie");
    EXPECT_EQ(current(), (Names{"charlie"}));
    m_store.SetCurrent("Charlie");
    EXPECT_EQ(current(), Names{}) << "no row of that name: the old mark goes";
    m_store.SetCurrent("nowhere");
    EXPECT_EQ(current(), Names{});
    m_store.SetCurrent("alpha");
    m_store.ClearCurrent();
    EXPECT_EQ(current(), Names{});
    // Clearing without a marked row is allowed and changes nothing.
    m_store.ClearCurrent();
    EXPECT_EQ(current(), Names{});

    EXPECT_TRUE(m_owner.take().empty()) << "the current mark is no change of the list";
    EXPECT_FALSE(m_store.IsModified());
}

TEST_F(ProfileStoreTest, TheCurrentRowIsFoundByItsNetworkName)
{
    // The adapter's record names the network and the profile differently.
    CProfile profile = MakeProfile("profile name");
    std::strcpy(profile.data().Ssid, "network");
    Seed({profile});
    m_store.Load(m_adapter);

    // SetCurrent compares with the record's network name, so the profile name marks no row.
    m_store.SetCurrent("profile name");
    EXPECT_FALSE(ItemAt(list(), 0)->m_current);
    m_store.SetCurrent("network");
    EXPECT_TRUE(ItemAt(list(), 0)->m_current);
}

TEST_F(ProfileStoreTest, OfTwoProfilesForOneNetworkTheHigherOneIsCurrent)
{
    // The adapter joins a network by the first of its profiles that fits, so the mark goes there.
    CProfile second = MakeProfile("office second");
    std::strcpy(second.data().Ssid, "office");
    CProfile first = MakeProfile("office first");
    std::strcpy(first.data().Ssid, "office");
    // Places home above the two candidates, so that the mark on row 1 comes from the first match
    // and not from the first row. Both candidates carry the network name office under different
    // profile names.
    Seed({MakeProfile("home"), first, second});
    m_store.Load(m_adapter);

    m_store.SetCurrent("office");

    EXPECT_FALSE(ItemAt(list(), 0)->m_current);
    EXPECT_TRUE(ItemAt(list(), 1)->m_current);
    EXPECT_FALSE(ItemAt(list(), 2)->m_current);
}

} // namespace
