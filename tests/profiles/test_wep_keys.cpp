// The WEP key rules: the digest the 104-bit generator rests on, both generators against keys
// published for the same passphrases, the text forms, and the checks of a profile's key texts.

#include "ProfileTestSupport.h"
#include "ResourceModuleScope.h"

#include "profiles/Md5.h"
#include "profiles/WepKeys.h"

#include "platform/Exceptions.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_profiles;

namespace {

std::string HexOf(const std::uint8_t* bytes, std::size_t size)
{
    return KeyToHex(bytes, static_cast<int>(size * 8));
}

// The four keys of a set as hexadecimal text of `bits` each.
std::vector<std::string> KeysOf(const WepKeySet& keys, int bits)
{
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < 4; ++k) {
        texts.push_back(KeyToHex(keys.data() + 13 * k, bits));
    }
    return texts;
}

std::vector<std::string> Generate(const std::string& passphrase, int selector)
{
    WepKeySet keys{};
    GenerateWepKeys(passphrase, selector, keys);
    return KeysOf(keys, selector == kWepGenerate104 ? 104 : 40);
}

} // namespace

TEST(Md5, TheTestSuiteOfItsDefinition)
{
    // The test suite at the end of the digest's definition, and inputs either side of the point
    // where the length no longer fits into the last block.
    const struct
    {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const auto& c : cases) {
        const Md5Digest digest = Md5Of(reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size());
        EXPECT_EQ(HexOf(digest.data(), digest.size()), c.digest) << c.input.size() << " bytes";
    }
}

TEST(WepKeys, FortyBitKeysAreThoseOthersPublishForThePassphrase)
{
    // Published by users of access points that generate keys the same way.
    EXPECT_EQ(Generate("badpw", kWepGenerate40),
              (std::vector<std::string>{"02cb778981", "c27236dfb1", "c90c104fa2", "a804571cc0"}));
    // Any selector but the 104-bit one gives 40-bit keys.
    EXPECT_EQ(Generate("badpw", 0), Generate("badpw", kWepGenerate40));
}

TEST(WepKeys, TheFortyBitSeedFoldsThePassphraseFourBytesApart)
{
    // "a" and "a\0\0\0" leave the same seed; so do two passphrases whose bytes four apart swap
    // places; a fifth byte folds back onto the first.
    EXPECT_EQ(Generate("abcdefgh", kWepGenerate40), Generate("efghabcd", kWepGenerate40));
    EXPECT_EQ(Generate("abcde", kWepGenerate40), Generate(std::string(1, 'a' ^ 'e') + "bcd", kWepGenerate40));
    EXPECT_NE(Generate("ab", kWepGenerate40), Generate("ba", kWepGenerate40));
}

TEST(WepKeys, HundredAndFourBitKeysAreDigestsOfThePassphraseRepeated)
{
    // Key 1 as published for this passphrase; keys 2 to 4 computed with an independent MD5
    // (Python's hashlib) over the passphrase with its growing suffixes repeated to 64 bytes.
    EXPECT_EQ(Generate("let me in", kWepGenerate104),
              (std::vector<std::string>{"8deeb02401bbe30372362eb214", "2fa68ec393526a668babca7813",
                                        "585b3424b904073cc7c2e28606", "f39c5eee4ddcf242a34cc26f99"}));
    // Three characters are repeated 21 times and cut after the first character.
    EXPECT_EQ(Generate("abc", kWepGenerate104),
              (std::vector<std::string>{"efefeedae197ed614b582e1490", "ea701f87b4edf626c31429c413",
                                        "91082f0b1316fe8dd6bb9d93a0", "9e9c55d46391c38e69f133923f"}));
}

TEST(WepKeys, AnEmptyPassphraseLeavesTheKeysAlone)
{
    WepKeySet keys;
    keys.fill(0x5A);
    const WepKeySet before = keys;
    GenerateWepKeys("", kWepGenerate104, keys);
    GenerateWepKeys("", kWepGenerate40, keys);
    EXPECT_EQ(keys, before);
}

TEST(WepKeys, FortyBitKeysLeaveTheRestOfEachSlotAlone)
{
    WepKeySet keys;
    keys.fill(0xEE);
    GenerateWepKeys("badpw", kWepGenerate40, keys);
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t i = 5; i < 13; ++i) {
            EXPECT_EQ(keys[13 * k + i], 0xEE) << "key " << k + 1 << " byte " << i;
        }
    }
}

TEST(WepKeys, TextForms)
{
    const std::uint8_t bytes[13] = {0x00, 0x0F, 0xA0, 0xFF, 0x12, 0x34, 0x56,
                                    0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01};
    EXPECT_EQ(KeyToHex(bytes, 0), "");
    EXPECT_EQ(KeyToHex(bytes, 40), "000fa0ff12");
    EXPECT_EQ(KeyToHex(bytes, 104), "000fa0ff123456789abcdef001");

    const struct
    {
        std::string text;
        bool ascii;
        int size;
    } cases[] = {
        {"abcde", true, 1},
        {"0123456789", false, 1},
        {"abcdefghijklm", true, 2},
        {std::string(26, 'a'), false, 2},
        {"", false, 2},
        {"abcdef", false, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAsciiKey(c.text), c.ascii) << c.text;
        EXPECT_EQ(KeySizeOf(c.text), c.size) << c.text;
    }
}

class WepModeFromKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { MessageBoxSeam::enable(); }
    void TearDown() override
    {
        MessageBoxSeam::takeCalls();
        MessageBoxSeam::disable();
    }

    ResourceModuleScope m_resources{"kivres.so"};
};

TEST_F(WepModeFromKeysTest, TheModeFollowsTheTypedKeysOrTheStoredOne)
{
    const std::string mask(KeyMask);
    const struct
    {
        const char* what;
        std::array<std::string, 4> keys;
        int defaultKey;
        std::int32_t stored;
        std::int32_t mode; // 0: refused
        const char* message;
    } cases[] = {
        {"one 40-bit key", {"0123456789", "", "", ""}, 0, 0, 1, nullptr},
        {"text keys of 13", {"abcdefghijklm", "", "nopqrstuvwxyz", ""}, 2, 0, 2, nullptr},
        {"all masked keep mode 4", {mask, "", mask, ""}, 0, 4, 4, nullptr},
        {"masked 104 and a typed 104", {mask, std::string(26, 'a'), "", ""}, 1, 2, 2, nullptr},
        {"no key", {"", "", "", ""}, 0, 0, 0, "Please enter at least one WEP key."},
        {"no default key",
         {"0123456789", "", "", ""},
         -1,
         0,
         0,
         "Please choose which key is the default key."},
        {"empty default key",
         {"0123456789", "", "", ""},
         1,
         0,
         0,
         "The default key is empty. Enter it, or choose another default key."},
        {"10 and 26 digits",
         {"0123456789", std::string(26, 'b'), "", ""},
         0,
         0,
         0,
         "All WEP keys of a profile must have the same size."},
        {"masked 104 and a typed 40",
         {mask, "abcde", "", ""},
         0,
         2,
         0,
         "All WEP keys of a profile must have the same size."},
    };
    for (const auto& c : cases) {
        std::int32_t mode = 0;
        try {
            mode = WepModeFromKeys(nullptr, c.keys, c.defaultKey, c.stored);
        } catch (CUserException* e) {
            e->Delete();
        }
        EXPECT_EQ(mode, c.mode) << c.what;
        const std::vector<MessageBoxCall> boxes = MessageBoxSeam::takeCalls();
        if (c.message == nullptr) {
            EXPECT_TRUE(boxes.empty()) << c.what;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].text, c.message) << c.what;
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION) << c.what;
        }
    }
}
