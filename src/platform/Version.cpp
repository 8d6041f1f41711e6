/*
 * Finds the version block in a module's resources, copies it out and answers queries on the copy.
 * A caller asks for the size, fetches the block into a buffer of its own, then queries that
 * buffer; the first two steps each look the block up anew. Fixed information and texts are
 * returned as pointers into the caller's buffer, so they last only as long as it does. The block
 * holds a magic, its total length, the fixed part, a count, and then pairs of name and value.
 */
#include "platform/Version.h"

#include "ModuleTable.h"
#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/ResourceTable.h"
#include "platform/Resources.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr unsigned kVersionResource = 1; // VS_VERSION_INFO
constexpr std::size_t kHeaderSize = 8;   // magic and length
constexpr std::size_t kFixedOffset = kHeaderSize;
constexpr std::size_t kValuesOffset = kFixedOffset + sizeof(VS_FIXEDFILEINFO);
// These two must agree: the text puts 0409 first, while the number has it in the low word, so a
// caller who prints low word then high word in hex gets this block name.
constexpr const char* kLanguageBlock = "040904B0";
constexpr DWORD kTranslation = 0x04B00409;

// Puts the value together byte by byte, lowest first, so any address will do: the lengths between
// texts are often unaligned. The bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t read32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string realPath(const std::string& path)
{
    std::string resolved = path;
    // With a null second argument realpath allocates the result, hence the free. It fails for a
    // name that is no existing file, and the path then stays as given.
    if (char* real = realpath(path.c_str(), nullptr)) {
        resolved = real;
        std::free(real);
    }
    return resolved;
}

// A well-formed block: the magic, a length that covers the fixed part and is the resource's own,
// and the fixed part's signature.
bool validBlock(const unsigned char* data, std::size_t size)
{
    // The size test has to come first, as it keeps the reads after it within the data.
    return size >= kValuesOffset && read32(data) == KIV_VERSION_MAGIC && read32(data + 4) == size &&
           read32(data + kFixedOffset) == VS_FFI_SIGNATURE;
}

// The version block of `fileName`, copied; empty with the last error set on failure.
std::vector<unsigned char> versionBlock(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    HMODULE module = nullptr;
    bool loadedHere = false;
    const std::string wanted = realPath(fileName);
    // Both paths are resolved, so a relative name or a symbolic link to the running program is
    // recognised too. Its handle was not loaded here and must not be freed below.
    if (wanted == realPath(GetModuleFileNameText(nullptr))) {
        module = ApplicationModuleHandle();
    } else {
        module = LoadLibrary(fileName);
        if (module == nullptr) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return {};
        }
        loadedHere = true;
    }
    std::vector<unsigned char> block;
    // Kept aside and set only after FreeLibrary, which could itself change the last error.
    DWORD error = ERROR_SUCCESS;
    if (const ResourceData data = FindResourceData(module, ResourceName(kVersionResource), RT_VERSION)) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data);
        if (validBlock(bytes, data.size)) {
            // The bytes belong to the module and may go with it when it is freed.
            block.assign(bytes, bytes + data.size);
        } else {
            error = ERROR_INVALID_DATA;
        }
    } else {
        error = GetLastError();
    }
    if (loadedHere) {
        FreeLibrary(module);
    }
    if (block.empty()) {
        SetLastError(error);
    }
    return block;
}

// Splits "\a\b\c" into its names; false for a path that does not start with a backslash.
bool splitPath(const char* path, std::vector<std::string>& names)
{
    if (path == nullptr || path[0] != '\\') {
        return false;
    }
    std::string name;
    for (const char* p = path + 1; *p != '\0'; ++p) {
        if (*p == '\\') {
            // Empty names are skipped, so "\" alone yields an empty list, which VerQueryValue
            // takes as the request for the fixed part, and a doubled backslash counts as one.
            if (!name.empty()) {
                names.push_back(name);
            }
            name.clear();
        } else {
            name += *p;
        }
    }
    if (!name.empty()) {
        names.push_back(name);
    }
    return true;
}

// The text value `name` of the block, or null.
const char* findValue(const unsigned char* block, const std::string& name, UINT& length)
{
    const std::size_t size = read32(block + 4);
    std::size_t at = kValuesOffset;
    // Throughout, `at` never passes `size`, so the subtraction cannot wrap; validBlock has to have
    // accepted the block for this to hold at the start.
    if (size - at < 4) {
        return nullptr;
    }
    const std::uint32_t count = read32(block + at);
    at += 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t textLength[2] = {};
        const char* text[2] = {};
        for (int part = 0; part < 2; ++part) {
            if (size - at < 4) {
                return nullptr;
            }
            textLength[part] = read32(block + at);
            at += 4;
            // The extra byte is the terminating zero, which the stored length leaves out: a
            // three-letter name takes 4 + 3 + 1 = 8 bytes.
            if (size - at < std::size_t{textLength[part]} + 1) {
                return nullptr;
            }
            text[part] = reinterpret_cast<const char*>(block + at);
            at += textLength[part] + 1;
        }
        // Names must match in case, unlike the language block in VerQueryValue.
        if (name.size() == textLength[0] && std::memcmp(name.data(), text[0], textLength[0]) == 0) {
            // The reported length includes the terminating zero, so "1.0" gives 4.
            length = textLength[1] + 1;
            return text[1];
        }
    }
    return nullptr;
}

} // namespace

DWORD GetFileVersionInfoSize(const char* fileName, DWORD* handle)
{
    if (handle != nullptr) {
        *handle = 0;
    }
    // A failure shows as 0, with the last error already set by versionBlock.
    return static_cast<DWORD>(versionBlock(fileName).size());
}

BOOL GetFileVersionInfo(const char* fileName, DWORD /*handle*/, DWORD length, void* data)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<unsigned char> block = versionBlock(fileName);
    if (block.empty()) {
        return FALSE;
    }
    // A larger buffer is fine; the bytes past the block are left untouched.
    if (length < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValue(const void* block, const char* subBlock, void** buffer, UINT* length)
{
    if (length != nullptr) {
        *length = 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(block);
    std::vector<std::string> names;
    // The buffer comes without a size, so the block's own length field stands in for it. The
    // caller must therefore pass a whole block, as GetFileVersionInfo filled it.
    if (bytes == nullptr || buffer == nullptr || length == nullptr || !splitPath(subBlock, names) ||
        !validBlock(bytes, read32(bytes + 4))) {
        return FALSE;
    }
    if (names.empty()) {
        *buffer = const_cast<unsigned char*>(bytes + kFixedOffset);
        *length = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (names.size() == 2 && names[0] == "VarFileInfo" && names[1] == "Translation") {
        // Every block holds its texts in the one language, so the translation is not stored in
        // the block: it is the same for all of them.
        static const DWORD translation = kTranslation;
        *buffer = const_cast<DWORD*>(&translation);
        *length = sizeof translation;
        return TRUE;
    }
    if (names.size() == 3 && names[0] == "StringFileInfo" &&
        strcasecmp(names[1].c_str(), kLanguageBlock) == 0) {
        UINT found = 0;
        if (const char* value = findValue(bytes, names[2], found)) {
            *buffer = const_cast<char*>(value);
            *length = found;
            return TRUE;
        }
    }
    return FALSE;
}
