// The adapter's profile memory, its channel list, NIC information and driver version, through
// qalapi.h.

#include "ApiTestSupport.h"
#include "ReadFile.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qaltest::Profile;
using qaltest::u32;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Four of the first bytes matter to the log check further down, which looks for the text form of
// 01 23 45 67. Change this key and that search text must change with it, or the check can no
// longer find a leak.
const std::vector<uint8_t> kKey40{0x01, 0x23, 0x45, 0x67, 0x89};

// Each test starts from a reset library with adapter 0 open. There is no TearDown, so what a test
// leaves behind lasts until the next reset.
class QalProfiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    }

    // Packs the records one after another into a single array, in the order given, and hands back
    // the bare status so that a test can expect a refusal as well as a success.
    int32_t set(std::initializer_list<const Profile*> profiles)
    {
        // A named local, because the pointer passed on the next line has to stay valid for the
        // whole call.
        const auto records = qaltest::array(profiles);
        return qalSetProfiles(m_adapter, records.data(), static_cast<uint32_t>(profiles.size()));
    }

    // Reads the list in two calls: the first, with no array, learns the count, and the second
    // fills an array of that size. It uses EXPECT throughout, since a fatal ASSERT is only
    // possible in a function that returns void.
    std::vector<std::vector<uint8_t>> get()
    {
        uint32_t count = 0;
        const int32_t sizeStatus = qalGetProfiles(m_adapter, nullptr, &count);
        // An empty list is the one case where asking for the size succeeds, as no room is needed.
        // With profiles present the same question answers "buffer too small" and still sets the
        // count.
        if (count == 0) {
            EXPECT_EQ(sizeStatus, eQALAPI_STATUS_SUCCESS);
            return {};
        }
        EXPECT_EQ(sizeStatus, eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
        // The 0xEE filler makes bytes the adapter leaves unwritten stand out; with a zeroed array,
        // the test that key material reads as zero could pass without anything being written.
        std::vector<uint8_t> array(count * QAL_PROFILE_SIZE, 0xEE);
        EXPECT_EQ(qalGetProfiles(m_adapter, array.data(), &count), eQALAPI_STATUS_SUCCESS);
        std::vector<std::vector<uint8_t>> out;
        // Record i takes the bytes from i * QAL_PROFILE_SIZE up to, but not including, (i + 1) *
        // QAL_PROFILE_SIZE. The count is the one the second call reported.
        for (uint32_t i = 0; i < count; ++i)
            out.emplace_back(array.begin() + i * QAL_PROFILE_SIZE,
                             array.begin() + (i + 1) * QAL_PROFILE_SIZE);
        return out;
    }

    uint32_t m_adapter = 0;
};

TEST_F(QalProfiles, SizeProtocol)
{
    // Starts at a value that cannot be right, so the 0 checked below must have been written by the
    // call.
    uint32_t count = 99;
    EXPECT_EQ(qalGetProfiles(m_adapter, nullptr, &count), eQALAPI_STATUS_SUCCESS) << "no profiles";
    EXPECT_EQ(count, 0u);

    Profile a("Alpha"), b("Beta");
    ASSERT_EQ(set({&a, &b}), eQALAPI_STATUS_SUCCESS);
    count = 0;
    EXPECT_EQ(qalGetProfiles(m_adapter, nullptr, &count), eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    EXPECT_EQ(count, 2u);
    std::vector<uint8_t> array(3 * QAL_PROFILE_SIZE, 0xEE);
    // The count goes in as the room in the array and comes out as the number of profiles. Room for
    // 1 with 2 stored must fail, report 2 and write nothing, not even the one record that would
    // fit.
    count = 1;
    EXPECT_EQ(qalGetProfiles(m_adapter, array.data(), &count), eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(array[0], 0xEE) << "a too small array was written to";
    // With more room than needed the call lowers the count from 3 to 2, and the third record's
    // space must keep its filler.
    count = 3;
    EXPECT_EQ(qalGetProfiles(m_adapter, array.data(), &count), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(array[2 * QAL_PROFILE_SIZE], 0xEE) << "written past the profiles";

    // A null array is accepted together with a count of 0, and this is how the list is cleared.
    EXPECT_EQ(qalSetProfiles(m_adapter, nullptr, 0), eQALAPI_STATUS_SUCCESS) << "an empty list";
    EXPECT_TRUE(get().empty());
}

TEST_F(QalProfiles, AreReportedInOrderWithEveryFieldButTheKeys)
{
    Profile a("Alpha"), b("Beta");
    // Fields the adapter only carries come back as they went.
    a.field(295, 0x11223344)
        .field(303, 7)
        .field(323, 0xCAFE)
        .field(331, 9)
        .field(488, 0xABCD)
        .field(492, 0x55);
    a.bytes[424] = 0x42;
    a.bytes[439] = 0x43;
    // Authentication mode 1 is accepted only with WEP on, as the refusal cases below show, so both
    // are set together.
    b.wep(2).field(QAL_PROF_OFF_AUTH_MODE, 1).field(QAL_PROF_OFF_ADVANCED_LEVEL, 3);
    const std::vector<uint8_t> key104(13, 0x5A);
    // Two keys are stored, at indexes 2 and 0. The false keeps the second from becoming the
    // default, which therefore stays at 2.
    b.key(2, key104).key(0, std::vector<uint8_t>(13, 0x33), false);
    ASSERT_EQ(set({&a, &b}), eQALAPI_STATUS_SUCCESS);

    const auto list = get();
    ASSERT_EQ(list.size(), 2u);
    // The key block is left out of these comparisons, because the adapter reports the state of the
    // keys there and not the bytes it was given.
    EXPECT_TRUE(std::equal(list[0].begin(), list[0].begin() + QAL_PROF_OFF_KEYS, a.bytes));
    EXPECT_TRUE(std::equal(list[0].begin() + 424, list[0].end(), a.bytes + 424));
    EXPECT_TRUE(std::equal(list[1].begin(), list[1].begin() + QAL_PROF_OFF_KEYS, b.bytes));

    const uint8_t* keys = list[1].data() + QAL_PROF_OFF_KEYS;
    EXPECT_EQ(u32(keys + QAL_KEYS_OFF_DEFAULT_INDEX), 2u);
    // One flag for each of the four key slots, counted from 0: keys at indexes 0 and 2 give 1, 0,
    // 1, 0.
    EXPECT_THAT(std::vector<uint8_t>(keys + QAL_KEYS_OFF_PRESENT, keys + QAL_KEYS_OFF_PRESENT + 4),
                ElementsAre(1, 0, 1, 0));
    // The rest of the key block, the material above all, reads as zero.
    for (uint32_t i = QAL_KEYS_OFF_SET_DEFAULT; i < QAL_KEYS_SIZE; ++i)
        EXPECT_EQ(keys[i], 0) << "key block byte " << i;
}

TEST_F(QalProfiles, KeptKeysStayAndRemovedKeysGo)
{
    Profile office("Office");
    // Key index 0 is the default and index 1 a spare, so the spare can be removed later without
    // making the profile invalid.
    office.wep(1).key(0, kKey40).key(1, {9, 9, 9, 9, 9}, false);
    ASSERT_EQ(set({&office}), eQALAPI_STATUS_SUCCESS);

    // Written back as read (every action "keep"): the adapter still joins with the kept key.
    auto list = get();
    ASSERT_EQ(qalSetProfiles(m_adapter, list[0].data(), 1), eQALAPI_STATUS_SUCCESS);
    uint8_t record[QAL_CONNECTION_STATE_SIZE];
    // The record's content does not matter here. The status alone tells whether the adapter could
    // connect with the key it kept.
    EXPECT_EQ(qalGetConnectionState(m_adapter, record), eQALAPI_STATUS_SUCCESS);

    // Key 2 removed, key 1 kept.
    list = get();
    // The actions are four bytes wide, one for each key, so + 4 reaches index 1, which the comment
    // above counts as key 2. Index 0 still has the action it was read with, which keeps its key.
    qaltest::putU32(list[0].data() + QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_ACTION + 4, QAL_KEY_ACTION_REMOVE);
    ASSERT_EQ(qalSetProfiles(m_adapter, list[0].data(), 1), eQALAPI_STATUS_SUCCESS);
    list = get();
    const uint8_t* present = list[0].data() + QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_PRESENT;
    EXPECT_THAT(std::vector<uint8_t>(present, present + 4), ElementsAre(1, 0, 0, 0));

    // A profile of another name keeps nothing: the default key it asks for is missing.
    std::memcpy(list[0].data() + QAL_PROF_OFF_PROFILE_NAME, "Other", 6);
    // The record still asks for WEP with default key 0 and carries no key bytes of its own. Kept
    // keys are found by profile name, and none are stored under this one.
    EXPECT_EQ(qalSetProfiles(m_adapter, list[0].data(), 1),
              eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING);
}

// One way to spoil a sound profile, with the status the whole list must then be refused with. The
// text in what names the case when a check fails.
struct Refusal
{
    const char* what;
    std::function<void(Profile&)> spoil;
    int32_t status;
};

TEST_F(QalProfiles, AListWithAFaultIsRefusedWholeWithTheFaultsStatus)
{
    // Each entry starts from a fresh valid profile, so the status can be put down to the one
    // fault. Several sit just past a limit whose good side is tested at the end: 33 bytes against
    // 32, level 0 against level 1. An entry that needs WEP to reach its fault sets a valid key
    // first.
    const Refusal cases[] = {
        {"empty network name", [](Profile& p) { p.bytes[QAL_PROF_OFF_SSID] = 0; },
         eQALAPI_STATUS_INVALID_PROFILE_SSID},
        {"network name of 33 bytes", [](Profile& p) { std::memset(p.bytes + QAL_PROF_OFF_SSID, 'x', 33); },
         eQALAPI_STATUS_INVALID_PROFILE_SSID},
        {"empty profile name", [](Profile& p) { p.bytes[QAL_PROF_OFF_PROFILE_NAME] = 0; },
         eQALAPI_STATUS_INVALID_PROFILE_SSIDLIST},
        {"profile name without terminator",
         [](Profile& p) {
             // Fills the name field to its last byte, leaving no room for a terminating zero.
             std::memset(p.bytes + QAL_PROF_OFF_PROFILE_NAME, 'y', QAL_PROF_PROFILE_NAME_SIZE);
         },
         eQALAPI_STATUS_INVALID_PROFILE_SSIDLIST},
        {"network mode 3 (a new profile's default)",
         [](Profile& p) { p.field(QAL_PROF_OFF_NETWORK_MODE, 3); },
         eQALAPI_STATUS_INVALID_PROFILE_MACPROTOCOL},
        {"network mode -1", [](Profile& p) { p.field(QAL_PROF_OFF_NETWORK_MODE, 0xFFFFFFFF); },
         eQALAPI_STATUS_INVALID_PROFILE_MACPROTOCOL},
        {"ad hoc without a channel", [](Profile& p) { p.field(QAL_PROF_OFF_NETWORK_MODE, 2); },
         eQALAPI_STATUS_INVALID_PROFILE_IBSS_CHANNEL},
        {"ad hoc on a channel the adapter lacks",
         [](Profile& p) { p.field(QAL_PROF_OFF_NETWORK_MODE, 2).field(QAL_PROF_OFF_CHANNEL, 14); },
         eQALAPI_STATUS_INVALID_PROFILE_IBSS_CHANNEL},
        {"WEP mode 5", [](Profile& p) { p.wep(5); }, eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING},
        {"shared key without WEP", [](Profile& p) { p.field(QAL_PROF_OFF_AUTH_MODE, 1); },
         eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING},
        {"authentication 2", [](Profile& p) { p.wep(1).key(0, kKey40).field(QAL_PROF_OFF_AUTH_MODE, 2); },
         eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING},
        {"WEP without its default key", [](Profile& p) { p.wep(1).key(1, kKey40, false); },
         eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING},
        {"default key 4",
         [](Profile& p) {
             // The key slots are numbered 0 to 3, so 4 is the first index outside them. Key 0 is
             // present, which rules out a missing key as the cause.
             p.wep(1).key(0, kKey40).field(QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_NEW_DEFAULT_INDEX, 4);
         },
         eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING},
        {"key action 3", [](Profile& p) { p.field(QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_ACTION + 8, 3); },
         eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING},
        {"level 0", [](Profile& p) { p.field(QAL_PROF_OFF_ADVANCED_LEVEL, 0); },
         eQALAPI_STATUS_INVALID_PROFILE_AP_DENSITY},
        {"level 6", [](Profile& p) { p.field(QAL_PROF_OFF_ADVANCED_LEVEL, 6); },
         eQALAPI_STATUS_INVALID_PROFILE_AP_DENSITY},
    };
    // A list stored beforehand shows after each refusal that nothing was replaced.
    Profile kept("Kept");
    ASSERT_EQ(set({&kept}), eQALAPI_STATUS_SUCCESS);
    for (const Refusal& c : cases) {
        // The sound profile comes first on purpose: an adapter that took records one by one would
        // already have stored it on reaching the spoilt one.
        Profile sound("Sound"), spoilt("Spoilt");
        c.spoil(spoilt);
        EXPECT_EQ(set({&sound, &spoilt}), c.status) << c.what;
        const auto list = get();
        // Fatal, because the next line reads list[0].
        ASSERT_EQ(list.size(), 1u) << c.what << ": the refused list replaced the old one";
        EXPECT_STREQ(reinterpret_cast<const char*>(list[0].data() + QAL_PROF_OFF_PROFILE_NAME), "Kept");
    }

    // Each twin is valid alone; only the pair is refused, with a status of its own.
    Profile twin1("Twin"), twin2("Twin");
    EXPECT_EQ(set({&twin1, &twin2}), eQALAPI_STATUS_PROFILES_NOT_UNIQUE);
    std::vector<uint8_t> many;
    // The <= builds one record more than the limit. The names P0, P1 and so on differ, so only the
    // count can be at fault, and the same array cut to QAL_MAX_PROFILES is then accepted.
    for (uint32_t i = 0; i <= QAL_MAX_PROFILES; ++i) {
        Profile p("P" + std::to_string(i));
        many.insert(many.end(), p.bytes, p.bytes + QAL_PROFILE_SIZE);
    }
    EXPECT_EQ(qalSetProfiles(m_adapter, many.data(), QAL_MAX_PROFILES + 1),
              eQALAPI_STATUS_INVALID_PROFILE_COUNT);
    EXPECT_EQ(qalSetProfiles(m_adapter, many.data(), QAL_MAX_PROFILES), eQALAPI_STATUS_SUCCESS);

    // Fields whose values are sound pass: a 32-byte name, mode 2 on channel 11, WEP-other, level 1.
    Profile edge(std::string(32, 'n'), 2);
    // Mode 2 needs a channel the adapter has, and 11 is the last in its default list. No key is
    // set, so WEP-other must pass without one, unlike mode 1.
    edge.field(QAL_PROF_OFF_CHANNEL, 11).wep(QAL_WEP_MODE_OTHER).field(QAL_PROF_OFF_ADVANCED_LEVEL, 1);
    EXPECT_EQ(set({&edge}), eQALAPI_STATUS_SUCCESS);
}

TEST_F(QalProfiles, TheStateFileKeepsTheListPrivateAndWithoutLeakingKeysIntoTheLog)
{
    const test_support::TempFolder folder("qalapi-state");
    // The folder "sub" does not exist yet. The library has to create it as well as the file, which
    // is why the permissions of both are checked.
    const std::string path = folder.string() + "/sub/adapter.json";
    ASSERT_EQ(qalSimSetStateFile(path.c_str()), eQALAPI_STATUS_SUCCESS);
    Profile office("Office");
    office.wep(1).key(0, kKey40);
    ASSERT_EQ(set({&office}), eQALAPI_STATUS_SUCCESS);

    struct stat st
    {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets only the owner read
    // and write, and 0700 below lets only the owner into the folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((folder.string() + "/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A new run (a reset) with the same file has the profile, and joins with its key.
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    // The reset has dropped both the list and the link to the state file. Seeing it empty first
    // proves that the profile found below was loaded from the file.
    EXPECT_TRUE(get().empty());
    ASSERT_EQ(qalSimSetStateFile(path.c_str()), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(get().size(), 1u);
    uint8_t record[QAL_CONNECTION_STATE_SIZE];
    EXPECT_EQ(qalGetConnectionState(m_adapter, record), eQALAPI_STATUS_SUCCESS);

    // A file that others may read is refused, not used.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // After this reset the file has to be opened and judged anew, now with its wider permissions.
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSimSetStateFile(path.c_str()), eQALAPI_STATUS_INVALID_PARM);

    // The call log shows profile names, never key bytes.
    for (uint32_t i = 0; i < qalSimCallCount(nullptr); ++i) {
        QalSimCall call;
        ASSERT_EQ(qalSimGetCall(i, &call), eQALAPI_STATUS_SUCCESS);
        // This is how the key's first four bytes would look in escaped text: 0x01 as \x01, then
        // 0x23, 0x45 and 0x67 as the printable #, E and g.
        EXPECT_THAT(call.text, Not(HasSubstr("\\x01#Eg")));
    }
}

// A state file that is refused still holds the user's profiles and keys: it is kept aside,
// private, before the first change writes a new file, and qalsim show says where.
TEST_F(QalProfiles, ARefusedStateFileIsKeptAsideBeforeANewOneIsWritten)
{
    const test_support::TempFolder folder("qalapi-refused");
    const std::string path = folder.string() + "/adapter.json";
    const std::string target = folder.string() + "/elsewhere.json";
    Profile office("Office");
    office.wep(1).key(0, kKey40);
    ASSERT_EQ(qalSimSetStateFile(path.c_str()), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(set({&office}), eQALAPI_STATUS_SUCCESS);
    const std::string good = test_support::readFile(path);
    // The file holds records as hexadecimal text: O is 4f, f is 66, i is 69, c is 63 and e is 65.
    // The same holds for 486f6d65, Home, below.
    ASSERT_THAT(good, HasSubstr("4f6666696365")) << "the record of Office";

    // The content in kept is expected twice: at the path while nothing has changed, and under the
    // new name once a list has been set.
    struct Case
    {
        const char* label;
        std::function<void()> make; // puts the refused file at `path`
        std::string kept;           // the content kept aside
        bool link = false;
    };
    // The unnamed stream closes at the end of its statement, so the text is on file before the
    // mode changes. The explicit chmod is needed because the mode of a new file depends on the
    // umask and an existing file keeps its old one.
    auto write = [&](const std::string& file, const std::string& text, mode_t mode) {
        std::ofstream(file, std::ios::trunc) << text;
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
    };
    const std::string version2 = R"({"version": 2, "profiles": []})";
    // The lambdas capture by reference and run only in the loop below, where each is called after
    // the clean-up.
    const std::vector<Case> cases = {
        {"others may read it", [&] { write(path, good, 0644); }, good},
        {"damaged", [&] { write(path, good.substr(0, good.size() / 2), 0600); },
         good.substr(0, good.size() / 2)},
        {"of an unknown version", [&] { write(path, version2, 0600); }, version2},
        {"a link",
         [&] {
             // What the link points to is a good, private file, so being a link is the only reason
             // left to refuse it.
             write(target, good, 0600);
             ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
         },
         good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The * stands outside the quotes so that the shell expands it and also removes the
        // .refused files of the round before. If they stayed, the expected suffix .2 would already
        // be taken and symlink would fail on the existing path.
        std::system(("rm -f '" + path + "'* '" + target + "'").c_str());
        c.make();
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
        // Though refused, the path is remembered: show names it, and the next change to the list
        // writes there.
        EXPECT_EQ(qalSimSetStateFile(path.c_str()), eQALAPI_STATUS_INVALID_PARM);
        EXPECT_TRUE(get().empty()) << "the refused profiles are not used";
        char reply[2048] = {};
        ASSERT_EQ(qalSimExecute("show", reply, sizeof reply), eQALAPI_STATUS_SUCCESS);
        EXPECT_THAT(reply, HasSubstr("state file: " + path + " (refused: "));
        // For the link this read follows through to the target, so the same comparison works for
        // every case.
        EXPECT_EQ(test_support::readFile(path), c.kept) << "nothing is written before a change";

        // An earlier refused file keeps its name; this one takes the next.
        write(path + ".refused", "earlier", 0600);
        Profile home("Home");
        // Only the set call is captured, because the notice has to come with the first change that
        // moves the file.
        testing::internal::CaptureStderr();
        ASSERT_EQ(set({&home}), eQALAPI_STATUS_SUCCESS);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string aside = path + ".refused.2";
        EXPECT_THAT(said, HasSubstr("is kept as " + aside));
        EXPECT_EQ(test_support::readFile(path + ".refused"), "earlier");
        EXPECT_EQ(test_support::readFile(aside), c.kept);
        struct stat st
        {};
        // lstat describes the link itself. With stat the link would be followed, and the S_ISLNK
        // check could not succeed.
        ASSERT_EQ(lstat(aside.c_str(), &st), 0);
        if (c.link) {
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is kept as a link";
            EXPECT_EQ(test_support::readFile(target), good) << "and what it names is untouched";
        } else {
            // This includes the file that was readable by others: once set aside it is private
            // too.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        // In the link case too, a regular file now stands at the path, so the new list did not go
        // through the link into its target.
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_THAT(test_support::readFile(path), HasSubstr("486f6d65")) << "the record of Home";
        ASSERT_EQ(qalSimExecute("show", reply, sizeof reply), eQALAPI_STATUS_SUCCESS);
        EXPECT_THAT(reply, HasSubstr("the refused file is kept as " + aside));
    }
}

// The list is kept before the adapter takes it: a list that cannot be kept is refused, and the
// adapter and the file keep the list before it. A write leaves alone what other programs that use
// the same file are writing beside it.
TEST_F(QalProfiles, AListTheStateFileCannotKeepIsRefusedAndOtherWritersAreLeftAlone)
{
    const test_support::TempFolder folder("qalapi-keep");
    const std::string sub = folder.string() + "/sub";
    const std::string path = sub + "/adapter.json";
    ASSERT_EQ(qalSimSetStateFile(path.c_str()), eQALAPI_STATUS_SUCCESS);
    Profile office("Office"), home("Home");
    ASSERT_EQ(set({&office}), eQALAPI_STATUS_SUCCESS);
    const std::string kept = test_support::readFile(path);

    // The folder goes, and a plain file takes its name: nothing can be written there.
    ASSERT_EQ(rename(sub.c_str(), (sub + ".moved").c_str()), 0);
    // With a plain file in the folder's place, neither creating the folder nor opening the file
    // can work. Unlike removed permissions, this also stops a test run as root.
    std::ofstream(sub) << "not a folder";
    EXPECT_EQ(set({&office, &home}), eQALAPI_STATUS_FAILURE);
    EXPECT_EQ(get().size(), 1u) << "the adapter keeps the list it could keep";
    // The plain file must go first, since a folder cannot be renamed onto a file.
    ASSERT_EQ(unlink(sub.c_str()), 0);
    ASSERT_EQ(rename((sub + ".moved").c_str(), sub.c_str()), 0);
    EXPECT_EQ(test_support::readFile(path), kept);

    // Another program's write in progress, under the name a shared scheme would give it.
    std::ofstream(path + ".new") << "another program's";
    // The same list that failed is accepted once the folder is back, so a failed write does not
    // block later ones.
    ASSERT_EQ(set({&office, &home}), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(get().size(), 2u);
    EXPECT_EQ(test_support::readFile(path + ".new"), "another program's");
    EXPECT_THAT(test_support::readFile(path), HasSubstr("486f6d65")) << "the record of Home";
}

TEST_F(QalProfiles, ChannelListSizeProtocol)
{
    uint32_t count = 0;
    EXPECT_EQ(qalGetChannelListEx(m_adapter, QAL_CHANNELS_ALL, nullptr, &count),
              eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    EXPECT_EQ(count, 11u);
    // One slot more than the 11 channels, so a write past the end would show in the last one.
    std::vector<uint32_t> channels(12, 0xEEEE);
    // One slot too few: the call reports 11 and leaves the array alone, not filling the ten that
    // would fit.
    count = 10;
    EXPECT_EQ(qalGetChannelListEx(m_adapter, QAL_CHANNELS_ALL, channels.data(), &count),
              eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(channels[0], 0xEEEEu);
    count = 12;
    EXPECT_EQ(qalGetChannelListEx(m_adapter, QAL_CHANNELS_ALL, channels.data(), &count),
              eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(count, 11u);
    EXPECT_THAT(channels, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xEEEE));
    // The null array alone would give the buffer size status, so an unknown type must be found
    // before the buffer is looked at.
    EXPECT_EQ(qalGetChannelListEx(m_adapter, 1, nullptr, &count), eQALAPI_STATUS_INVALID_TYPE);

    // The scenario changes the channels of an adapter that is already open, and the handle stays
    // usable.
    ASSERT_EQ(qalSimLoadScenarioText(R"({"adapter": {"channels": [11, 0, 3]}})", nullptr, 0),
              eQALAPI_STATUS_SUCCESS);
    count = 12;
    EXPECT_EQ(qalGetChannelListEx(m_adapter, QAL_CHANNELS_ALL, channels.data(), &count),
              eQALAPI_STATUS_SUCCESS);
    // Only the first count entries are compared, as the rest of the vector still holds channels
    // from the earlier call.
    EXPECT_THAT(std::vector<uint32_t>(channels.begin(), channels.begin() + count), ElementsAre(11, 0, 3))
        << "in the scenario's order";
}

TEST_F(QalProfiles, NicInformationComesFromTheScenario)
{
    uint8_t record[QAL_NIC_INFO_SIZE];
    // Filled with 0xEE so that the zeros expected below have to be written by the call.
    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(qalGetNICInfo(m_adapter, record), eQALAPI_STATUS_SUCCESS);
    EXPECT_THAT(std::vector<uint8_t>(record, record + 13),
                ElementsAre(0x00, 0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0, 0, 0, 1, 4, 2, 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(record + QAL_NIC_OFF_FIRMWARE_NAME), "QAL 802.11b/g firmware");
    EXPECT_THAT(std::vector<uint8_t>(record + 45, record + 58),
                ElementsAre(0x2b, 0x1a, 0x13, 0x00, 0x2b, 0x1a, 0x01, 0x00, 1, 1, 0, 3, 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(record + QAL_NIC_OFF_SERIAL), "QS2004-001234");
    // The string comparison above stops at the first zero, so the last byte of the field is
    // checked separately.
    EXPECT_EQ(record[79], 0) << "the serial's field ends terminated";
}

TEST_F(QalProfiles, DriverVersionQuery)
{
    uint8_t value[8] = {};
    uint32_t returned = 0;
    // This call reports success as nonzero and failure as 0, the reverse of comparing with a
    // status code, hence EXPECT_NE here and EXPECT_EQ for the failures below.
    EXPECT_NE(qalIssueQueryOid(m_adapter, QAL_OID_DRIVER_VERSION, value, 4, &returned), 0);
    EXPECT_EQ(returned, 4u);
    // Each part of the version takes one byte, highest first: 01, 04, 02, 00.
    EXPECT_EQ(u32(value), 0x01040200u) << "1.4.2.0";
    // Three bytes are one too few for the value. The call fails but still reports the 4 it needs.
    EXPECT_EQ(qalIssueQueryOid(m_adapter, QAL_OID_DRIVER_VERSION, value, 3, &returned), 0);
    EXPECT_EQ(returned, 4u) << "the size it needs";
    EXPECT_EQ(qalIssueQueryOid(m_adapter, 0x00010117, value, 4, &returned), 0) << "an OID it does not know";
    EXPECT_EQ(qalIssueQueryOid(m_adapter, QAL_OID_DRIVER_VERSION, nullptr, 4, &returned), 0);

    // The scenario gives the version as hexadecimal text, and the query returns it as a number.
    ASSERT_EQ(qalSimLoadScenarioText(R"({"adapter": {"driverVersion": "0x0103ffff"}})", nullptr, 0),
              eQALAPI_STATUS_SUCCESS);
    EXPECT_NE(qalIssueQueryOid(m_adapter, QAL_OID_DRIVER_VERSION, value, 4, &returned), 0);
    EXPECT_EQ(u32(value), 0x0103FFFFu);
}

} // namespace
