/*
 * Opens a compiled help file through chmlib and serves the objects inside it by path.
 * ChmFile::open checks the file, creates the object and reads the system record, so contents file,
 * index file, default topic and title are set before a caller sees it. Paths from that record pass
 * through normalisePath, which gives them the rooted form used for lookups. The object owns the
 * chmlib handle from construction until its destructor closes it.
 */
#include "ChmFile.h"

#include <chm_lib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Record codes of the system record ("/#SYSTEM") that the viewer uses.
constexpr unsigned kSystemContentsFile = 0;
constexpr unsigned kSystemIndexFile = 1;
constexpr unsigned kSystemDefaultTopic = 2;
constexpr unsigned kSystemTitle = 3;

// Reads a little-endian 16-bit value: bytes 0x2C 0x01 give 300. The caller must make sure that at
// + 1 is inside the string. The casts stop bytes above 0x7F from being sign-extended.
unsigned readWord(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Changes ASCII letters only, so the result does not depend on the locale and UTF-8 sequences stay
// intact.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

} // namespace

// Returns null on failure, with error set to an errno value or kNotHelpFile; on success error is
// 0.
std::unique_ptr<ChmFile> ChmFile::open(const std::string& fileName, int& error)
{
    // chmlib reports every failure the same way; look at the file first so that the caller can
    // tell a missing or unreadable file from one that is not a help file.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat info
    {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular) {
        // fstat succeeds on a directory and sets no errno, so a fixed code is reported.
        error = EACCES;
        return nullptr;
    }
    chmFile* handle = chm_open(fileName.c_str());
    if (!handle) {
        error = kNotHelpFile;
        return nullptr;
    }
    error = 0;
    std::unique_ptr<ChmFile> file(new ChmFile(handle, fileName));
    file->readSystemRecord();
    return file;
}

ChmFile::ChmFile(chmFile* handle, std::string fileName) : m_handle(handle), m_fileName(std::move(fileName)) {}

ChmFile::~ChmFile()
{
    chm_close(m_handle);
}

// An object of length zero yields an empty string, while a missing, oversized or only partly
// readable one yields nullopt.
std::optional<std::string> ChmFile::read(const std::string& path) const
{
    chmUnitInfo unit{};
    if (path.empty() || chm_resolve_object(m_handle, path.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // Checked before the buffer is allocated, since the length comes from the file.
    if (unit.length > kMaxObjectSize)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    if (unit.length == 0)
        return bytes;
    const LONGINT64 got = chm_retrieve_object(m_handle, &unit, reinterpret_cast<unsigned char*>(bytes.data()),
                                              0, static_cast<LONGINT64>(unit.length));
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return bytes;
}

bool ChmFile::contains(const std::string& path) const
{
    chmUnitInfo unit{};
    return !path.empty() && chm_resolve_object(m_handle, path.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

void ChmFile::readSystemRecord()
{
    // Layout: a 32-bit version, then records of a 16-bit code, a 16-bit length and that many
    // bytes. Texts are zero-terminated inside their record.
    const std::optional<std::string> record = read("/#SYSTEM");
    if (record) {
        const std::string& bytes = *record;
        std::size_t at = 4;
        while (at + 4 <= bytes.size()) {
            const unsigned code = readWord(bytes, at);
            const std::size_t length = readWord(bytes, at + 2);
            at += 4;
            // The loop condition keeps at within the size, so the subtraction cannot wrap. A
            // record that claims more bytes than remain ends the parsing, and the values read so
            // far are kept.
            if (length > bytes.size() - at)
                break;
            std::string text = bytes.substr(at, length);
            // Without a terminator find returns npos, the largest value, and min then keeps the
            // whole text.
            text.resize(std::min(text.size(), text.find('\0')));
            switch (code) {
            case kSystemContentsFile:
                // normalisePath turns an empty text into "/", which would prevent the search by
                // suffix below.
                m_contentsFile = text.empty() ? std::string() : normalisePath(text);
                break;
            case kSystemIndexFile:
                m_indexFile = text.empty() ? std::string() : normalisePath(text);
                break;
            case kSystemDefaultTopic:
                m_defaultTopic = text.empty() ? std::string() : normalisePath(text);
                break;
            case kSystemTitle:
                m_title = text;
                break;
            default:
                break;
            }
            at += length;
        }
    }
    // Also runs when the system record is missing altogether.
    if (m_contentsFile.empty())
        m_contentsFile = findObjectWithSuffix(".hhc");
    if (m_indexFile.empty())
        m_indexFile = findObjectWithSuffix(".hhk");
}

// Returns the first match in chmlib's enumeration order with its original case, or an empty
// string. Only the path is lowered, so the suffix must be passed in lower case.
std::string ChmFile::findObjectWithSuffix(const std::string& suffix) const
{
    struct Search
    {
        std::string suffix;
        std::string found;
    } search{suffix, {}};
    // chmlib takes a plain function pointer, so the lambda captures nothing and gets its state
    // through context.
    auto visit = [](chmFile*, chmUnitInfo* unit, void* context) -> int {
        auto* s = static_cast<Search*>(context);
        const std::string path = lowerCase(unit->path);
        if (path.size() > s->suffix.size() &&
            path.compare(path.size() - s->suffix.size(), s->suffix.size(), s->suffix) == 0) {
            s->found = unit->path;
            return CHM_ENUMERATOR_SUCCESS;
        }
        return CHM_ENUMERATOR_CONTINUE;
    };
    chm_enumerate(m_handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, visit, &search);
    return search.found;
}

// Example: "help.chm::/html\a\..\b.htm?x#top" gives "/html/b.htm" and the fragment "top".
std::string ChmFile::normalisePath(const std::string& topic, std::string* fragment)
{
    std::string path = topic;
    if (const std::size_t inside = path.find("::"); inside != std::string::npos)
        path.erase(0, inside + 2);
    std::string rest;
    // The fragment is cut off before the query, so a '?' after the '#' stays in the fragment.
    if (const std::size_t hash = path.find('#'); hash != std::string::npos) {
        rest = path.substr(hash + 1);
        path.resize(hash);
    }
    if (const std::size_t query = path.find('?'); query != std::string::npos)
        path.resize(query);
    std::replace(path.begin(), path.end(), '\\', '/');

    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." at the root is ignored, so the path cannot climb above it.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& segment : segments) {
        result += '/';
        result += segment;
    }
    if (result.empty())
        result = "/";
    if (fragment)
        *fragment = rest;
    return result;
}
