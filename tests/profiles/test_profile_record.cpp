// The profile record byte for byte: defaults, fields where the library expects them, carried
// fields, the bytes that always go out as zero.

#include "ProfileTestSupport.h"

#include "profiles/Profile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testing_profiles;

namespace {

// Checks a profile record byte by byte on its way through CProfile. A test fills a byte array,
// turns it into a QALAPI_PROFILE with FromBytes, wraps that with FromData, and compares what
// ToData gives back with an expected array edited at literal offsets. Those offsets are written
// out by hand, so a shifted field shows up instead of moving both sides of the comparison. Key
// edits wait in a pending block until ToData commits them to the record.
std::uint32_t U32At(const Bytes& bytes, std::size_t at)
{
    // Bytes are widened before the shift, because a byte of 0x80 or more shifted by 24 as a plain
    // int would reach the sign bit. The bytes 0B 00 00 00 give 11. The caller keeps at + 3 inside
    // the array; nothing here checks it.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Applied to expected arrays, because a record from ToData has zeros here while the pattern it was
// read from need not. The end is exclusive: 488 - 440 = 48 bytes, and byte 488 belongs to the next
// field.
void ZeroCleared(Bytes& bytes)
{
    std::fill(bytes.begin() + 440, bytes.begin() + 488, 0);
}

TEST(ProfileRecord, ANewProfileSendsTheDefaults)
{
    EXPECT_EQ(BytesOf(QALAPI_PROFILE{}), DefaultBytes());

    CProfile profile;
    EXPECT_EQ(BytesOf(profile.ToData()), DefaultBytes());
    EXPECT_EQ(profile.Name(), "");
    EXPECT_EQ(profile.securityClass(), 0);
    EXPECT_EQ(profile.SignalLevel(), 0);
    EXPECT_TRUE(profile.network().entries().empty());
}

// Each named field is read from the bytes where the library puts it, little-endian.
TEST(ProfileRecord, FieldsSitAtTheLibrarysOffsets)
{
    const Bytes bytes = PatternBytes();
    const QALAPI_PROFILE r = QALAPI_PROFILE::FromBytes(bytes.data());
    const QALAPI_WEP_KEY_UPDATE& k = r.KeyUpdate;

    struct Field
    {
        const char* name;
        std::uint32_t value;
        std::size_t offset;
    };
    // Values are copied into the table, since many of these 32-bit fields start at odd offsets and
    // EXPECT_EQ takes its arguments by reference. Key actions are four bytes apart, which puts
    // KeyAction[3] at 356 + 3 * 4 = 368.
    const Field fields[] = {
        {"Opaque295", r.Opaque295, 295},
        {"NetworkMode", static_cast<std::uint32_t>(r.NetworkMode), 299},
        {"Opaque303", r.Opaque303, 303},
        {"Opaque307", r.Opaque307, 307},
        {"AuthMode", static_cast<std::uint32_t>(r.AuthMode), 311},
        {"WepMode", static_cast<std::uint32_t>(r.WepMode), 315},
        {"AdvancedLevel", static_cast<std::uint32_t>(r.AdvancedLevel), 319},
        {"Opaque323", r.Opaque323, 323},
        {"Channel", r.Channel, 327},
        {"Opaque331", r.Opaque331, 331},
        {"Opaque335", r.Opaque335, 335},
        {"Opaque339", r.Opaque339, 339},
        {"DefaultKeyIndex", k.DefaultKeyIndex, 343},
        {"NewDefaultKeyIndex", k.NewDefaultKeyIndex, 352},
        {"KeyAction[0]", k.KeyAction[0], 356},
        {"KeyAction[3]", k.KeyAction[3], 368},
        {"Opaque488", r.Opaque488, 488},
        {"Opaque492", r.Opaque492, 492},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(f.value, U32At(bytes, f.offset)) << f.name;
    }
    EXPECT_STREQ(r.Ssid, "office");
    EXPECT_STREQ(r.ProfileName, "office");
    EXPECT_EQ(r.Bssid[0], bytes[289]);
    EXPECT_EQ(r.Bssid[5], bytes[294]);
    EXPECT_EQ(k.KeyPresent[3], bytes[350]);
    EXPECT_EQ(k.SetDefaultKey, bytes[351]);
    EXPECT_EQ(k.KeyMaterial[0][0], bytes[372]);
    EXPECT_EQ(k.KeyMaterial[3][12], bytes[423]);
    EXPECT_EQ(r.Opaque424[0], bytes[424]);
    EXPECT_EQ(r.Cleared440[47], bytes[487]);
    // The bare record keeps bytes 440 to 487 as they came; clearing them is the work of CProfile.
    EXPECT_EQ(BytesOf(r), bytes);
}

TEST(ProfileRecord, AProfileReadFromTheAdapterSendsItsBytesBack)
{
    const Bytes read = PatternBytes();
    Bytes expected = read;
    ZeroCleared(expected);

    CProfile profile = CProfile::FromData(QALAPI_PROFILE::FromBytes(read.data()));
    const CProfile copy(profile);
    CProfile assigned;
    assigned = profile;

    EXPECT_EQ(BytesOf(profile.ToData()), expected);
    EXPECT_EQ(BytesOf(CProfile(copy).ToData()), expected);
    EXPECT_EQ(BytesOf(assigned.ToData()), expected);
    // Sending commits the (unchanged) pending block; a second send is the same.
    EXPECT_EQ(BytesOf(profile.ToData()), expected);
}

TEST(ProfileRecord, ReadModifyWriteChangesOnlyTheEditedBytes)
{
    const Bytes read = PatternBytes("office", "office");
    CProfile profile = CProfile::FromData(QALAPI_PROFILE::FromBytes(read.data()));

    profile.SetName("lab");
    profile.data().WepMode = 2;
    profile.data().Channel = 11;
    // Keys set this way reach the record when ToData commits the pending block; the fields written
    // through data() above are in it at once.
    profile.SetKey(1, false, WEP_KEY_TYPED, "00112233445566778899aabbcc");
    profile.SetKey(2, false, WEP_KEY_EMPTIED, "");
    profile.SetDefaultKeyIndex(1);

    Bytes expected = read;
    ZeroCleared(expected);
    PutText(expected, 0, "lab");  // the rest of "office" stays behind the terminator
    PutText(expected, 33, "lab"); // likewise
    PutU32(expected, 315, 2);
    PutU32(expected, 327, 11);
    PutU32(expected, 343, 1); // DefaultKeyIndex
    expected[348] = 1;        // KeyPresent[1]
    expected[349] = 0;        // KeyPresent[2]
    expected[351] = 1;        // SetDefaultKey
    PutU32(expected, 352, 1); // NewDefaultKeyIndex
    PutU32(expected, 360, 1); // KeyAction[1]
    PutU32(expected, 364, 2); // KeyAction[2]
    // Slot 1 starts at 372 + 13 = 385 and slot 2 at 398. The 26 typed digits pair up into 00, 11
    // and so on to cc, so byte 12 is 12 * 0x11 = 0xcc and the slot is full.
    for (std::size_t i = 0; i < 13; ++i) {
        expected[385 + i] = static_cast<std::uint8_t>(i * 0x11); // KeyMaterial[1]
        expected[398 + i] = 0;                                   // KeyMaterial[2], wiped
    }

    EXPECT_EQ(BytesOf(profile.ToData()), expected);
    EXPECT_EQ(profile.Name(), "lab");
}

TEST(ProfileRecord, BytesFrom440To487AlwaysGoOutAsZero)
{
    CProfile profile = CProfile::FromData(QALAPI_PROFILE::FromBytes(PatternBytes().data()));
    EXPECT_EQ(std::count(profile.data().Cleared440, profile.data().Cleared440 + 48, 0), 48)
        << "not kept from the adapter";

    // The block was already zero after FromData, so it is filled here to show that ToData clears
    // it by itself.
    std::memset(profile.data().Cleared440, 0x5A, sizeof profile.data().Cleared440);
    const Bytes sent = BytesOf(profile.ToData());
    EXPECT_EQ(std::count(sent.begin() + 440, sent.begin() + 488, 0), 48);
    EXPECT_EQ(sent[439], PatternBytes()[439]);
    EXPECT_EQ(sent[488], PatternBytes()[488]);
}

TEST(ProfileRecord, AProfileReadFromTheAdapterTakesItsNameAndClassFromTheRecord)
{
    Bytes read = PatternBytes("net", "profile name");
    PutU32(read, 315, 3);
    const CProfile profile = CProfile::FromData(QALAPI_PROFILE::FromBytes(read.data()));

    EXPECT_EQ(profile.Name(), "profile name");
    EXPECT_EQ(profile.securityClass(), 1);
    EXPECT_TRUE(profile.network().entries().empty());
    EXPECT_EQ(profile.SignalLevel(), 0);
    // The pending block starts as a copy of the record's own keys; that is why committing it
    // without an edit changes nothing.
    EXPECT_EQ(std::memcmp(&profile.pendingKeys(), &profile.data().KeyUpdate, sizeof(QALAPI_WEP_KEY_UPDATE)),
              0);

    // A name that fills its field without a terminator is read to the field's end.
    std::fill(read.begin() + 33, read.begin() + 289, 'n');
    EXPECT_EQ(CProfile::FromData(QALAPI_PROFILE::FromBytes(read.data())).Name(), std::string(256, 'n'));
}

TEST(ProfileRecord, SecurityClassOfWepMode)
{
    // 0 is class 0, 1 to 4 are class 1, and the other values tried are class 2, the negative one
    // included. 256 would pass for 0 if just its low byte were looked at.
    const std::pair<std::int32_t, int> cases[] = {{0, 0}, {1, 1}, {2, 1},   {3, 1},  {4, 1},
                                                  {5, 2}, {6, 2}, {255, 2}, {-1, 2}, {256, 2}};
    for (const auto& [wepMode, securityClass] : cases) {
        EXPECT_EQ(SecurityClassOf(wepMode), securityClass) << "WepMode " << wepMode;

        Bytes read = PatternBytes();
        PutU32(read, 315, static_cast<std::uint32_t>(wepMode));
        EXPECT_EQ(CProfile::FromData(QALAPI_PROFILE::FromBytes(read.data())).securityClass(), securityClass)
            << "WepMode " << wepMode;
    }
}

} // namespace
