// The settings store: Win32 calling conventions, the files on disk, a writer killed in the middle
// of writing, two processes writing at once, and the application profile on top.

#include "ReadFile.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include "platform/AppProfile.h"
#include "platform/LastError.h"
#include "platform/Registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;

using test_support::readFile;

// Both variables lead into a temporary folder, so a test starts with an empty store and leaves the
// user's settings alone. The members are set up in the order they are declared, before SetUp runs.
class Store : public testing::Test
{
protected:
    // Only the machine folder is made here. The store creates the config folder itself, and some
    // tests check its modes or that it is still absent.
    void SetUp() override { fs::create_directories(m_root + "/machine"); }

    std::string userFile() const { return m_root + "/config/kiv/registry/HKEY_CURRENT_USER.reg"; }

    static HKEY create(const char* path, REGSAM access = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        // A failure is recorded but does not stop the test, and the caller then gets a null key.
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr), 0);
        return key;
    }
    static LSTATUS setDword(HKEY key, const char* name, DWORD value)
    {
        return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    static LSTATUS getDword(HKEY key, const char* name, DWORD& value)
    {
        DWORD type = 0, size = sizeof value;
        const LSTATUS status =
            RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        // On success the type and size are checked too, so the tests can compare the number alone.
        // On failure neither has to be set.
        EXPECT_TRUE(status != 0 || (type == REG_DWORD && size == 4));
        return status;
    }

    const test_support::TempFolder m_temp{"kiv-registry"};
    const std::string m_root = m_temp.string();
    const test_support::ScopedEnvironment m_configHome{"XDG_CONFIG_HOME", m_root + "/config"};
    const test_support::ScopedEnvironment m_machine{"KIV_MACHINE_REGISTRY", m_root + "/machine"};
};

TEST_F(Store, TypedValuesRoundTripAndReadWell)
{
    HKEY key = create("Software\\Kiv\\Kiv");
    ASSERT_NE(key, nullptr);
    // The nine listed bytes are followed by 35 zeros, which must be kept although they carry
    // nothing. The first byte, 44, appears in the file as 2c.
    const BYTE placement[44] = {44, 0, 0, 0, 2, 0, 0, 0, 1};
    const char title[] = "Kiv \"2\"\n";
    EXPECT_EQ(setDword(key, "ShowDetails", 1), 0);
    EXPECT_EQ(RegSetValueEx(key, "Placement", 0, REG_BINARY, placement, sizeof placement), 0);
    // sizeof counts the terminating null: eight characters and the null make 9 bytes, and the
    // query below has to report the same size.
    EXPECT_EQ(RegSetValueEx(key, "Title", 0, REG_SZ, reinterpret_cast<const BYTE*>(title), sizeof title), 0);
    // A null name means the key's default value. It is read below with an empty name, and the file
    // shows it as @.
    EXPECT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("d"), 2), 0);
    RegCloseKey(key);

    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\kiv\\KIV", 0, KEY_READ, &again), 0)
        << "names ignore case";
    DWORD value = 0;
    EXPECT_EQ(getDword(again, "showdetails", value), 0);
    EXPECT_EQ(value, 1u);
    BYTE binary[64];
    DWORD type = 0, size = sizeof binary;
    EXPECT_EQ(RegQueryValueEx(again, "Placement", nullptr, &type, binary, &size), 0);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::vector<BYTE>(binary, binary + size), std::vector<BYTE>(placement, placement + 44));
    char text[32];
    // The size is both input and output. The previous query left 44 in it, so it is set to the
    // room in the new buffer before the next call.
    size = sizeof text;
    EXPECT_EQ(RegQueryValueEx(again, "Title", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof title);
    EXPECT_STREQ(text, title);
    size = sizeof text;
    EXPECT_EQ(RegQueryValueEx(again, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
    EXPECT_STREQ(text, "d");
    RegCloseKey(again);

    const std::string file = readFile(userFile());
    // The values stand in the order in which they were written, under the spelling that created
    // the key and not the one that opened it last.
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Kiv\\Kiv]\n\"ShowDetails\"=dword:00000001\n"
                        "\"Placement\"=hex:2c,00,00,00,02,00,00,00,01,00"),
              std::string::npos)
        << file;
    // Quotes and the line break are escaped, so a value with several lines still takes one line of
    // the file.
    EXPECT_NE(file.find("\"Title\"=\"Kiv \\\"2\\\"\\n\"\n@=\"d\"\n"), std::string::npos) << file;
}

TEST_F(Store, QueriesFollowTheWin32SizeRules)
{
    HKEY key = create("Software\\Kiv");
    const BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, data, sizeof data), 0);

    DWORD size = 0, type = 0;
    // Without a buffer the call succeeds and reports the size, so a caller can ask first and
    // allocate 10 bytes afterwards.
    EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, nullptr, &size), 0) << "size only";
    EXPECT_EQ(size, 10u);
    BYTE small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, small, &size), ERROR_MORE_DATA);
    // The size comes back as the 10 bytes needed and not the 4 available, so the caller can try
    // again with enough room.
    EXPECT_EQ(size, 10u);
    // A buffer without a size is refused, since the call could not know how much fits; with
    // neither of them the query merely tests whether the value exists.
    EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, nullptr, nullptr), 0) << "existence only";
    EXPECT_EQ(RegQueryValueEx(key, "Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Store, MissingKeysAndBadHandles)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // The doubled separator leaves an empty key name in the middle of the path, which is an error
    // in the path itself and not a key that is missing.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Kiv", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
    DWORD value = 0;
    EXPECT_EQ(getDword(reinterpret_cast<HKEY>(0x1234567), "x", value), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234567)), ERROR_INVALID_HANDLE);
    // The predefined roots are not opened by the caller, yet closing one is accepted.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), 0);

    HKEY closed = create("Software\\Kiv");
    EXPECT_EQ(RegCloseKey(closed), 0);
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE) << "a closed handle never resolves again";
}

TEST_F(Store, AFreshStoreHasTheUsualKeysForTheRestartEntry)
{
    HKEY current = nullptr, runonce = nullptr;
    // Nothing has been created in this store yet, so the open succeeds only if a fresh store
    // already offers this key.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                           KEY_ALL_ACCESS, &current),
              0);
    DWORD disposition = 0;
    ASSERT_EQ(
        RegCreateKeyEx(current, "Runonce", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &runonce, &disposition),
        0);
    // The parent is there from the start but the subkey is not, and the disposition tells a caller
    // which of the two it met.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const char path[] = "/opt/kiv/bin/kiv";
    EXPECT_EQ(RegSetValueEx(runonce, "kiv", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path), 0);
    RegCloseKey(runonce);
    // The other capitals find the same key, so this opens it. The file keeps the spelling of the
    // first creation, as the check at the end shows.
    ASSERT_EQ(
        RegCreateKeyEx(current, "RunOnce", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &runonce, &disposition),
        0);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(runonce);
    RegCloseKey(current);
    EXPECT_NE(readFile(userFile())
                  .find("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Runonce]\n"
                        "\"kiv\"=\"/opt/kiv/bin/kiv\"\n"),
              std::string::npos);
}

TEST_F(Store, MachineHiveIsReadOnly)
{
    HKEY key = nullptr;
    // No machine file has been written yet; that reads as a missing key and not as an error of the
    // store.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\WZCSVC", 0, GENERIC_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // Written after a failed open, so the next open has to look at the disk again. The comment
    // line and the other capitals in SOFTWARE must not get in the way.
    std::ofstream(m_root + "/machine/HKEY_LOCAL_MACHINE.reg")
        << "; machine "
           "settings\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\WZCSVC]\n\"Start\"=dword:00000002\n";
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\WZCSVC", 0, GENERIC_READ, &key), 0);
    DWORD value = 0;
    EXPECT_EQ(getDword(key, "Start", value), 0);
    EXPECT_EQ(value, 2u);
    // This handle was opened for reading, so both kinds of change are refused while the query
    // above works.
    EXPECT_EQ(setDword(key, "Start", 3), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(key, "Start"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    HKEY writable = nullptr;
    // Any right that includes writing is refused as soon as the key is opened or created, before
    // there is a handle to write through.
    for (REGSAM access : {KEY_WRITE, KEY_ALL_ACCESS, KEY_SET_VALUE, GENERIC_WRITE}) {
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\WZCSVC", 0, access, &writable),
                  ERROR_ACCESS_DENIED)
            << access;
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kiv", 0, nullptr, 0, access, nullptr,
                                 &writable, nullptr),
                  ERROR_ACCESS_DENIED)
            << access;
    }
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\WZCSVC"), ERROR_ACCESS_DENIED);
}

TEST_F(Store, AccessRightsOfTheHandleAreEnforced)
{
    // Makes the key and drops the handle with full rights; what follows depends on the two
    // narrower handles alone.
    RegCloseKey(create("Software\\Kiv"));
    HKEY reader = nullptr, writer = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kiv", 0, KEY_READ, &reader), 0);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kiv", 0, KEY_SET_VALUE, &writer), 0);
    EXPECT_EQ(setDword(reader, "x", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(setDword(writer, "x", 1), 0);
    DWORD value = 0;
    // The right to set values does not include reading them, so this fails on the very value that
    // the handle has just written. The reader sees it.
    EXPECT_EQ(getDword(writer, "x", value), ERROR_ACCESS_DENIED);
    EXPECT_EQ(getDword(reader, "x", value), 0);
    HKEY sub = nullptr;
    // Creating a subkey needs a right that the parent handle lacks; asking just for KEY_READ on
    // the new key does not help.
    EXPECT_EQ(RegCreateKeyEx(reader, "Sub", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

TEST_F(Store, DeletingKeysAndValues)
{
    HKEY parent = create("Software\\Kiv");
    HKEY child = create("Software\\Kiv\\Child");
    HKEY grandchild = create("Software\\Kiv\\Child\\Grandchild");
    EXPECT_EQ(setDword(child, "v", 1), 0);
    EXPECT_EQ(RegDeleteValue(child, "V"), 0);
    EXPECT_EQ(RegDeleteValue(child, "v"), ERROR_FILE_NOT_FOUND);
    // A key with subkeys is not deleted together with them; the grandchild has to go first, and
    // then the same call succeeds below.
    EXPECT_EQ(RegDeleteKey(parent, "Child"), ERROR_ACCESS_DENIED) << "it still has a subkey";
    // The path is relative to the open parent and ignores case, like the other names.
    EXPECT_EQ(RegDeleteKey(parent, "Child\\GRANDCHILD"), 0);
    EXPECT_EQ(RegDeleteKey(parent, "Child\\Grandchild"), ERROR_FILE_NOT_FOUND);
    DWORD value = 0;
    // The handle itself is still valid, so the error differs from ERROR_INVALID_HANDLE and tells
    // the caller that the key behind it is gone.
    EXPECT_EQ(setDword(grandchild, "v", 1), ERROR_KEY_DELETED) << "the handle outlived its key";
    EXPECT_EQ(getDword(grandchild, "v", value), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKey(parent, "Child"), 0);
    for (HKEY key : {parent, child, grandchild}) {
        RegCloseKey(key);
    }
}

TEST_F(Store, OddNamesRoundTripAndNeverLeaveTheStoreFolder)
{
    // Taken as file paths, the first two would climb out of the store folder. Written raw, the
    // line break, bracket and tab could break a section header.
    const char* keys[] = {"Software\\..\\..\\..\\escape", "Software\\a/../../b", "Software\\line\nbreak]",
                          "Software\\100%\t[x]"};
    for (const char* path : keys) {
        SCOPED_TRACE(path);
        HKEY key = create(path);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(setDword(key, "../\"value\"\n/..", 7), 0);
        RegCloseKey(key);
    }
    // The names are looked up again through new handles once the writes are done, so encoding and
    // decoding have to agree for keys and value names alike.
    for (const char* path : keys) {
        SCOPED_TRACE(path);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), 0);
        DWORD value = 0;
        EXPECT_EQ(getDword(key, "../\"value\"\n/..", value), 0);
        EXPECT_EQ(value, 7u);
        RegCloseKey(key);
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), m_root).string());
        }
    }
    // A directory is listed in no particular order. Sorted, ".lock" comes before
    // "HKEY_CURRENT_USER.reg" because a dot is less than a letter.
    std::sort(files.begin(), files.end());
    // The exact list covers the whole temporary folder, so a file that escaped from the registry
    // folder into another part of it would show as an extra entry.
    EXPECT_EQ(files, (std::vector<std::string>{"config/kiv/registry/.lock",
                                               "config/kiv/registry/HKEY_CURRENT_USER.reg"}));
}

TEST_F(Store, FilesArePrivateToTheUser)
{
    // The first key makes the store create its folders and the file, so the modes below are the
    // ones it chose itself.
    RegCloseKey(create("Software\\Kiv"));
    struct stat info
    {};
    for (const std::string& folder :
         {m_root + "/config", m_root + "/config/kiv", m_root + "/config/kiv/registry"}) {
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    ASSERT_EQ(stat(userFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A hand edit gone wrong costs the lines that cannot be read, not the settings around them; the
// damaged file stays as it is until the next change keeps it aside and writes a whole one.
TEST_F(Store, ADamagedFileIsReadForTheRestAndKeptAsideAtTheNextChange)
{
    // Creating the key first also creates the folders, without which the stream below could not
    // open the file.
    RegCloseKey(create("Software\\Kiv"));
    // Three kinds of damage: a dword of four digits instead of eight, a header without its closing
    // bracket, and a name given twice. Whole lines stand between them to show that reading picks
    // up again.
    const std::string damaged = "[HKEY_CURRENT_USER\\Software\\Kiv]\n"
                                "\"Good\"=dword:00000007\n"
                                "\"Half\"=dword:0000\n"
                                "[HKEY_CURRENT_USER\\Software\\Kiv\n"
                                "\"Lost\"=dword:00000001\n"
                                "[HKEY_CURRENT_USER\\Software\\Kiv\\Window]\n"
                                "\"Width\"=dword:00000140\n"
                                "\"Width\"=dword:00000001\n";
    std::ofstream(userFile(), std::ios::trunc) << damaged;
    // A missing key and a missing value both give nullopt, so the checks below can compare with a
    // plain number or with nothing.
    const auto number = [](const char* path, const char* name) -> std::optional<DWORD> {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        DWORD value = 0;
        const LSTATUS status = getDword(key, name, value);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(number("Software\\Kiv", "Good"), 7u);
    EXPECT_EQ(number("Software\\Kiv", "Half"), std::nullopt);
    // The value must not slip into the section before the broken header either, which is the key
    // asked here.
    EXPECT_EQ(number("Software\\Kiv", "Lost"), std::nullopt) << "a value under a header that cannot be read";
    // 0x140 is 320; the later value, 1, is ignored.
    EXPECT_EQ(number("Software\\Kiv\\Window", "Width"), 320u) << "the first of two values of one name";
    EXPECT_EQ(readFile(userFile()), damaged) << "reading changes nothing";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr(userFile() + " is damaged"));
    // The five lookups above each meet the damaged file, but the message is a single line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // With the first name taken, the damaged file has to go to the next free one, ".damaged.2",
    // and the earlier copy must survive.
    std::ofstream(userFile() + ".damaged") << "an earlier one";
    HKEY key = create("Software\\Kiv");
    ASSERT_EQ(setDword(key, "New", 3), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(readFile(userFile() + ".damaged"), "an earlier one");
    EXPECT_EQ(readFile(userFile() + ".damaged.2"), damaged);
    // The change wrote the readable old values along with the new one; the lines that could not be
    // read live on in the copy set aside.
    EXPECT_EQ(number("Software\\Kiv", "Good"), 7u);
    EXPECT_EQ(number("Software\\Kiv", "New"), 3u);
    EXPECT_EQ(readFile(userFile()).find("Half"), std::string::npos) << "the new file is whole";
    key = create("Software\\Kiv");
    // By now the file was written by the store itself, so a second change finds nothing to keep
    // aside.
    ASSERT_EQ(setDword(key, "New", 4), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_FALSE(fs::exists(userFile() + ".damaged.3")) << "a whole file is not kept aside";
}

// A file that cannot be read at all is said once on standard error however often the store meets
// it, and stays as it is.
TEST_F(Store, AnUnreadableFileIsReportedOnceAndNeverOverwritten)
{
    // Brings the folders and the file into being, so that the file can be replaced below in its
    // usual place.
    HKEY key = create("Software\\Kiv");
    RegCloseKey(key);
    fs::remove(userFile());
    fs::create_directory(userFile()); // a folder where the file should be: read fails even for root

    testing::internal::CaptureStderr();
    // Three rounds of one open and one create give six attempts. Both calls must fail, since a
    // create that went ahead would replace what could not be read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kiv", 0, KEY_READ, &key), 0);
        EXPECT_NE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kiv\\Kiv", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  0);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "kiv: the settings file " + userFile() + " cannot be read (Is a directory)";
    // The message starts at position 0, and a search from position 1 finds no second one. The
    // count of line breaks below rules out other messages.
    EXPECT_EQ(said.find(line), 0u) << said;
    EXPECT_EQ(said.find(line, 1), std::string::npos) << "said more than once: " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(fs::is_directory(userFile()));
}

// The content of a value that the crash test writes: `size` bytes of `fill`.
std::vector<BYTE> blob(BYTE fill)
{
    // 3000 equal bytes make a torn write visible: a mixture of two fills or a wrong length matches
    // neither expected block.
    return std::vector<BYTE>(3000, fill);
}

[[noreturn]] void writeForever()
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kiv\\Kiv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != 0) {
        // This runs in a forked child, which must not return into the test framework. The codes 2
        // and 3 tell a failed create from a failed write.
        _exit(2);
    }
    for (unsigned i = 0;; ++i) {
        // The fill changes with each pass over the eight values: 0xAA in pass 0, 0xBB in pass 1. A
        // kill may leave some names old and others new, but no single value may hold both.
        const std::vector<BYTE> data = blob(i % 2 == 0 ? 0xAA : 0xBB);
        // Many values make each write long, so that the kill lands inside one.
        for (int n = 0; n < 8; ++n) {
            const std::string name = "Blob" + std::to_string(n);
            if (RegSetValueEx(key, name.c_str(), 0, REG_BINARY, data.data(),
                              static_cast<DWORD>(data.size())) != 0) {
                _exit(3);
            }
        }
    }
}

TEST_F(Store, AWriterKilledMidWriteLeavesTheOldOrTheNewValue)
{
    HKEY key = create("Software\\Kiv\\Kiv");
    // This value is not touched by the writers, so its loss would mean that rewriting the file
    // dropped other settings.
    ASSERT_EQ(setDword(key, "Survivor", 42), 0);
    // A fixed seed gives the same delays in each run; where the kill lands still depends on the
    // scheduler.
    std::mt19937 random(7);
    // Remembers the values seen so far. Before that, a missing value is normal; afterwards it
    // means that a finished write was lost.
    bool written[8] = {};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeForever();
        }
        // Waits between 2 and about 22 milliseconds, so the kills fall at different points, from
        // the child's first steps to the middle of a later pass.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A writer that ended by itself had an error, so the round would not have tested a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);

        DWORD value = 0;
        // Uses the handle opened before the fork, and so also shows that a writer killed while
        // holding the store does not lock out the others.
        ASSERT_EQ(getDword(key, "Survivor", value), 0);
        EXPECT_EQ(value, 42u);
        for (int n = 0; n < 8; ++n) {
            const std::string name = "Blob" + std::to_string(n);
            // The buffer is larger than the 3000 bytes expected, so a value that is too long is
            // read and compared instead of stopping at ERROR_MORE_DATA.
            std::vector<BYTE> data(4000);
            DWORD type = 0, size = static_cast<DWORD>(data.size());
            const LSTATUS status2 = RegQueryValueEx(key, name.c_str(), nullptr, &type, data.data(), &size);
            if (status2 == ERROR_FILE_NOT_FOUND && !written[n]) {
                continue; // no write has reached this value yet
            }
            ASSERT_EQ(status2, 0) << name << " was lost";
            written[n] = true;
            // Cut to the reported size, so that the comparison covers the length as well as the
            // bytes.
            data.resize(size);
            EXPECT_TRUE(data == blob(0xAA) || data == blob(0xBB)) << name << " is damaged";
        }
    }
    RegCloseKey(key);
}

TEST_F(Store, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kValues = 40;
    std::vector<pid_t> children;
    // Both children create the same key and write to it in turn. A writer that saved the file from
    // an outdated copy would wipe out values of the other.
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        if (child < 0)
            break; // the children already started are still reaped below
        if (child == 0) {
            HKEY key = nullptr;
            if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kiv\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &key, nullptr) != 0) {
                _exit(2);
            }
            for (int i = 0; i < kValues; ++i) {
                const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
                // The number tells the writer and the step: writer 1 at step 5 stores 1005 under
                // "p1-5". A value that ended up under the wrong name would be noticed.
                const DWORD value = static_cast<DWORD>(p * 1000 + i);
                if (setDword(key, name.c_str(), value) != 0) {
                    _exit(3);
                }
            }
            // The child has to leave here; going on would make it fork children of its own and run
            // the checks a second time.
            _exit(0);
        }
        children.push_back(child);
    }
    // Every child is reaped before anything is checked, so that a failed check leaves no
    // process behind.
    std::vector<int> statuses;
    for (pid_t child : children) {
        int status = 0;
        // A failed wait is kept as -1, which the check below tests before it takes the status
        // apart.
        statuses.push_back(waitpid(child, &status, 0) == child ? status : -1);
    }
    ASSERT_EQ(children.size(), 2u) << "the second writer could not be started";
    for (int status : statuses) {
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "status " << status;
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kiv\\Shared", 0, KEY_READ, &key), 0);
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kValues; ++i) {
            const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
            DWORD value = 0;
            ASSERT_EQ(getDword(key, name.c_str(), value), 0) << name << " was lost";
            EXPECT_EQ(value, static_cast<DWORD>(p * 1000 + i));
        }
    }
    RegCloseKey(key);
}

// Adds a profile on top of the same temporary store. The profile belongs to the derived class, so
// the environment variables are already set when it is constructed.
class Profile : public Store
{
protected:
    void SetUp() override
    {
        // The base version has to be called by hand, since overriding SetUp replaces it; it
        // creates the machine folder.
        Store::SetUp();
        m_profile.setRegistryKey("Kiv");
        m_profile.setProfileName("Kiv");
    }
    AppProfile m_profile;
};

TEST_F(Profile, AbsentValuesGiveTheDefaultsAndCreateNothing)
{
    EXPECT_EQ(m_profile.getInt("", "ShowDetails", 1), 1u);
    EXPECT_EQ(m_profile.getInt("Notifications", "3077", 0), 0u);
    EXPECT_EQ(m_profile.getBinary("", "Placement"), std::nullopt);
    EXPECT_EQ(m_profile.getString("", "Name", "none"), "none");
    // Reading with defaults must not leave an empty store behind, so the file is still missing
    // after four lookups.
    EXPECT_FALSE(fs::exists(userFile()));
}

TEST_F(Profile, ValuesLiveInSectionsUnderTheApplicationKey)
{
    // The path is built from the registry key and the profile name, both "Kiv" here, below
    // "Software".
    EXPECT_EQ(m_profile.applicationKeyPath(), "Software\\Kiv\\Kiv");
    ASSERT_TRUE(m_profile.writeInt("", "UiState", 2));
    ASSERT_TRUE(m_profile.writeInt("Notifications", "3076", 1));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.rcNormalPosition = {10, 20, 310, 220};
    ASSERT_TRUE(
        m_profile.writeBinary("", "Placement", reinterpret_cast<const BYTE*>(&placement), sizeof placement));
    ASSERT_TRUE(m_profile.writeString("", "Name", "text"));

    // The defaults passed here differ from the stored numbers, so a lookup that missed its value
    // could not pass by accident.
    EXPECT_EQ(m_profile.getInt("", "UiState", 1), 2u);
    EXPECT_EQ(m_profile.getInt("Notifications", "3076", 0), 1u);
    EXPECT_EQ(m_profile.getInt("Notifications", "3077", 0), 0u) << "each message has its own value";
    // An empty section name means the application key itself, where "3076" was not written; the
    // lookup does not search the sections below.
    EXPECT_EQ(m_profile.getInt("", "3076", 0), 0u) << "sections are apart";
    const auto stored = m_profile.getBinary("", "Placement");
    ASSERT_TRUE(stored);
    // 44 bytes: three 4-byte fields, two points of 8 bytes and a rectangle of 16. The size has to
    // stay the same for the stored bytes to be usable again.
    ASSERT_EQ(stored->size(), 44u);
    EXPECT_EQ(std::memcmp(stored->data(), &placement, 44), 0);
    EXPECT_EQ(m_profile.getString("", "Name"), "text");

    const std::string file = readFile(userFile());
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Kiv\\Kiv\\Notifications]\n\"3076\"=dword:00000001"),
              std::string::npos)
        << file;
}

TEST_F(Profile, ValuesOfAnotherTypeCountAsAbsent)
{
    ASSERT_TRUE(m_profile.writeString("", "ShowDetails", "1"));
    // The text "1" is not converted to a number, so the caller gets its default, 7, and the stored
    // string is left as it is.
    EXPECT_EQ(m_profile.getInt("", "ShowDetails", 7), 7u);
    EXPECT_EQ(m_profile.getBinary("", "ShowDetails"), std::nullopt);
}

TEST_F(Profile, AFailedWriteReturnsFalseWithTheErrorInTheLastError)
{
    // A plain file now has the name of the config folder, so the store cannot create its folders
    // below it. This fails for root too, unlike a folder without write permission.
    std::ofstream(m_root + "/config") << "a file where the folder should be";
    SetLastError(0);
    EXPECT_FALSE(m_profile.writeInt("", "UiState", 1));
    EXPECT_NE(GetLastError(), 0u);

    // Neither a registry key nor a profile name has been set, so there is no path to write to; the
    // call fails as a wrong argument instead of using some default place.
    AppProfile unnamed;
    SetLastError(0);
    EXPECT_FALSE(unnamed.writeInt("", "x", 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
