// Restart at the next login: a Runonce value written to the settings store becomes an XDG
// autostart entry that runs exactly the program named, once. The entries are read back with a
// reader written here from the Desktop Entry rules, and run for real: by a launcher that follows
// those rules, and by GLib's own (gio launch), with program paths chosen to break naive quoting.

#include "Eventually.h"
#include "ReadFile.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include "platform/Registry.h"
#include "platform/RunonceAutostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Stores Runonce values through the registry calls, then checks the autostart entry that results:
// where it lies, what command it holds and what running it does. writeRunonce sets a value,
// RunonceEntryPath names its file, readFile and execArguments turn that file back into arguments,
// and launch executes them. The programs made by makeProgram append to a marker file, so runs can
// be counted. The fixture must point XDG_CONFIG_HOME at its temporary folder before a value is
// written. In the script here $0 is the entry and $1 the program; the entry is removed first
// because exec replaces the shell.
const std::string kScript = "rm -f \"$0\"; exec \"$1\"";

using test_support::readFile;

// The Exec key of a desktop entry, split into the program's arguments as the Desktop Entry
// rules say: the string escapes first (\s \n \t \r \\), then the quoting (double quotes, in which
// \" \` \$ \\ stand for the character), then %% for a literal %. Anything else that the rules
// leave undefined or forbid fails the test.
std::optional<std::vector<std::string>> execArguments(const std::string& entry)
{
    // The two escape layers are undone in separate passes, outermost first. One backslash in a
    // program path is therefore four in the file: the first pass leaves two, and the quoting pass
    // leaves one.
    std::istringstream lines(entry);
    std::string line, exec;
    bool found = false;
    while (std::getline(lines, line))
        if (line.rfind("Exec=", 0) == 0) {
            EXPECT_FALSE(found) << "one Exec key";
            exec = line.substr(5);
            found = true;
        }
    if (!found)
        return std::nullopt;

    std::string value;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '\\') {
            value += exec[i];
            continue;
        }
        // A backslash at the very end of the line yields a zero character here, which falls into
        // the default case and fails the test.
        char next = i + 1 < exec.size() ? exec[++i] : '\0';
        switch (next) {
        case 's':
            value += ' ';
            break;
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        case 'r':
            value += '\r';
            break;
        case '\\':
            value += '\\';
            break;
        default:
            ADD_FAILURE() << "undefined string escape \\" << next;
            return std::nullopt;
        }
    }

    std::vector<std::string> args;
    std::string current;
    // Tells an argument that is empty but present, written as "", from no argument at all; the
    // length of `current` could not tell them apart.
    bool inArgument = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // Only a blank outside quotes gets here. Several blanks in a row add no empty arguments,
        // because the flag is cleared after the first.
        if (c == ' ') {
            if (inArgument)
                args.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            inArgument = true;
            // The loop has no condition of its own: it ends at the closing quote, or fails when
            // the value runs out. On the break `i` stands on that quote, and the outer loop's
            // increment steps over it. `current` is not cleared, so quoted and bare pieces that
            // touch join into one argument.
            for (++i;; ++i) {
                if (i >= value.size()) {
                    ADD_FAILURE() << "unterminated quote";
                    return std::nullopt;
                }
                if (value[i] == '"')
                    break;
                if (value[i] == '`' || value[i] == '$') {
                    ADD_FAILURE() << "unescaped " << value[i] << " in quotes";
                    return std::nullopt;
                }
                // In quotes a backslash must precede one of four characters. Skipping it lets the
                // append below add the escaped character itself, so an escaped quote does not end
                // the argument.
                if (value[i] == '\\') {
                    char escaped = i + 1 < value.size() ? value[i + 1] : '\0';
                    if (escaped != '"' && escaped != '`' && escaped != '$' && escaped != '\\') {
                        ADD_FAILURE() << "backslash before " << escaped << " in quotes";
                        return std::nullopt;
                    }
                    ++i;
                }
                current += value[i];
            }
        } else {
            if (std::string("\t\n'\\><~|&;$*?#()`").find(c) != std::string::npos) {
                ADD_FAILURE() << "reserved character " << c << " outside quotes";
                return std::nullopt;
            }
            inArgument = true;
            current += c;
        }
    }
    if (inArgument)
        args.push_back(current);

    // Percent signs are handled last, on finished arguments, and in pairs. A path with "%%u" has
    // to be written "%%%%u", which comes back here as "%%u"; a single % would be a field code that
    // a launcher expands, so it fails.
    for (std::string& arg : args) {
        std::string plain;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            if (arg[i] == '%') {
                if (i + 1 >= arg.size() || arg[i + 1] != '%') {
                    ADD_FAILURE() << "field code in " << arg;
                    return std::nullopt;
                }
                ++i;
            }
            plain += arg[i];
        }
        arg = plain;
    }
    return args;
}

// Runs a command in `folder` (where a misquoted "touch PWNED" would leave its file), as a launcher
// does, and waits for it.
int launch(const std::vector<std::string>& args, const fs::path& folder)
{
    // The child leaves only through execv or _exit, so it never returns into the test framework or
    // flushes output buffers copied from the parent.
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(125);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv neither searches PATH nor involves a shell, so the first argument must be a full
        // path and the others reach the program unchanged. The codes 125 and 126 tell a failed
        // chdir and a failed exec from the success the tests expect.
        execv(argv[0], argv.data());
        _exit(126);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which cannot be mistaken for an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AutostartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_config);
        fs::create_directories(m_programs);
    }

    // RegisterRestart's steps: CurrentVersion opened, Runonce created, the value set with its
    // terminating zero.
    LSTATUS writeRunonce(const std::string& name, const std::string& data, DWORD type = REG_SZ)
    {
        HKEY version = nullptr;
        LSTATUS status = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                                      KEY_ALL_ACCESS, &version);
        if (status != ERROR_SUCCESS)
            return status;
        HKEY runonce = nullptr;
        status =
            RegCreateKeyEx(version, "Runonce", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &runonce, nullptr);
        if (status == ERROR_SUCCESS) {
            // The size counts the terminating zero, so even an empty string is stored as one byte.
            // `type` can be varied to store the same bytes as something other than a string.
            status =
                RegSetValueEx(runonce, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                              static_cast<DWORD>(data.size() + 1));
            // Both handles are closed whether or not the value could be set, and the status
            // returned is that of the step that failed.
            RegCloseKey(runonce);
        }
        RegCloseKey(version);
        return status;
    }

    // A program at `path` (inside the programs folder) that notes each run in the marker file.
    std::string makeProgram(const std::string& name)
    {
        fs::path path = m_programs / name;
        // A name may contain slashes, as the last of the hostile names does, so the folders
        // between are made first.
        fs::create_directories(path.parent_path());
        // The script appends, so a second run would leave "ran\nran\n" and fail a comparison with
        // "ran\n". The marker path can stand in single quotes because the temporary folder's name
        // contains none. The stream is a temporary and closes at the end of the statement, before
        // the file is made executable and run.
        std::ofstream(path) << "#!/bin/sh\necho ran >> '" << (m_base / "marker").string() << "'\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    std::string marker() const { return readFile(m_base / "marker"); }

    const test_support::TempFolder m_temp{"kiv-autostart"};
    const fs::path m_base = m_temp.path();
    // The configuration folder itself has characters that need quoting, since the entry names
    // its own path in its command.
    const fs::path m_config = m_base / "config $HOME `id` \"q\" 100% it's";
    const fs::path m_programs = m_base / "programs";
    const test_support::ScopedEnvironment m_configHome{"XDG_CONFIG_HOME", m_config.string()};
};

// File names that a careless Exec line would turn into something else.
const char* const kHostileNames[] = {
    "with blank",
    "double\"quote",
    "single'quote",
    "dollar$HOME",
    "subshell$(touch PWNED)",
    "back`touch PWNED`tick",
    "back\\slash",
    "trailing\\",
    "percent%f and %%u",
    "semi;touch PWNED",
    "amp&pipe|redirect>PWNED<",
    "star*question?hash#paren()tilde~",
    "caf\xC3\xA9 \xE2\x82\xAC",
    "dir with \"quotes\"/and $vars/prog",
};

// The same value name is written for each program, so every round also checks that a new value
// replaces the old entry's command. Comparing the whole argument list shows that the path arrives
// as one argument and that nothing is added around it.
TEST_F(AutostartTest, TheEntryRunsExactlyTheProgramNamed)
{
    for (const char* name : kHostileNames) {
        SCOPED_TRACE(name);
        std::string program = makeProgram(name);
        ASSERT_EQ(writeRunonce("kiv", program), ERROR_SUCCESS);
        const std::string entry = RunonceEntryPath("kiv");
        EXPECT_EQ(fs::path(entry).parent_path(), m_config / "autostart");
        std::optional<std::vector<std::string>> args = execArguments(readFile(entry));
        ASSERT_TRUE(args);
        EXPECT_EQ(*args, (std::vector<std::string>{"/bin/sh", "-c", kScript, entry, program}));
    }
}

// Runs the parsed command for real. The value is written as "Kiv" and looked up as "kiv", so the
// entry's name must not depend on case.
TEST_F(AutostartTest, RunningTheEntryStartsTheProgramOnceAndRemovesTheEntry)
{
    std::string program = makeProgram("subshell$(touch PWNED) \"q\" `touch PWNED` 100%");
    ASSERT_EQ(writeRunonce("Kiv", program), ERROR_SUCCESS);
    const std::string entry = RunonceEntryPath("kiv");
    std::string text = readFile(entry);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    std::optional<std::vector<std::string>> args = execArguments(text);
    ASSERT_TRUE(args);
    // The shell execs the program and so keeps its process id. Waiting for the child therefore
    // waits for the program as well, and the marker can be read at once.
    ASSERT_EQ(launch(*args, m_base), 0);
    EXPECT_EQ(marker(), "ran\n");
    EXPECT_FALSE(fs::exists(entry)) << "used once";
    // The command ran with m_base as its working folder, so a "touch PWNED" taken from the file
    // name by a shell would have left its file here.
    EXPECT_FALSE(fs::exists(m_base / "PWNED"));
}

TEST_F(AutostartTest, GLibsLauncherRunsItTheSameWay)
{
    if (!fs::exists("/usr/bin/gio"))
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    for (const char* name : {"dollar$HOME and `touch PWNED`", "back\\slash \"and\" 'quotes' %f%%"}) {
        SCOPED_TRACE(name);
        fs::remove(m_base / "marker");
        std::string program = makeProgram(name);
        ASSERT_EQ(writeRunonce("kiv", program), ERROR_SUCCESS);
        const std::string entry = RunonceEntryPath("kiv");
        ASSERT_EQ(launch({"/usr/bin/gio", "launch", entry}, m_base), 0);
        // gio starts the program and returns; wait for the program's note.
        test_support::eventually([&] { return !marker().empty(); });
        EXPECT_EQ(marker(), "ran\n");
        EXPECT_TRUE(test_support::eventually([&] { return !fs::exists(entry); })) << "used once";
        EXPECT_FALSE(fs::exists(m_base / "PWNED"));
    }
}

// A value that cannot be a program path must be stored without an error, yet leave no entry, not
// even the one from the valid value before it.
TEST_F(AutostartTest, ValuesThatAreNoProgramPathLeaveNoEntry)
{
    const std::string entry = RunonceEntryPath("kiv");
    struct Case
    {
        const char* what;
        std::string data;
        DWORD type;
    };
    // Each row breaks one condition. In "\xC3(" the lead byte lacks its continuation byte, and
    // "\xC0\xAF" is a two-byte spelling of the slash, which UTF-8 forbids. The last row holds a
    // good path, so its type alone must rule it out.
    const Case cases[] = {
        {"relative path", "kiv", REG_SZ},
        {"command line", "kiv --restart", REG_SZ},
        {"empty", "", REG_SZ},
        {"line break", "/usr/bin/kiv\n/usr/bin/other", REG_SZ},
        {"control character", "/usr/bin/k\x01iv", REG_SZ},
        {"not UTF-8", "/usr/bin/k\xC3(iv", REG_SZ},
        {"overlong UTF-8", "/usr/bin/\xC0\xAF", REG_SZ},
        {"not a string", "/usr/bin/kiv", REG_BINARY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid value comes first in each round. Without it the final check would pass even if
        // the bad value left an existing entry untouched.
        ASSERT_EQ(writeRunonce("kiv", makeProgram("good")), ERROR_SUCCESS);
        ASSERT_TRUE(fs::exists(entry));
        ASSERT_EQ(writeRunonce("kiv", c.data, c.type), ERROR_SUCCESS) << "the store still takes the value";
        EXPECT_FALSE(fs::exists(entry)) << "and the entry it replaced is gone";
    }
}

TEST_F(AutostartTest, DeletingTheValueTakesTheEntryAway)
{
    ASSERT_EQ(writeRunonce("kiv", makeProgram("prog")), ERROR_SUCCESS);
    const std::string entry = RunonceEntryPath("kiv");
    ASSERT_TRUE(fs::exists(entry));
    HKEY runonce = nullptr;
    // The key was created as "Runonce" below "Software" and is opened here with different
    // capitals, so key names must match without regard to case, as the value name does below.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0,
                           KEY_ALL_ACCESS, &runonce),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(runonce, "KIV"), ERROR_SUCCESS) << "names ignore case";
    RegCloseKey(runonce);
    EXPECT_FALSE(fs::exists(entry));
}

// The first key has the right parent but another name, and the second has the right name but
// another parent, so matching only one part of the path would fail. The autostart folder itself
// must not appear either.
TEST_F(AutostartTest, OnlyTheRunonceKeyLeavesEntries)
{
    HKEY other = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              ERROR_SUCCESS);
    std::string program = makeProgram("prog");
    ASSERT_EQ(RegSetValueEx(other, "kiv", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                            static_cast<DWORD>(program.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(other);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kiv\\Runonce", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &other, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(other, "kiv", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                            static_cast<DWORD>(program.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(other);
    EXPECT_FALSE(fs::exists(m_config / "autostart"));
}

TEST_F(AutostartTest, ValueNamesNeverLeaveTheAutostartFolder)
{
    struct Case
    {
        const char* name;
        const char* file;
    };
    // The expected names show the rule: letters become lower case, and dots, slashes and blanks
    // become % with the byte in hexadecimal, so "." is %2E, "/" is %2F and a blank is %20. With no
    // slash left, the name stays a single path component.
    const Case cases[] = {
        {"kiv", "kiv-runonce-kiv.desktop"},
        {"Kiv.EXE", "kiv-runonce-kiv%2Eexe.desktop"},
        {"../../../.bashrc", "kiv-runonce-%2E%2E%2F%2E%2E%2F%2E%2E%2F%2Ebashrc.desktop"},
        {"a b", "kiv-runonce-a%20b.desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunonceEntryPath(c.name), (m_config / "autostart" / c.file).string());
        ASSERT_EQ(writeRunonce(c.name, makeProgram("prog")), ERROR_SUCCESS);
        EXPECT_TRUE(fs::exists(m_config / "autostart" / c.file));
    }
    EXPECT_FALSE(fs::exists(m_base / ".bashrc"));
    // A very long name still makes one file name that the folder can hold.
    std::string longName(5000, 'x');
    std::string path = RunonceEntryPath(longName);
    EXPECT_LT(fs::path(path).filename().string().size(), 255u);
    // The two names differ only in their last character, after 5000 equal ones, so simply cutting
    // a long name short would give both the same file.
    EXPECT_NE(path, RunonceEntryPath(longName + "y"));
    ASSERT_EQ(writeRunonce(longName, makeProgram("prog")), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(path));
}

} // namespace
