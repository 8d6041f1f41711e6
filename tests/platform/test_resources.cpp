// Resources compiled by kivrc: a resource library loaded by plain name (kivtestres.so, from
// resources/test.krc), the test program's own application table (resources/testapp.krc), the
// lookups of strings, dialogs, menus, bitmaps and icons, version information, missing resources,
// and the faults that the compiler reports.

#include "ReadFile.h"
#include "TempFolder.h"

#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/Version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Win32 style bits from which the dialog tests build their expected values. WS_CAPTION already
// holds WS_BORDER: 0x00C00000 is 0x00800000 plus 0x00400000, so adding WS_BORDER to a captioned
// style changes nothing.
constexpr DWORD WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_POPUP = 0x80000000,
                WS_SYSMENU = 0x00080000, WS_CAPTION = 0x00C00000, WS_TABSTOP = 0x00010000,
                DS_MODALFRAME = 0x80, DS_SETFONT = 0x40, WS_BORDER = 0x00800000;

using test_support::readFile;

// Shares one loaded kivtestres.so among its tests: the suite loads it before the first and frees
// it after the last. A test that changes state of the whole process, such as the current resource
// module, has to put it back itself.
class Resources : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_module = LoadLibrary("kivtestres.so"); }
    static void TearDownTestSuite() { FreeLibrary(s_module); }
    // A fatal failure in SetUp makes googletest skip the test body. Without this check a failed
    // load would pass null to the lookups, and null means the application, so the tests would
    // search the wrong table.
    void SetUp() override { ASSERT_NE(s_module, nullptr) << "kivtestres.so must be beside the test program"; }

    // Static because googletest builds a new fixture object for each test, while the handle has to
    // last from SetUpTestSuite to TearDownTestSuite.
    static HMODULE s_module;
};
HMODULE Resources::s_module = nullptr;

TEST_F(Resources, StringsComeBackAsWritten)
{
    EXPECT_EQ(LoadStringText(s_module, 100), "Plain text");
    EXPECT_EQ(LoadStringText(s_module, 101), "Quotes \"inside\", a tab\tand a line\nbreak");
    EXPECT_EQ(LoadStringText(s_module, 102), "Grüße aus Köln");
    EXPECT_EQ(LoadStringText(s_module, 65535), "The last number");
    // String 103 exists and is empty. The lookup returns an optional, and an optional without a
    // value does not equal "", so this also shows that the string was found.
    EXPECT_EQ(LoadStringText(s_module, 103), "");
}

// The size passed to LoadString counts the terminating zero, and a cut never leaves part of a
// UTF-8 character behind.
TEST_F(Resources, LoadStringCutsToTheBufferBetweenCharacters)
{
    struct Case
    {
        UINT id;
        int size;
        std::string expected;
    };
    // "Plain text" is 10 bytes, so a buffer of 11 just holds it and one of 10 keeps 9 bytes,
    // "Plain tex". With size 4 there is room for 3 bytes, but "ü" takes two after "Gr", so it is
    // dropped whole; size 5 has room for it.
    const Case cases[] = {
        {100, 64, "Plain text"}, {100, 11, "Plain text"},      {100, 10, "Plain tex"}, {100, 1, ""},
        {102, 4, "Gr"}, // "ü" would need bytes 3 and 4
        {102, 5, "Grü"},         {102, 512, "Grüße aus Köln"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.size));
        // Filled with 'X' so that there is no zero in the buffer unless LoadString writes one,
        // even when it has to cut the text.
        std::vector<char> buffer(static_cast<std::size_t>(c.size), 'X');
        const int length = LoadString(s_module, c.id, buffer.data(), c.size);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        // The result is the number of bytes copied, without the terminator: "Grü" gives 4, not 3,
        // and a cut text gives its cut length.
        EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    }
}

// LoadString returns 0 both for an empty string and for a missing one, so only the last error
// tells them apart. It starts at 99 here, so reading 0 afterwards proves that success cleared it.
TEST_F(Resources, AnEmptyStringIsNotAFailure)
{
    char buffer[8] = "X";
    SetLastError(99);
    EXPECT_EQ(LoadString(s_module, 103, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetLastError(), 0u);
}

TEST_F(Resources, DialogTemplateCarriesEveryField)
{
    const auto dialog = LoadDialogTemplate(s_module, 140);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, "Test dialog");
    EXPECT_EQ(dialog->style, DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(dialog->exStyle, 0x80u);
    EXPECT_EQ(dialog->x, 10);
    EXPECT_EQ(dialog->y, 20);
    EXPECT_EQ(dialog->cx, 200);
    EXPECT_EQ(dialog->cy, 120);
    EXPECT_EQ(dialog->fontName, "Sans");
    EXPECT_EQ(dialog->fontPointSize, 9);
    // Fatal, because the items are indexed below and a shorter list would be read past its end.
    ASSERT_EQ(dialog->items.size(), 3u);

    const DialogItemTemplate& ok = dialog->items[0];
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.className, "Button");
    EXPECT_EQ(ok.text, "OK");
    EXPECT_EQ(ok.x, 140);
    EXPECT_EQ(ok.y, 100);
    EXPECT_EQ(ok.cx, 50);
    EXPECT_EQ(ok.cy, 14);
    EXPECT_EQ(ok.style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x1u);

    const DialogItemTemplate& picture = dialog->items[1];
    // The id is compared as a signed number: -1 has to come back as -1, not as 65535.
    EXPECT_EQ(picture.id, -1);
    // For this control the text is a resource name: GOU is also the bitmap that
    // PicturesAreTheWholeFiles looks up.
    EXPECT_EQ(picture.text, "GOU");
    EXPECT_EQ(picture.style, WS_CHILD | 0xEu) << "NOT WS_VISIBLE takes the default bit away";

    const DialogItemTemplate& edit = dialog->items[2];
    EXPECT_EQ(edit.className, "Edit");
    EXPECT_EQ(edit.text, "");
    EXPECT_EQ(edit.style, WS_CHILD | WS_VISIBLE | 0x80u | 0x4u);
    EXPECT_EQ(edit.exStyle, 0x200u);
}

TEST_F(Resources, NamedResourcesAreFoundWhateverTheCase)
{
    for (const char* name : {"NAMED", "named", "Named"}) {
        const auto dialog = LoadDialogTemplate(s_module, name);
        ASSERT_TRUE(dialog) << name;
        EXPECT_EQ(dialog->style, WS_POPUP | WS_BORDER | WS_SYSMENU) << "the default dialog style";
        EXPECT_TRUE(dialog->items.empty());
    }
    // A name can also carry a number: as text after '#', or packed into the pointer by
    // MAKEINTRESOURCE. Both have to reach the same dialog as the plain integer 140.
    EXPECT_TRUE(LoadDialogTemplate(s_module, "#140")) << "\"#140\" names the number 140";
    EXPECT_TRUE(LoadDialogTemplate(s_module, MAKEINTRESOURCE(140)));
}

// Walks a menu three levels deep: the bar, the File popup, and the Recent popup inside it. The
// sizes are asserted before each level is indexed. Flags are compared whole, so an extra bit fails
// as surely as a missing one.
TEST_F(Resources, MenuKeepsItsTree)
{
    const auto menu = LoadMenuTemplate(s_module, 200);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 2u);
    const MenuItemTemplate& file = menu->items[0];
    EXPECT_EQ(file.text, "&File");
    EXPECT_EQ(file.flags, MF_POPUP);
    ASSERT_EQ(file.children.size(), 4u);
    EXPECT_EQ(file.children[0].text, "&Open\tCtrl+O");
    EXPECT_EQ(file.children[0].id, 100u);
    EXPECT_EQ(file.children[0].flags, 0u);
    EXPECT_EQ(file.children[1].flags, MF_SEPARATOR);
    EXPECT_EQ(file.children[2].text, "&Recent");
    EXPECT_EQ(file.children[2].flags, MF_POPUP | MF_GRAYED);
    ASSERT_EQ(file.children[2].children.size(), 1u);
    EXPECT_EQ(file.children[2].children[0].id, 110u);
    EXPECT_EQ(file.children[2].children[0].flags, MF_CHECKED | MF_DEFAULT);
    EXPECT_EQ(file.children[3].flags, MF_DISABLED);
    EXPECT_EQ(menu->items[1].text, "&Help");
    EXPECT_EQ(menu->items[1].id, 102u);
    EXPECT_EQ(menu->items[1].flags, MF_HELP);
}

// A picture resource is the file byte for byte. This differs from Win32, where a bitmap resource
// lacks the file header and a group icon holds only the directory, so code that reads these has to
// expect the complete BMP or ICO layout.
TEST_F(Resources, PicturesAreTheWholeFiles)
{
    struct Case
    {
        // Holds either a name or a number, which lets the table mix "GOU" with 300.
        ResourceName name;
        unsigned type;
        const char* file;
    };
    const Case cases[] = {
        {"GOU", RT_BITMAP, "mono.bmp"}, {"gOd", RT_BITMAP, "sixteen.bmp"}, {300, RT_BITMAP, "palette.bmp"},
        {301, RT_BITMAP, "true.bmp"},   {302, RT_BITMAP, "alpha.bmp"},     {128, RT_GROUP_ICON, "app.ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string expected = readFile(std::string(KIV_TEST_RESOURCES_DIR) + "/" + c.file);
        // Without this an empty expected text would match an empty resource and the case would
        // prove nothing.
        ASSERT_FALSE(expected.empty());
        const ResourceData data = FindResourceData(s_module, c.name, c.type);
        ASSERT_TRUE(data);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data), data.size), expected);
    }
}

// The error tells how far the lookup got: a bad handle, a module without the type, or a type
// without that name. The order matters to callers that report the cause.
TEST_F(Resources, MissingResourcesAnswerAsWin32Does)
{
    struct Case
    {
        const char* what;
        // The lookups return different types, so each is reduced to whether it found something.
        std::function<bool()> lookup;
        DWORD error;
    };
    const HMODULE application = AfxGetInstanceHandle();
    // GOU exists as a bitmap but not as an icon, since names are kept apart by type. Dialog 140
    // exists only in the library; the application has no dialogs, hence the type error. The stale
    // handle points at no module, so it has to be recognised as unknown and not followed as a
    // pointer.
    const Case cases[] = {
        {"string", [&] { return LoadStringText(s_module, 999).has_value(); }, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"dialog", [&] { return LoadDialogTemplate(s_module, 141).has_value(); },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"menu", [&] { return LoadMenuTemplate(s_module, "NOMENU").has_value(); },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"bitmap", [&] { return bool(FindResourceData(s_module, "MOREU", RT_BITMAP)); },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"bitmap named as icon", [&] { return bool(FindResourceData(s_module, "GOU", RT_GROUP_ICON)); },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"type the module lacks", [&] { return LoadDialogTemplate(application, 140).has_value(); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"stale module",
         [&] { return LoadStringText(reinterpret_cast<HMODULE>(0x7777777), 100).has_value(); },
         ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(c.lookup());
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A failed LoadString still terminates the buffer: the 'X' must give way to an empty text. The
    // return value matches that of an empty string, and the error makes the difference.
    char buffer[16] = "X";
    SetLastError(0);
    EXPECT_EQ(LoadString(s_module, 999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(Resources, ALibraryWithoutResourcesHasNoResourceSection)
{
    const HMODULE math = LoadLibrary("libm.so.6");
    // A null handle would turn the lookup below into a search of the application's own table.
    ASSERT_NE(math, nullptr);
    SetLastError(0);
    EXPECT_FALSE(LoadStringText(math, 1000));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
    FreeLibrary(math);
}

TEST_F(Resources, TheApplicationTableIsCompiledIn)
{
    const HMODULE application = AfxGetInstanceHandle();
    EXPECT_EQ(application, GetModuleHandle(nullptr));
    // The insertion marks %1!s! and %0 come back untouched; expanding them is left to whoever
    // formats the message.
    EXPECT_EQ(LoadStringText(application, 2000), "The resource dll %1!s! could not be loaded.%0");
    // Number 100 exists in both modules with different texts, so the text shows which table
    // answered.
    EXPECT_EQ(LoadStringText(application, 100), "From the application");
    EXPECT_EQ(LoadStringText(nullptr, 100), "From the application") << "a null module is the application";
}

TEST_F(Resources, TheCurrentResourceModuleIsTheApplicationUntilSet)
{
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    AfxSetResourceHandle(s_module);
    EXPECT_EQ(AfxGetResourceHandle(), s_module);
    EXPECT_EQ(LoadStringText(AfxGetResourceHandle(), 100), "Plain text");
    // Null returns to the default. It also undoes the setting for later tests; the checks above
    // are not fatal, so this line is reached even when they fail.
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

// The version block of `file`, read as a program reads it; empty when there is none.
std::vector<unsigned char> versionOf(const char* file)
{
    // Starts at a value other than 0 so that the check below proves the call wrote to it.
    DWORD handle = 77;
    const DWORD size = GetFileVersionInfoSize(file, &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfo(file, 0, size, block.data())) {
        return {};
    }
    return block;
}

TEST_F(Resources, VersionInformationOfTheExecutableAndOfALibrary)
{
    const std::string executable = GetModuleFileNameText(nullptr);
    const std::string library = GetModuleFileNameText(s_module);
    struct Case
    {
        const char* what;
        std::string file;
        DWORD productMs, productLs, fileMs, fileLs, type;
        const char* productVersion;
    };
    const Case cases[] = {
        {"the executable's own table", executable, 0x00020005, 0x0007000B, 0x00010002, 0x00030004, VFT_APP,
         "2.5.7.11"},
        {"a loaded library", library, 0xFFFF0000, 0x0001FFFE, 0x00090008, 0x00070006, VFT_DLL, "Library"},
        {"a library by plain name", "kivtestres.so", 0xFFFF0000, 0x0001FFFE, 0x00090008, 0x00070006, VFT_DLL,
         "Library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> block = versionOf(c.file.c_str());
        ASSERT_FALSE(block.empty()) << GetLastError();

        void* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        // VerQueryValue returns a pointer into the caller's block, not a copy, so the answer is
        // valid only while the block lives and is not freed separately.
        EXPECT_GE(static_cast<const void*>(fixed), static_cast<const void*>(block.data()));
        EXPECT_LE(static_cast<const void*>(fixed + 1), static_cast<const void*>(block.data() + block.size()))
            << "the answer points into the block";
        EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
        EXPECT_EQ(fixed->dwProductVersionMS, c.productMs);
        EXPECT_EQ(fixed->dwProductVersionLS, c.productLs);
        EXPECT_EQ(fixed->dwFileVersionMS, c.fileMs);
        EXPECT_EQ(fixed->dwFileVersionLS, c.fileLs);
        EXPECT_EQ(fixed->dwFileType, c.type);

        ASSERT_TRUE(
            VerQueryValue(block.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));
        EXPECT_STREQ(static_cast<const char*>(value), c.productVersion);
        EXPECT_EQ(length, std::strlen(c.productVersion) + 1);
        ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
        EXPECT_EQ(length, 4u);
        // The low word is the language 0x0409 and the high word the code page 0x04B0. The path
        // above writes the same pair language first, as 040904b0.
        EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04B00409u);
    }
}

TEST_F(Resources, VersionQueriesForWhatTheBlockLacksFail)
{
    std::vector<unsigned char> block = versionOf(GetModuleFileNameText(nullptr).c_str());
    ASSERT_FALSE(block.empty());
    void* value = nullptr;
    UINT length = 0;
    // The language key is found with a capital B here and with a small b above, so its case does
    // not matter. The value name is stricter: productname in small letters is among the paths
    // expected to fail below.
    EXPECT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\Comments", &value, &length));
    EXPECT_EQ(length, 1u) << "an empty text is a value";
    for (const char* path :
         {"\\StringFileInfo\\040904b0\\CompanyName", "\\StringFileInfo\\04070000\\ProductName",
          "\\StringFileInfo\\040904b0\\productname", "StringFileInfo", "\\Elsewhere"}) {
        SCOPED_TRACE(path);
        // Set to 9 so that the 0 afterwards shows that a failed query resets the length.
        length = 9;
        EXPECT_FALSE(VerQueryValue(block.data(), path, &value, &length));
        EXPECT_EQ(length, 0u);
    }
}

TEST_F(Resources, FilesWithoutVersionInformation)
{
    struct Case
    {
        const char* what;
        const char* file;
        DWORD error;
    };
    const Case cases[] = {
        {"no such file", "/nonexistent/kiv-version-test.so", ERROR_FILE_NOT_FOUND},
        {"a library without resources", "libm.so.6", ERROR_RESOURCE_DATA_NOT_FOUND},
        {"no name", "", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSize(c.file, nullptr), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }

    const std::string executable = GetModuleFileNameText(nullptr);
    const DWORD size = GetFileVersionInfoSize(executable.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    // One byte less than needed, with the true size passed on: the call has to refuse and report
    // it, not fill in a part.
    std::vector<unsigned char> small(size - 1);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfo(executable.c_str(), 0, size - 1, small.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// The resource compiler's fault reports.
class Kivrc : public testing::Test
{
protected:
    void write(const std::string& name, const std::string& content)
    {
        // Binary mode keeps picture bytes as they are. The stream is a temporary that closes at
        // the end of the statement, so the content is on file before kivrc is started.
        std::ofstream(m_folder + "/" + name, std::ios::binary) << content;
    }
    // Runs kivrc on `krc` (and on `second` as a second source when it is given); returns its
    // exit status and what it printed.
    int run(const std::string& krc, std::string& output, const std::string& second = {})
    {
        write("in.krc", krc);
        std::string command =
            std::string(KIVRC_PATH) + " --output '" + m_folder + "/out.cpp' '" + m_folder + "/in.krc'";
        if (!second.empty()) {
            write("second.krc", second);
            command += " '" + m_folder + "/second.krc'";
        }
        // popen captures standard output only, so standard error is joined to it for the fault
        // messages to be seen.
        command += " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        output.clear();
        while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        // The pipe has been read to its end by now, so the child cannot be stuck on a full one. If
        // popen failed, the status -1 does not count as a normal exit and run returns -1, as it
        // does when a signal ended kivrc.
        const int status = pipe != nullptr ? pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool outputExists() const
    {
        struct stat info
        {};
        return stat((m_folder + "/out.cpp").c_str(), &info) == 0;
    }

    // Has to stay ahead of m_folder, which is initialised from it; members are initialised in the
    // order of their declaration.
    const test_support::TempFolder m_temp{"kivrc-test"};
    const std::string m_folder = m_temp.string();
};

TEST_F(Kivrc, GoodSourceCompiles)
{
    // The source names the picture without a folder, and run does not change directory, so kivrc
    // has to look for it beside the source file.
    write("pic.bmp", readFile(std::string(KIV_TEST_RESOURCES_DIR) + "/true.bmp"));
    std::string output;
    EXPECT_EQ(run("STRINGTABLE { 1 \"one\" }\nBITMAP PIC \"pic.bmp\"\n", output), 0) << output;
    EXPECT_TRUE(outputExists());
}

TEST_F(Kivrc, FaultsNameTheSourceLineAndStopTheBuild)
{
    const std::string mono = readFile(std::string(KIV_TEST_RESOURCES_DIR) + "/mono.bmp");
    std::string sixteenBits = readFile(std::string(KIV_TEST_RESOURCES_DIR) + "/true.bmp");
    // Byte 28 of a BMP file is the low byte of its bits per pixel: 14 bytes of file header, then
    // 14 into the info header. The rest of the picture stays valid, so only the depth can be at
    // fault.
    sixteenBits[28] = 16;
    struct Case
    {
        const char* what;
        std::string krc;
        std::string pictureName, picture;
        int line;
        std::string message;
    };
    const Case cases[] = {
        {"unknown style",
         "DIALOG 1 0, 0, 10, 10\n{\n  CONTROL 1, \"Button\", \"x\", 0, 0, 1, 1, WS_BOGUS\n}\n", "", "", 3,
         "unknown style 'WS_BOGUS'"},
        {"unterminated string", "STRINGTABLE\n{\n 1 \"open\n}\n", "", "", 3, "unterminated string"},
        {"duplicate string", "STRINGTABLE {\n 1 \"a\"\n 1 \"b\"\n}\n", "", "", 3, "defined twice"},
        {"string number out of range", "STRINGTABLE {\n 70000 \"a\"\n}\n", "", "", 2, "out of range"},
        {"unknown statement", "\n\nACCELERATORS 1 {}\n", "", "", 3, "expected STRINGTABLE"},
        {"missing picture", "BITMAP 1 \"absent.bmp\"\n", "", "", 1, "cannot read"},
        {"not a bitmap", "\nBITMAP 1 \"bad.bmp\"\n", "bad.bmp", "hello", 2, "\"bad.bmp\": not a BMP file"},
        {"cut bitmap", "BITMAP 1 \"cut.bmp\"\n", "cut.bmp", mono.substr(0, mono.size() - 4), 1, "cut short"},
        {"16-bit bitmap", "BITMAP 1 \"deep.bmp\"\n", "deep.bmp", sixteenBits, 1,
         "16 bits per pixel is not supported"},
        {"not an icon", "ICON 128 \"bad.ico\"\n", "bad.ico", mono, 1, "\"bad.ico\": not an ICO file"},
        {"icon pointing outside", "ICON 128 \"out.ico\"\n", "out.ico",
         std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\xff\0\0\0\x16\0\0\0", 22), 1, "outside the file"},
        {"version without product version", "VERSIONINFO 1\n FILEVERSION 1, 0, 0, 0\n{\n}\n", "", "", 1,
         "needs a FILEVERSION and a PRODUCTVERSION"},
        {"version part out of range",
         "VERSIONINFO 1\n FILEVERSION 1, 0, 0, 0\n PRODUCTVERSION 1, 65536, 0, 0\n{}\n", "", "", 3,
         "out of range"},
        {"version with three parts", "VERSIONINFO 1\n FILEVERSION 1, 0, 0\n PRODUCTVERSION 1, 0, 0, 0\n{}\n",
         "", "", 3, "expected ','"},
        {"version value given twice",
         "VERSIONINFO 1 FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0\n{\n VALUE \"A\", \"1\"\n VALUE \"A\", "
         "\"2\"\n}\n",
         "", "", 4, "given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.pictureName.empty()) {
            write(c.pictureName, c.picture);
        }
        std::string output;
        // Exactly 1, so that a crash or a failed start, which run reports as -1, does not pass for
        // a reported fault.
        EXPECT_EQ(run(c.krc, output), 1);
        EXPECT_NE(output.find("in.krc:" + std::to_string(c.line) + ": error:"), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // The cases share one folder, so output left by any earlier case would also be noticed
        // here.
        EXPECT_FALSE(outputExists());
    }
}

TEST_F(Kivrc, SeveralSourcesMakeOneTableAndMayNotShareAResource)
{
    std::string output;
    EXPECT_EQ(run("STRINGTABLE { 1 \"one\" }\n", output,
                  "VERSIONINFO 1 FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 { VALUE \"A\", \"1\" }\n"),
              0)
        << output;
    EXPECT_TRUE(outputExists());

    // Numbers have to be unique across sources. The fault names the second file, where the repeat
    // stands, and points back to the first.
    EXPECT_EQ(run("STRINGTABLE { 1 \"one\" }\n", output, "\nSTRINGTABLE { 1 \"again\" }\n"), 1);
    EXPECT_NE(output.find("second.krc:2: error: resource 1 is defined twice (first in"), std::string::npos)
        << output;
    // The successful run above left out.cpp in this folder, so its absence shows that a failed run
    // also removes older output, and a build cannot go on with a stale table.
    EXPECT_FALSE(outputExists());
}

} // namespace
