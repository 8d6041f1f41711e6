/*
 * Checks a shared object's file by reading its tables with plain file calls, without mapping or
 * loading anything. File owns the descriptor and does the exact reads, inside() tests each range
 * against the file size, and readTable() loads a header table only after its range has passed that
 * test. IsWholeElfObject() drives them in a fixed order: file size, ELF header, program headers,
 * then section headers, since each step relies on values that the one before has checked.
 */
#include "ElfObject.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// [offset, offset + length) inside a file of `size` bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    // The first test keeps the subtraction from wrapping. With size 100, offset 90 and length 20,
    // only 10 bytes remain, so the range is refused.
    return offset <= size && length <= size - offset;
}

// Owns the descriptor from open() until destruction; copying is deleted because two owners would
// close it twice.
class File
{
public:
    explicit File(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The size of a regular file; false for anything else.
    bool regularSize(std::uint64_t& size) const
    {
        struct stat info
        {};
        if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return false;
        }
        size = static_cast<std::uint64_t>(info.st_size);
        return true;
    }
    bool read(void* into, std::size_t length, std::uint64_t offset) const
    {
        auto* bytes = static_cast<char*>(into);
        while (length > 0) {
            const ssize_t n = pread(m_fd, bytes, length, static_cast<off_t>(offset));
            // pread() may deliver fewer bytes than asked, hence the loop. Zero means the file
            // ended early and counts as a failure, so true means that every requested byte
            // arrived.
            if (n <= 0) {
                return false;
            }
            bytes += n;
            length -= static_cast<std::size_t>(n);
            offset += static_cast<std::uint64_t>(n);
        }
        return true;
    }

private:
    int m_fd = -1;
};

template <typename Entry>
bool readTable(const File& file, std::uint64_t size, std::uint64_t offset, std::uint64_t count,
               std::uint16_t entrySize, std::vector<Entry>& table)
{
    // Entries are read straight into Entry objects, so the file's entry size must match exactly.
    // Bounding count by division first keeps the multiplication from overflowing and keeps
    // resize() from allocating more than the file's size.
    if (entrySize != sizeof(Entry) || count > size / sizeof(Entry) ||
        !inside(offset, count * sizeof(Entry), size)) {
        return false;
    }
    table.resize(static_cast<std::size_t>(count));
    return count == 0 || file.read(table.data(), table.size() * sizeof(Entry), offset);
}

} // namespace

bool IsWholeElfObject(const std::string& path)
{
    const File file(path);
    std::uint64_t size = 0;
    ElfW(Ehdr) header{};
    // The order matters: the size is asked only of an open file, and the header is read only when
    // the file is long enough to hold it.
    if (!file.isOpen() || !file.regularSize(size) || size < sizeof header ||
        !file.read(&header, sizeof header, 0)) {
        return false;
    }
    // The class and byte order must match before the later fields are used, because ElfW picks
    // this process's own header layout.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kClass ||
        header.e_ident[EI_DATA] != kByteOrder || header.e_type != ET_DYN || header.e_phnum == 0) {
        return false;
    }

    std::vector<ElfW(Phdr)> segments;
    if (!readTable(file, size, header.e_phoff, header.e_phnum, header.e_phentsize, segments)) {
        return false;
    }
    for (const auto& segment : segments) {
        // Only p_filesz has to lie in the file; a segment's memory size may be larger, and the
        // loader fills the rest with zeros.
        if (!inside(segment.p_offset, segment.p_filesz, size)) {
            return false;
        }
    }

    if (header.e_shoff == 0) {
        return true; // the loader needs no sections
    }
    // With more sections than the header can count, the first section header holds the count.
    std::uint64_t sectionCount = header.e_shnum;
    if (sectionCount == 0) {
        std::vector<ElfW(Shdr)> first;
        if (!readTable(file, size, header.e_shoff, 1, header.e_shentsize, first)) {
            return false;
        }
        sectionCount = first[0].sh_size;
    }
    std::vector<ElfW(Shdr)> sections;
    if (!readTable(file, size, header.e_shoff, sectionCount, header.e_shentsize, sections)) {
        return false;
    }
    for (const auto& section : sections) {
        // SHT_NOBITS sections such as .bss state a size but take up no bytes in the file, so their
        // range is not tested.
        if (section.sh_type != SHT_NOBITS && !inside(section.sh_offset, section.sh_size, size)) {
            return false;
        }
    }
    return true;
}
