// The adapter's profile memory as it is kept between runs, and the private file it lives in.

#include "ProfileMemory.h"
#include "StateFile.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qalsim::ProfileMemory;
using qalsim::ProfileSeed;
using qalsim::StateFile;
using ::testing::HasSubstr;
using ::testing::Not;

// Passed to replace() as the adapter's channels; the profile with channel 11 in the first test
// needs 11 to be among them.
const std::vector<uint32_t> kChannels{1, 6, 11};

ProfileSeed seed(const std::string& name, std::vector<uint8_t> key = {})
{
    ProfileSeed s;
    s.ssid.assign(name.begin(), name.end());
    if (!key.empty()) {
        // A key of 13 bytes gets mode 2, one of another length, such as the five bytes used below,
        // mode 1. The size is read before the key is moved away on the next line. Without a key
        // both fields keep their defaults.
        s.wepMode = key.size() == 13 ? 2 : 1;
        s.keys[0] = std::move(key);
    }
    return s;
}

TEST(QalProfileMemory, ARoundTripThroughTheStateKeepsRecordsAndKeys)
{
    ProfileMemory memory;
    ProfileSeed cell = seed("Cell");
    cell.networkMode = 2;
    cell.channel = 11;
    // Three different kinds: one with a key, one with nothing but a name, and one with a mode and
    // channel of its own.
    memory.replace({seed("Office", {1, 2, 3, 4, 5}), seed("Guest"), cell}, kChannels);
    const std::string stored = memory.serialize();

    // Restored whatever channels the adapter of the next run has: the list was checked when it
    // was written, and a scenario without channel 11 must not lose the user's profiles.
    ProfileMemory restored;
    restored.deserialize(stored);
    ASSERT_EQ(restored.profiles().size(), 3u);
    EXPECT_EQ(restored.profiles()[0].record, memory.profiles()[0].record);
    // The key comes back by way of the stored text, so this fails if serialize() leaves it out.
    EXPECT_EQ(restored.profiles()[0].defaultKey(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(restored.profiles()[1].profileName(), "Guest");
}

TEST(QalProfileMemory, ADamagedStateIsRefusedAndChangesNothing)
{
    ProfileMemory memory;
    memory.replace({seed("Kept")}, kChannels);
    const std::string good = memory.serialize();
    // Works on a copy of the good text and replaces the first match. A pattern that is not there
    // is reported by name before replace() throws on it.
    auto damaged = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Apart from the first three, each text differs from a valid state in one spot: digits that
    // are not hex, a record one byte too long, a key of two bytes, and a first name byte 4b, the K
    // of "Kept", turned into 00.
    const std::string cases[] = {
        "",
        "not json",
        "{\"version\": 2, \"profiles\": []}",
        damaged("\"record\": \"", "\"record\": \"zz"),
        damaged("\"record\": \"", "\"record\": \"00"),
        damaged("\"keys\": [\"\"", "\"keys\": [\"0102\""),
        damaged("\"record\": \"4b", "\"record\": \"00"), // an empty network name
    };
    for (const std::string& text : cases) {
        ProfileMemory target;
        // The target already holds a profile, so a refusal that had first cleared or partly filled
        // the list would show.
        target.replace({seed("Before")}, kChannels);
        EXPECT_THROW(target.deserialize(text), std::runtime_error) << text.substr(0, 40);
        ASSERT_EQ(target.profiles().size(), 1u);
        EXPECT_EQ(target.profiles()[0].profileName(), "Before");
    }
}

TEST(QalProfileMemory, TheRefusalOfADamagedStateQuotesNothingOfIt)
{
    ProfileMemory memory;
    try {
        // The text breaks off right after the key-like string, so the reader has seen it when it
        // fails.
        memory.deserialize("{\"version\": 1, \"profiles\": [{\"record\": \"SECRETKEY\"");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), Not(HasSubstr("SECRET")));
    }
}

class QalStateFiles : public ::testing::Test
{
protected:
    // Declared before m_folder, which is initialised from it; members are initialised in the order
    // of their declaration.
    const test_support::TempFolder m_temp{"qalapi-statefile"};
    const std::string m_folder = m_temp.string();
};

TEST_F(QalStateFiles, AreWrittenPrivatelyAndReplacedWhole)
{
    StateFile file(m_folder + "/a/b/state.json");
    // A missing file is an empty result and not an error, even when its folders do not exist yet.
    EXPECT_FALSE(file.read().has_value());
    // With no umask the modes checked below can come only from what write() asks for, not from the
    // settings of whoever runs the tests.
    const mode_t old = umask(0);
    file.write("first");
    file.write("second");
    umask(old);
    EXPECT_EQ(file.read(), "second");
    struct stat st
    {};
    ASSERT_EQ(stat(file.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((m_folder + "/a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // access() gives 0 for a file that exists, so a nonzero result means the temporary name is
    // gone.
    EXPECT_NE(access((file.path() + ".new").c_str(), F_OK), 0) << "the temporary file stayed";
}

TEST_F(QalStateFiles, ThatOthersCouldReadOrThatAreLinksAreRefused)
{
    const std::string path = m_folder + "/state.json";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its mode changes.
    std::ofstream(path) << "x";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_THROW(StateFile(path).read(), std::runtime_error);
    const std::string link = m_folder + "/link.json";
    // Private again, so that the link is the one reason left for the refusal.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_THROW(StateFile(link).read(), std::runtime_error);
}

TEST_F(QalStateFiles, LiveModeFindsItsFileByTheEnvironment)
{
    const char* keepHome = std::getenv("XDG_STATE_HOME");
    unsetenv("QALSIM_STATE_FILE");
    setenv("XDG_STATE_HOME", m_folder.c_str(), 1);
    EXPECT_EQ(StateFile::defaultPath(), m_folder + "/kiv/qalsim-adapter.json");
    // This variable wins although XDG_STATE_HOME is still set, and its path is taken as it is,
    // with nothing appended.
    setenv("QALSIM_STATE_FILE", "/x/y.json", 1);
    EXPECT_EQ(StateFile::defaultPath(), "/x/y.json");
    // Set but empty is not the same as unset: there is no fall back to XDG_STATE_HOME.
    setenv("QALSIM_STATE_FILE", "", 1);
    EXPECT_EQ(StateFile::defaultPath(), "") << "an empty value keeps nothing";
    if (keepHome)
        setenv("XDG_STATE_HOME", keepHome, 1);
    else
        unsetenv("XDG_STATE_HOME");
}

} // namespace
