// Loading modules: plain names from the executable's folder first, the usual search path next,
// the ".dll" spelling, reference counts, checked handles and the module file names.

#include "ReadFile.h"
#include "TempFolder.h"

#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// readlink writes no terminating null, so the string is built from the returned length. An
// unreadable link gives an empty string.
std::string executable()
{
    char buffer[PATH_MAX + 1] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string executableFolder()
{
    // Cuts from the last slash on: "/opt/kiv/tests" gives "/opt/kiv". With an empty path rfind
    // finds nothing and the result is empty too.
    const std::string path = executable();
    return path.substr(0, path.rfind('/'));
}

TEST(LoadLibrary, PlainNameIsFoundInTheExecutablesFolder)
{
    const HMODULE module = LoadLibrary("kivtestres.so");
    ASSERT_NE(module, nullptr);
    // The path shows which copy was loaded, and the string below shows that the resources in it
    // can be read.
    EXPECT_EQ(GetModuleFileNameText(module), executableFolder() + "/kivtestres.so");
    EXPECT_EQ(LoadStringText(module, 100), "Plain text");
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(LoadLibrary, Win32SpellingsFindTheSameObject)
{
    const HMODULE plain = LoadLibrary("kivtestres.so");
    const HMODULE dll = LoadLibrary("kivtestres.dll");
    const HMODULE bare = LoadLibrary("kivtestres");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dll, plain);
    EXPECT_EQ(bare, plain);
    // A name ending in ".so" is compared letter by letter, while the ".DLL" spelling on the next
    // line is also tried in lower case and so finds the module.
    EXPECT_EQ(GetModuleHandle("KIVTESTRES.so"), nullptr) << "file names are case-sensitive here";
    EXPECT_EQ(GetModuleHandle("KIVTESTRES.DLL"), plain) << "a Win32 spelling also matches in lower case";
    const HMODULE upper = LoadLibrary("KIVTESTRES.DLL");
    EXPECT_EQ(upper, plain);
    EXPECT_EQ(GetModuleHandle("kivtestres.dll"), plain);
    // Four LoadLibrary calls above returned this module, so four references are given back.
    // GetModuleHandle takes no reference and needs no matching call.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(FreeLibrary(plain));
    }
}

TEST(LoadLibrary, UsualSearchPathServesOtherLibraries)
{
    const HMODULE math = LoadLibrary("libm.so.6");
    ASSERT_NE(math, nullptr);
    EXPECT_NE(GetProcAddress(math, "cos"), nullptr);
    // Cleared first, so that the code read two lines below can only come from the failed lookup.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(math, "no_such_function"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // The library was asked for without a folder, yet the module reports the absolute path at
    // which the search found it.
    EXPECT_EQ(GetModuleFileNameText(math).front(), '/');
    EXPECT_TRUE(FreeLibrary(math));
}

TEST(LoadLibrary, NamesWithAFolderAreUsedAsGiven)
{
    const HMODULE module = LoadLibrary((executableFolder() + "/kivtestres.so").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    SetLastError(0);
    // A file of this name does exist beside the executable, so a null result shows that a name
    // with a folder does not fall back to the executable's folder.
    EXPECT_EQ(LoadLibrary("./no-such-folder/kivtestres.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(LoadLibrary, FailuresSetTheLastError)
{
    struct Case
    {
        const char* name;
        DWORD error;
    };
    // An empty or null name is a wrong argument, which callers can tell from a well-formed name
    // that matches no file.
    for (const Case& c :
         {Case{"kiv-no-such-module.so", ERROR_MOD_NOT_FOUND}, Case{"kiv-no-such.dll", ERROR_MOD_NOT_FOUND},
          Case{"", ERROR_INVALID_PARAMETER}, Case{nullptr, ERROR_INVALID_PARAMETER}}) {
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(c.name), nullptr) << (c.name ? c.name : "null");
        EXPECT_EQ(GetLastError(), c.error) << (c.name ? c.name : "null");
    }
}

// Damaged copies of a good shared object, each as a file of its own in `folder`.
std::vector<std::pair<std::string, std::string>> damagedCopies(const std::string& folder)
{
    const std::string good = test_support::readFile(executableFolder() + "/kivtestres.so");
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this function
    // has to return one.
    EXPECT_GT(good.size(), 4096u);
    ElfW(Ehdr) header{};
    // The header is copied into a struct of its own, since the string's bytes need not be aligned
    // for it. Its offsets then place one of the cuts below.
    std::memcpy(&header, good.data(), sizeof header);
    std::string otherClass = good;
    // Flips the class byte to the one this process cannot load: a 64-bit build gets a file that
    // calls itself 32-bit. The rest of the bytes stay good.
    otherClass[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
    // The cuts go deeper step by step. 32 bytes end inside the ELF header, which takes 52 or 64
    // bytes. With a program header table at offset 64 and entries of 56 bytes, the next cut falls
    // at 64 + 28 = 92, in the middle of the first entry.
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"empty", ""},
        {"cut inside the ELF header", good.substr(0, 32)},
        {"not ELF at all", "this is text, not a library\n"},
        {"cut inside the program headers", good.substr(0, header.e_phoff + header.e_phentsize / 2)},
        {"cut inside the loaded segments", good.substr(0, good.size() / 2)},
        {"cut one byte short", good.substr(0, good.size() - 1)},
        {"of the other class", otherClass},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const std::string path = folder + "/damaged-" + std::to_string(i) + ".so";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before a test loads it.
        std::ofstream(path, std::ios::binary) << contents[i].second;
        files.emplace_back(contents[i].first, path);
    }
    return files;
}

// A library file cut short or otherwise damaged is looked at before the loader maps it (which
// would end the process), and the call fails as for an unusable library.
TEST(LoadLibrary, ADamagedFileIsPassedOverBeforeTheLoaderSeesIt)
{
    const test_support::TempFolder temp("kiv-damaged");
    const std::string folder = temp.string();
    std::vector<std::pair<std::string, std::string>> cases = damagedCopies(folder);
    ASSERT_EQ(mkdir((folder + "/folder.so").c_str(), 0700), 0);
    cases.emplace_back("a folder", folder + "/folder.so");
    for (const auto& [label, path] : cases) {
        SCOPED_TRACE(label);
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(path.c_str()), nullptr);
        // A folder counts as no module at all, whereas the damaged files are found and then judged
        // unusable, hence the two different codes.
        EXPECT_EQ(GetLastError(), label == "a folder" ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
    }
}

// Runs the helper tests that `filter` names in a new run of this program whose loader searches
// `libraryPath`, with `variable` set to `value` so that the helper knows it is wanted. The
// child's wait status.
int runHelper(const char* filter, const std::string& libraryPath, const char* variable,
              const std::string& value)
{
    // A new program run is needed because the loader reads LD_LIBRARY_PATH at program start;
    // changing it in the running process would not alter later searches.
    const pid_t child = fork();
    if (child == 0) {
        setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);
        setenv(variable, value.c_str(), 1);
        const std::string self = executable();
        const std::string filterArgument = std::string("--gtest_filter=") + filter;
        execl(self.c_str(), self.c_str(), filterArgument.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the parent's exit handlers in
        // the copy, and the caller sees 99 as a failed helper.
        _exit(99);
    }
    // If the child cannot be started or waited for, -1 is returned. Its low seven bits are not
    // zero, so WIFEXITED is false and the callers' assertions fail as well.
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "the helper did not run";
    }
    return status;
}

// LoadLibrary(name) loads the test resource module from `path`.
void expectLoadedFrom(const char* name, const std::string& path)
{
    const HMODULE module = LoadLibrary(name);
    // In a helper function ASSERT leaves only the helper; the calling test goes on, but the
    // failure is recorded.
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(GetModuleFileNameText(module), path);
    EXPECT_EQ(LoadStringText(module, 100), "Plain text");
    FreeLibrary(module);
}

TEST(DamagedCopyHelper, PassesOverADamagedCopyOnTheLibraryPath)
{
    const char* good = std::getenv("KIV_MODULES_GOOD_COPY");
    // In an ordinary run of the test program the variable is not set and the test is skipped.
    // runHelper sets it to the folder of the whole copy.
    if (good == nullptr) {
        GTEST_SKIP() << "runs only inside ADamagedCopyOnTheLibraryPathIsPassedOver";
    }
    expectLoadedFrom("kivtestres-copy.so", std::string(good) + "/kivtestres-copy.so");
}

// The loader's own search would map the first copy it finds; a damaged one there is passed over
// for a whole one further on.
TEST(LoadLibrary, ADamagedCopyOnTheLibraryPathIsPassedOver)
{
    const test_support::TempFolder temp("kiv-library-path");
    const std::string folder = temp.string();
    ASSERT_EQ(mkdir((folder + "/damaged").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/good").c_str(), 0700), 0);
    const std::string good = test_support::readFile(executableFolder() + "/kivtestres.so");
    // Half of the file stands in the folder that the search path names first, the whole one in the
    // second. The name kivtestres-copy.so differs from the module beside the executable, so the
    // answer has to come from the search path.
    std::ofstream(folder + "/damaged/kivtestres-copy.so", std::ios::binary)
        << good.substr(0, good.size() / 2);
    std::ofstream(folder + "/good/kivtestres-copy.so", std::ios::binary) << good;

    // The filter has to match the suite and test name of the helper above, and the variable name
    // the one that it reads.
    const int status =
        runHelper("DamagedCopyHelper.PassesOverADamagedCopyOnTheLibraryPath",
                  folder + "/damaged:" + folder + "/good", "KIV_MODULES_GOOD_COPY", folder + "/good");
    // Checked before the exit code, which has a meaning only after a normal exit. A loader that
    // mapped the cut file would end the child with a signal instead.
    ASSERT_TRUE(WIFEXITED(status)) << "the helper died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the helper test failed in the child";
}

TEST(LoadLibrary, ReferencesAreCountedAndFreedHandlesStayDead)
{
    const HMODULE first = LoadLibrary("kivtestres.so");
    // The second load gives the same handle and raises the count to two, so the module survives
    // the first FreeLibrary and goes with the second.
    const HMODULE second = LoadLibrary("kivtestres.so");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first, second);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(LoadStringText(first, 100), "Plain text") << "one reference is left";
    EXPECT_TRUE(FreeLibrary(first));

    SetLastError(0);
    // A third free has no reference left to give back. The handle is refused as invalid, and the
    // name no longer finds a loaded module.
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetModuleHandle("kivtestres.so"), nullptr);

    const HMODULE again = LoadLibrary("kivtestres.so");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first) << "a new load never revives the old handle";
    SetLastError(0);
    // With the same file loaded again, the old handle still has to fail; otherwise stale handles
    // would silently reach the new load.
    EXPECT_FALSE(LoadStringText(first, 100));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST(ModuleFileName, ApplicationModuleIsTheExecutable)
{
    EXPECT_EQ(GetModuleHandle(nullptr), AfxGetInstanceHandle());
    char buffer[PATH_MAX];
    const DWORD length = GetModuleFileName(nullptr, buffer, sizeof buffer);
    // On success the returned length leaves out the terminating null, so it can be used directly
    // as the string's length.
    EXPECT_EQ(std::string(buffer, length), executable());
    EXPECT_EQ(GetModuleFileNameText(GetModuleHandle(nullptr)), executable());
    EXPECT_TRUE(FreeLibrary(GetModuleHandle(nullptr))) << "freeing the application does nothing";
    // Asked after the FreeLibrary above, this shows that the application module is still usable.
    // Null stands for it here as well.
    EXPECT_EQ(GetModuleFileNameText(nullptr), executable());
}

TEST(ModuleFileName, ShortBufferIsCutAndReported)
{
    char buffer[5] = "XXXX";
    SetLastError(0);
    // Five bytes hold four characters and the null. The call returns the buffer size, 5, and not
    // the four characters copied, which is how a caller notices the cut.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer), executable().substr(0, 4));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Run in a child process whose LD_LIBRARY_PATH offers a different kivtestres.so first.
TEST(ModulesHelper, LoadsFromTheExecutablesFolderDespiteLibraryPath)
{
    const char* decoy = std::getenv("KIV_MODULES_DECOY");
    if (decoy == nullptr) {
        GTEST_SKIP() << "runs only inside PlainNameBeatsTheLibraryPath";
    }
    // The loader on its own would take the decoy...
    void* direct = dlopen("kivtestres.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(direct, nullptr);
    link_map* map = nullptr;
    // The link map tells which file the loader really mapped. Without this check the test could
    // pass merely because the decoy was not on the search path.
    ASSERT_EQ(dlinfo(direct, RTLD_DI_LINKMAP, &map), 0);
    EXPECT_EQ(std::string(map->l_name), std::string(decoy) + "/kivtestres.so");
    // Let go before LoadLibrary runs, so that this test no longer holds the decoy open under the
    // same name.
    dlclose(direct);
    // ...LoadLibrary looks beside the executable first.
    expectLoadedFrom("kivtestres.so", executableFolder() + "/kivtestres.so");
}

TEST(LoadLibrary, PlainNameBeatsTheLibraryPath)
{
    const test_support::TempFolder folder("kiv-decoy");
    const std::string decoy = folder.string();
    // Any other shared object will do as the decoy: the resource library of the real program.
    ASSERT_EQ(
        std::system(("cp '" + executableFolder() + "/kivres.so' '" + decoy + "/kivtestres.so'").c_str()), 0);

    // The decoy folder is passed twice: as the search path for the loader and as the value from
    // which the helper builds the path it expects.
    const int status = runHelper("ModulesHelper.*", decoy, "KIV_MODULES_DECOY", decoy);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the helper test failed in the child";
}

} // namespace
