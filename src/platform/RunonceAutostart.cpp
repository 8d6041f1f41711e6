#include "platform/RunonceAutostart.h"

#include "RegistryHooks.h"
#include "platform/Registry.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameAsciiName(const std::string& a, const char* b)
{
    std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

bool isRunonceKey(const std::vector<std::string>& path)
{
    static const std::array<const char*, 5> runonce = {"Software", "Microsoft", "Windows", "CurrentVersion",
                                                       "Runonce"};
    if (path.size() != runonce.size())
        return false;
    for (std::size_t i = 0; i < runonce.size(); ++i)
        if (!sameAsciiName(path[i], runonce[i]))
            return false;
    return true;
}

std::string configFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config";
    const passwd* entry = getpwuid(getuid());
    return std::string(entry && entry->pw_dir ? entry->pw_dir : "") + "/.config";
}

std::string autostartFolder()
{
    return configFolder() + "/autostart";
}

// Letters (lower-cased), digits, "-" and "_" stay; every other byte becomes %XX, so that no value
// name can leave the folder or collide with another. Registry names ignore case, and so does this.
std::string fileNamePart(const std::string& valueName)
{
    std::string out;
    for (char c : valueName) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80) {
            out += static_cast<char>(std::tolower(u));
        } else if (c == '-' || c == '_') {
            out += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned>(u));
            out += escape;
        }
    }
    if (out.size() > 180) {
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a of the lower-cased name
        for (char c : valueName) {
            hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
            hash *= 1099511628211ull;
        }
        char tail[20];
        std::snprintf(tail, sizeof tail, "-%016llx", static_cast<unsigned long long>(hash));
        out = out.substr(0, 160) + tail;
    }
    return out;
}

// Text that a desktop entry can carry as it is: UTF-8 without control characters.
bool isPlainText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size())
            return false;
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// One argument of an Exec line, by the Desktop Entry rules: an argument with a reserved character
// goes in double quotes, inside which ", `, $ and \ take a backslash; a literal % is written %%.
std::string execArgument(const std::string& argument)
{
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    std::string out;
    if (quote)
        out += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    if (quote)
        out += '"';
    return out;
}

// A value of type string: its backslashes are escaped before the Exec quoting is read, so each
// one is written twice. (The texts here never hold control characters.)
std::string stringValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string entryText(const std::string& entryPath, const std::string& program, const std::string& name)
{
    // The shell removes the entry before it becomes the program, so the entry is used once even
    // if the program never ends or fails to start.
    std::string exec = execArgument("/bin/sh") + " -c " + execArgument("rm -f \"$0\"; exec \"$1\"") + " " +
                       execArgument(entryPath) + " " + execArgument(program);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Run once: " +
           name +
           "\n"
           "Comment=Starts a program once at this login and then removes itself\n"
           "Exec=" +
           stringValue(exec) +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n";
}

void report(const char* what, const std::string& path)
{
    std::fprintf(stderr, "kiv: cannot %s the login entry %s: %s\n", what, path.c_str(), std::strerror(errno));
}

// Creates the folder and any missing folders above it, private to the user.
bool makeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

void removeEntry(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        report("remove", path);
}

// Writes the entry whole or not at all: a desktop reading the folder at login never sees half.
void writeEntry(const std::string& path, const std::string& text)
{
    if (!makeFolders(autostartFolder())) {
        report("write", path);
        return;
    }
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        report("write", path);
        return;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        report("write", path);
        unlink(temporary.c_str());
    }
}

} // namespace

std::string RunonceEntryPath(const std::string& valueName)
{
    return autostartFolder() + "/kiv-runonce-" + fileNamePart(valueName) + ".desktop";
}

void registryValueWritten(const std::vector<std::string>& keyPath, const std::string& valueName, DWORD type,
                          const BYTE* data, DWORD size)
{
    if (!isRunonceKey(keyPath))
        return;
    const std::string entry = RunonceEntryPath(valueName);
    std::string program;
    if (type == REG_SZ && data)
        program.assign(reinterpret_cast<const char*>(data),
                       strnlen(reinterpret_cast<const char*>(data), size));
    if (program.empty() || program[0] != '/' || !isPlainText(program) || !isPlainText(entry)) {
        removeEntry(entry);
        return;
    }
    writeEntry(entry, entryText(entry, program, fileNamePart(valueName)));
}

void registryValueDeleted(const std::vector<std::string>& keyPath, const std::string& valueName)
{
    if (isRunonceKey(keyPath))
        removeEntry(RunonceEntryPath(valueName));
}
