// Named mutexes: a second holder is refused, in this process and from another, and a holder that
// is killed frees the name; the lock files stay in the user's private runtime folder.

#include "ChildProcess.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include "platform/LastError.h"
#include "platform/Mutex.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstanceName = "###KIV-3C94E1D7-58AF-4b2e-A61C-0D7B29F4E853###";

// Both environment variables point into a temporary folder, so the lock files of a test meet
// neither the user's own nor those of another test, and the same mutex name can be used again in
// each.
class NamedMutex : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_root + "/run");
        // The mode is set explicitly because create_directories leaves it to the umask, and a
        // runtime folder that others can write to would be passed over.
        chmod((m_root + "/run").c_str(), 0700);
    }

    // CreateMutex as the single-instance check calls it; returns the last error it left.
    static DWORD create(const char* name, HANDLE& handle)
    {
        // An odd starting value shows that a successful CreateMutex really stores ERROR_SUCCESS
        // and does not just leave the last error alone.
        SetLastError(12345);
        handle = CreateMutex(nullptr, FALSE, name);
        return GetLastError();
    }

    std::vector<std::string> filesUnder(const std::string& folder) const
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                // Paths are relative to m_root, whichever folder was searched: a file under the
                // cache folder comes back as "cache/kiv/run/...".
                files.push_back(fs::relative(entry.path(), m_root).string());
            }
        }
        return files;
    }

    // The order of these members matters: the folder has to exist before m_root is taken from it,
    // and m_root before the variables that use it. Destruction runs the other way, so the
    // variables go before the folder.
    const test_support::TempFolder m_temp{"kiv-mutex"};
    const std::string m_root = m_temp.string();
    const test_support::ScopedEnvironment m_runtimeDir{"XDG_RUNTIME_DIR", m_root + "/run"};
    const test_support::ScopedEnvironment m_cacheHome{"XDG_CACHE_HOME", m_root + "/cache"};
};

TEST_F(NamedMutex, ASecondHandleInTheSameProcessFindsTheNameTaken)
{
    HANDLE first = nullptr, second = nullptr, third = nullptr;
    EXPECT_EQ(create(kInstanceName, first), ERROR_SUCCESS);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(create(kInstanceName, second), ERROR_ALREADY_EXISTS);
    ASSERT_NE(second, nullptr) << "an existing mutex still gives a handle";
    // Both handles have to be closed before the name is free; the second one counts although its
    // creation reported an existing mutex.
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_EQ(create(kInstanceName, third), ERROR_SUCCESS) << "closing the holder frees the name";
    EXPECT_TRUE(CloseHandle(third));
}

TEST_F(NamedMutex, AnotherProcessIsRefusedUntilItsHolderIsKilled)
{
    // The pipe makes the parent wait until the child has tried for the name; otherwise either
    // process could be first.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holderPid = fork();
    ASSERT_GE(holderPid, 0);
    if (holderPid == 0) {
        close(ready[0]);
        HANDLE handle = CreateMutex(nullptr, FALSE, kInstanceName);
        const char answer = handle != nullptr && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) {
            _exit(2);
        }
        // pause returns after a handled signal, so it is called in a loop. The child keeps its
        // handle until it is killed and never closes it itself.
        for (;;) {
            pause();
        }
    }
    test_support::ChildProcess holder(holderPid);
    // With the parent's write end closed, a child that dies without answering gives end of file,
    // and the read below returns 0 instead of waiting for ever.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y') << "the holder got the name first";

    HANDLE refused = nullptr;
    EXPECT_EQ(create(kInstanceName, refused), ERROR_ALREADY_EXISTS);
    CloseHandle(refused);

    // The holder must be dead and reaped before the next attempt, or its lock might still be in
    // place.
    ASSERT_NE(holder.killAndReap(), -1);

    HANDLE mine = nullptr;
    EXPECT_EQ(create(kInstanceName, mine), ERROR_SUCCESS) << "a dead holder never blocks the name";
    CloseHandle(mine);
}

TEST_F(NamedMutex, NamesStayInsideThePrivateFolderAndDoNotCollide)
{
    // 1000 characters exceed the usual limit of 255 for a file name, and the second name differs
    // only in its last character, so plain cutting would make the two collide.
    const std::string longName(1000, 'k');
    const std::string otherLongName = longName + "2";
    const char* names[] = {"a/b",  "a_b",         "a%2Fb",          "../../escape",       "..",
                           "a\\b", kInstanceName, longName.c_str(), otherLongName.c_str()};
    std::vector<HANDLE> handles;
    // The handles stay open through the loop, so two names that shared a lock file would show as
    // ERROR_ALREADY_EXISTS.
    for (const char* name : names) {
        HANDLE handle = nullptr;
        EXPECT_EQ(create(name, handle), ERROR_SUCCESS) << name;
        handles.push_back(handle);
    }
    for (const std::string& file : filesUnder(m_root)) {
        EXPECT_EQ(file.rfind("run/kiv/", 0), 0u) << file;
        // "run/kiv/" has 8 characters, so the search starts behind it: one more slash would mean
        // that a name had made a subfolder.
        EXPECT_EQ(file.find('/', 8), std::string::npos) << file;
    }
    struct stat info
    {};
    ASSERT_EQ(stat((m_root + "/run/kiv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (HANDLE handle : handles) {
        EXPECT_TRUE(CloseHandle(handle));
    }
}

TEST_F(NamedMutex, ARuntimeFolderOthersCanWriteIsPassedOver)
{
    chmod((m_root + "/run").c_str(), 0777);
    HANDLE handle = nullptr;
    EXPECT_EQ(create(kInstanceName, handle), ERROR_SUCCESS);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(filesUnder(m_root + "/run").empty());
    const auto files = filesUnder(m_root + "/cache");
    ASSERT_EQ(files.size(), 1u);
    // The lock moves to the cache folder, and the mutex works there as usual.
    EXPECT_EQ(files[0].rfind("cache/kiv/run/", 0), 0u);
    CloseHandle(handle);
}

TEST_F(NamedMutex, AKivFolderOthersCanWriteIsRefused)
{
    fs::create_directories(m_root + "/run/kiv");
    // Write access for the group is enough to refuse. Unlike an open runtime folder, this one
    // leads to no other place: the call fails without a handle.
    chmod((m_root + "/run/kiv").c_str(), 0770);
    HANDLE handle = nullptr;
    EXPECT_EQ(create(kInstanceName, handle), ERROR_ACCESS_DENIED);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(NamedMutex, HandlesAreChecked)
{
    HANDLE unnamed = nullptr;
    EXPECT_EQ(create(nullptr, unnamed), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(unnamed));
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(unnamed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // This number was not handed out by CreateMutex; it has to be refused and not followed as a
    // pointer.
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x5555)));
}

} // namespace
