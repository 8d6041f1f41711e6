// Key edits: what each state of a key field records in the pending block, what stays pending
// between edits, the default key, and that key material does not outlive its profile.

#include "ProfileTestSupport.h"

#include "profiles/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

using namespace testing_profiles;

namespace {

using Slot = std::array<std::uint8_t, 13>;

Slot SlotOf(const QALAPI_WEP_KEY_UPDATE& keys, int index)
{
    Slot slot;
    std::memcpy(slot.data(), keys.KeyMaterial[index], slot.size());
    return slot;
}

std::array<std::uint32_t, 4> ActionsOf(const QALAPI_WEP_KEY_UPDATE& keys)
{
    return {keys.KeyAction[0], keys.KeyAction[1], keys.KeyAction[2], keys.KeyAction[3]};
}

std::array<std::uint8_t, 4> PresentOf(const QALAPI_WEP_KEY_UPDATE& keys)
{
    return {keys.KeyPresent[0], keys.KeyPresent[1], keys.KeyPresent[2], keys.KeyPresent[3]};
}

// A WEP profile as the adapter reports it: which keys exist and the default key, nothing else.
CProfile ReadFromAdapter(std::array<std::uint8_t, 4> present, std::uint32_t defaultKey,
                         std::array<std::uint32_t, 4> actions = {})
{
    QALAPI_PROFILE record;
    std::strcpy(record.Ssid, "office");
    std::strcpy(record.ProfileName, "office");
    record.WepMode = 1;
    record.KeyUpdate.DefaultKeyIndex = defaultKey;
    for (int k = 0; k < 4; ++k) {
        record.KeyUpdate.KeyPresent[k] = present[k];
        record.KeyUpdate.KeyAction[k] = actions[k];
    }
    return CProfile::FromData(record);
}

TEST(ProfileKeys, ATypedKeyGoesIntoTheStartOfItsSlot)
{
    struct Case
    {
        bool ascii;
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {false, "0123456789", {0x01, 0x23, 0x45, 0x67, 0x89}},
        {false, "ABCDEFabcd", {0xab, 0xcd, 0xef, 0xab, 0xcd}},
        {false, "aBcDeF0918", {0xab, 0xcd, 0xef, 0x09, 0x18}},
        {false,
         "00112233445566778899AaBbCc",
         {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc}},
        {true, "Kiv5!", {'K', 'i', 'v', '5', '!'}},
        {true, "0123456789", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
        {true, "abcdefghijklm", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm'}},
    };
    for (const Case& c : cases) {
        for (int index = 0; index < 4; ++index) {
            CProfile profile;
            profile.SetKey(index, c.ascii, WEP_KEY_TYPED, c.text);

            const QALAPI_WEP_KEY_UPDATE& keys = profile.pendingKeys();
            Slot expected{};
            std::copy(c.bytes.begin(), c.bytes.end(), expected.begin());
            EXPECT_EQ(SlotOf(keys, index), expected) << c.text << " into key " << index;
            EXPECT_EQ(keys.KeyPresent[index], 1);
            EXPECT_EQ(Copy(keys.KeyAction[index]), WEP_KEY_ACTION_SET);
            for (int other = 0; other < 4; ++other) {
                if (other != index) {
                    EXPECT_EQ(SlotOf(keys, other), Slot{}) << c.text << " into key " << index;
                    EXPECT_EQ(Copy(keys.KeyAction[other]), 0u);
                }
            }
            // Nothing reaches the record until it is sent.
            EXPECT_EQ(SlotOf(profile.data().KeyUpdate, index), Slot{});
        }
    }
}

TEST(ProfileKeys, AShortKeyOverALongOneChangesOnlyTheFirstFiveBytes)
{
    CProfile profile;
    profile.SetKey(2, false, WEP_KEY_TYPED, "0102030405060708090a0b0c0d");
    profile.SetKey(2, true, WEP_KEY_TYPED, "abcde");
    EXPECT_EQ(SlotOf(profile.pendingKeys(), 2), (Slot{'a', 'b', 'c', 'd', 'e', 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST(ProfileKeys, AnEmptiedKeyIsRemovedAndItsSlotWiped)
{
    CProfile profile = ReadFromAdapter({1, 1, 0, 0}, 0);
    profile.SetKey(0, false, WEP_KEY_TYPED, "0102030405060708090a0b0c0d");
    profile.SetKey(1, true, WEP_KEY_TYPED, "Kiv5!");
    profile.SetKey(0, false, WEP_KEY_EMPTIED, "");

    const QALAPI_WEP_KEY_UPDATE& keys = profile.pendingKeys();
    EXPECT_EQ(PresentOf(keys), (std::array<std::uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(ActionsOf(keys), (std::array<std::uint32_t, 4>{2, 1, 0, 0}));
    EXPECT_EQ(SlotOf(keys, 0), Slot{});
    EXPECT_EQ(SlotOf(keys, 1), (Slot{'K', 'i', 'v', '5', '!'}));
}

// The editor's OK on a profile read with keys 1 and 3 set (key 3 with an action the adapter
// reported), keys 2 and 4 left empty: key 1 is kept, 2 and 4 go, and key 3 keeps its action
// because a change is pending by the time its turn comes.
TEST(ProfileKeys, AMaskedKeyIsKeptUnlessAChangeIsPending)
{
    CProfile profile = ReadFromAdapter({1, 0, 1, 0}, 2, {0, 0, 1, 0});
    profile.SetKey(0, false, WEP_KEY_LEFT, "********************");
    profile.SetKey(1, false, WEP_KEY_EMPTIED, "");
    profile.SetKey(2, false, WEP_KEY_LEFT, "********************");
    profile.SetKey(3, false, WEP_KEY_EMPTIED, "");
    profile.SetDefaultKeyIndex(2);

    const QALAPI_WEP_KEY_UPDATE& keys = profile.pendingKeys();
    EXPECT_EQ(ActionsOf(keys), (std::array<std::uint32_t, 4>{0, 2, 1, 2}));
    EXPECT_EQ(PresentOf(keys), (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(keys.SetDefaultKey, 1);
    EXPECT_EQ(Copy(keys.NewDefaultKeyIndex), 2u);
}

TEST(ProfileKeys, KeysTypedInOneEditStayPendingUntilTheyAreSent)
{
    CProfile profile = ReadFromAdapter({0, 0, 0, 0}, 0);
    const char* typed[] = {"0102030405", "1112131415", "2122232425", "3132333435"};

    // First edit: all four keys typed.
    for (int k = 0; k < 4; ++k) {
        profile.SetKey(k, false, WEP_KEY_TYPED, typed[k]);
    }
    profile.SetDefaultKeyIndex(0);

    // Second edit before a write: all four shown masked. Nothing of the first edit is lost.
    for (int k = 0; k < 4; ++k) {
        profile.SetKey(k, false, WEP_KEY_LEFT, "********************");
    }
    profile.SetDefaultKeyIndex(0);
    EXPECT_EQ(ActionsOf(profile.pendingKeys()), (std::array<std::uint32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(SlotOf(profile.pendingKeys(), 3), (Slot{0x31, 0x32, 0x33, 0x34, 0x35}));

    // The write sends the keys and commits the block into the record.
    const QALAPI_PROFILE sent = profile.ToData();
    EXPECT_EQ(ActionsOf(sent.KeyUpdate), (std::array<std::uint32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(SlotOf(sent.KeyUpdate, 1), (Slot{0x11, 0x12, 0x13, 0x14, 0x15}));
    EXPECT_EQ(std::memcmp(&profile.data().KeyUpdate, &profile.pendingKeys(), sizeof(QALAPI_WEP_KEY_UPDATE)),
              0);
    profile.ConfirmWritten();

    // An edit after the write that leaves every key masked keeps them all.
    for (int k = 0; k < 4; ++k) {
        profile.SetKey(k, false, WEP_KEY_LEFT, "********************");
    }
    EXPECT_EQ(ActionsOf(profile.pendingKeys()), (std::array<std::uint32_t, 4>{0, 0, 0, 0}));

    // A key typed after the write is pending again, and masked keys behind it stay as they are.
    CProfile again = profile;
    again.ToData();
    again.ConfirmWritten();
    again.SetKey(0, false, WEP_KEY_TYPED, "a1a2a3a4a5");
    again.SetKey(1, false, WEP_KEY_LEFT, "********************");
    EXPECT_EQ(ActionsOf(again.pendingKeys()), (std::array<std::uint32_t, 4>{1, 0, 0, 0}));
}

TEST(ProfileKeys, AKeyChangeOfAFailedWriteStaysPendingThroughTheNextEdit)
{
    // What the editor records for a key field when it saves, per key: left masked, typed, emptied.
    struct Case
    {
        const char* what;
        bool confirmed; // the write that ToData prepared reached the adapter
        std::array<std::uint32_t, 4> actions;
    };
    const Case cases[] = {
        {"written: masked keys are kept as they are", true, {0, 2, 0, 0}},
        {"the write failed: key 1 is still to be set, key 2 still to be removed", false, {1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        CProfile profile = ReadFromAdapter({0, 1, 0, 0}, 1);
        profile.SetKey(0, false, WEP_KEY_TYPED, "0102030405");
        profile.SetKey(1, false, WEP_KEY_EMPTIED, "");
        profile.SetDefaultKeyIndex(0);
        profile.ToData();
        if (c.confirmed) {
            profile.ConfirmWritten();
        }

        // The user opens the profile again and saves it without touching the keys: key 1 shows
        // the mask, key 2 is empty and stays so, keys 3 and 4 were never set.
        CProfile edited = profile;
        edited.SetKey(0, false, WEP_KEY_LEFT, "********************");
        edited.SetKey(1, false, WEP_KEY_EMPTIED, "");
        for (int k = 2; k < 4; ++k) {
            edited.SetKey(k, false, WEP_KEY_LEFT, "********************");
        }
        EXPECT_EQ(ActionsOf(edited.pendingKeys()), c.actions) << c.what;
        EXPECT_EQ(SlotOf(edited.pendingKeys(), 0), (Slot{1, 2, 3, 4, 5})) << c.what;
        EXPECT_EQ(ActionsOf(edited.ToData().KeyUpdate), c.actions) << c.what << ": what the next write sends";
    }
}

TEST(ProfileKeys, TheDefaultKeyIndex)
{
    for (int index = 0; index < 4; ++index) {
        CProfile profile = ReadFromAdapter({1, 1, 1, 1}, 3);
        profile.SetDefaultKeyIndex(index);
        EXPECT_EQ(profile.pendingKeys().SetDefaultKey, 1);
        EXPECT_EQ(Copy(profile.pendingKeys().NewDefaultKeyIndex), static_cast<std::uint32_t>(index));
        EXPECT_EQ(Copy(profile.pendingKeys().DefaultKeyIndex), static_cast<std::uint32_t>(index));
    }

    // None chosen: only the request to apply an index is withdrawn.
    CProfile profile = ReadFromAdapter({1, 1, 1, 1}, 3);
    profile.SetDefaultKeyIndex(1);
    profile.SetDefaultKeyIndex(-1);
    EXPECT_EQ(profile.pendingKeys().SetDefaultKey, 0);
    EXPECT_EQ(Copy(profile.pendingKeys().NewDefaultKeyIndex), 1u);
    EXPECT_EQ(Copy(profile.pendingKeys().DefaultKeyIndex), 1u);
}

TEST(ProfileKeys, AnEditNeverWritesOutsideItsKeySlot)
{
    CProfile profile;
    EXPECT_THROW(profile.SetKey(-1, true, WEP_KEY_TYPED, "abcde"), std::out_of_range);
    EXPECT_THROW(profile.SetKey(4, true, WEP_KEY_TYPED, "abcde"), std::out_of_range);
    EXPECT_THROW(profile.SetKey(4, false, WEP_KEY_EMPTIED, ""), std::out_of_range);

    // Texts longer than a slot, which the editor never lets through, fill one slot and no more.
    profile.SetKey(1, true, WEP_KEY_TYPED, std::string(40, 'x'));
    profile.SetKey(2, false, WEP_KEY_TYPED, std::string(60, 'f'));
    const QALAPI_WEP_KEY_UPDATE& keys = profile.pendingKeys();
    EXPECT_EQ(SlotOf(keys, 0), Slot{});
    Slot xs;
    xs.fill('x');
    EXPECT_EQ(SlotOf(keys, 1), xs);
    Slot ffs;
    ffs.fill(0xff);
    EXPECT_EQ(SlotOf(keys, 2), ffs);
    EXPECT_EQ(SlotOf(keys, 3), Slot{});
}

// The object's own storage no longer holds a key once the profile is gone.
TEST(ProfileKeys, KeyMaterialIsWipedWhenTheProfileIsDestroyed)
{
    const Slot secret{0x5e, 0xc7, 0xe7, 0x4b, 0x1a, 0x9d, 0x33, 0x0f, 0xc2, 0x81, 0x6a, 0xd4, 0x27};
    const std::string hex = "5ec7e74b1a9d330fc2816ad427";
    const auto holdsSecret = [&secret](const unsigned char* bytes, std::size_t size) {
        return std::search(bytes, bytes + size, secret.begin(), secret.end()) != bytes + size;
    };

    alignas(CProfile) unsigned char storage[sizeof(CProfile)];
    auto* profile = new (storage) CProfile;
    profile->SetKey(3, false, WEP_KEY_TYPED, hex);
    profile->ToData(); // now in both blocks
    ASSERT_TRUE(holdsSecret(storage, sizeof storage));
    profile->~CProfile();
    EXPECT_FALSE(holdsSecret(storage, sizeof storage));
}

} // namespace
