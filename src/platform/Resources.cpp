/*
 * Finds resources in a module's table and hands them out as raw bytes, strings, or dialog and menu
 * templates. The loading functions all go through FindResourceData, which matches type and name
 * and sets the last error on failure. Template bytes then pass through a Reader that only moves
 * forward, so the order of the reads is the binary layout. The default module for resources is a
 * process-wide atomic that falls back to the application's own module.
 */
#include "platform/Resources.h"

#include "ModuleTable.h"
#include "platform/LastError.h"
#include "platform/ResourceTable.h"

#include <atomic>
#include <cctype>
#include <cstring>

namespace {

std::atomic<HINSTANCE> g_resourceModule{nullptr};

// Numbered and named entries never match each other. Names compare case-sensitively, so a table
// entry must be in upper case to equal a ResourceName made from text.
bool matches(const KivResourceEntry& entry, const ResourceName& name)
{
    if (name.isNumber()) {
        return entry.name == nullptr && entry.id == name.id;
    }
    return entry.name != nullptr && name.name == entry.name;
}

// Reads the compiler's serialised records; every read is bounds-checked.
class Reader
{
public:
    explicit Reader(const ResourceData& data)
        : m_data(reinterpret_cast<const unsigned char*>(data.data)), m_size(data.size)
    {}

    bool u32(std::uint32_t& value)
    {
        // m_offset never passes m_size, so this difference is the bytes left and cannot wrap.
        if (m_size - m_offset < 4) {
            return false;
        }
        // Joining single bytes works at unaligned offsets, which strings of odd length cause, and
        // with either host byte order: 2A,01,00,00 gives 298.
        value = static_cast<std::uint32_t>(m_data[m_offset]) |
                (static_cast<std::uint32_t>(m_data[m_offset + 1]) << 8) |
                (static_cast<std::uint32_t>(m_data[m_offset + 2]) << 16) |
                (static_cast<std::uint32_t>(m_data[m_offset + 3]) << 24);
        m_offset += 4;
        return true;
    }
    bool i32(int& value)
    {
        std::uint32_t raw = 0;
        if (!u32(raw)) {
            return false;
        }
        value = static_cast<int>(static_cast<std::int32_t>(raw));
        return true;
    }
    bool str(std::string& value)
    {
        std::uint32_t length = 0;
        // The length's own four bytes are already consumed here, so it is compared with what
        // really remains.
        if (!u32(length) || m_size - m_offset < length) {
            return false;
        }
        value.assign(reinterpret_cast<const char*>(m_data + m_offset), length);
        m_offset += length;
        return true;
    }
    bool atEnd() const { return m_offset == m_size; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

bool readDialog(Reader& in, DialogTemplate& dialog)
{
    std::uint32_t magic = 0, count = 0;
    // The chain reads from left to right and stops at the first failure, so moving a term would
    // change the layout that is expected.
    if (!in.u32(magic) || magic != KIV_DIALOG_MAGIC || !in.u32(dialog.style) || !in.u32(dialog.exStyle) ||
        !in.i32(dialog.x) || !in.i32(dialog.y) || !in.i32(dialog.cx) || !in.i32(dialog.cy) ||
        !in.str(dialog.caption) || !in.str(dialog.fontName) || !in.i32(dialog.fontPointSize) ||
        !in.u32(count)) {
        return false;
    }
    // count comes from the data and reserves no memory. An item takes at least 36 bytes, so too
    // large a count runs out of input and fails.
    for (std::uint32_t i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!in.i32(item.id) || !in.str(item.className) || !in.str(item.text) || !in.i32(item.x) ||
            !in.i32(item.y) || !in.i32(item.cx) || !in.i32(item.cy) || !in.u32(item.style) ||
            !in.u32(item.exStyle)) {
            return false;
        }
        dialog.items.push_back(std::move(item));
    }
    return in.atEnd();
}

bool readMenuItems(Reader& in, std::vector<MenuItemTemplate>& items, int depth)
{
    std::uint32_t count = 0;
    // Bounds the recursion: the top level has depth 0, and a popup inside a menu at depth 16
    // fails.
    if (depth > 16 || !in.u32(count)) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        MenuItemTemplate item;
        std::uint32_t id = 0, flags = 0;
        if (!in.str(item.text) || !in.u32(id) || !in.u32(flags)) {
            return false;
        }
        item.id = id;
        item.flags = flags;
        // A popup's children follow its flags directly, with their own count, before its next
        // sibling.
        if ((flags & MF_POPUP) != 0 && !readMenuItems(in, item.children, depth + 1)) {
            return false;
        }
        items.push_back(std::move(item));
    }
    return true;
}

bool readMenu(Reader& in, MenuTemplate& menu)
{
    std::uint32_t magic = 0;
    return in.u32(magic) && magic == KIV_MENU_MAGIC && readMenuItems(in, menu.items, 0) && in.atEnd();
}

// A template resource as `read` takes it from its bytes: nothing when there is no such resource
// (the lookup has set the error), nothing with ERROR_INVALID_DATA when its bytes do not read.
template <typename Template>
std::optional<Template> loadTemplate(HINSTANCE module, const ResourceName& name, unsigned type,
                                     bool (*read)(Reader&, Template&))
{
    const ResourceData data = FindResourceData(module, name, type);
    if (!data) {
        return std::nullopt;
    }
    Reader in(data);
    Template result;
    if (!read(in, result)) {
        SetLastError(ERROR_INVALID_DATA);
        return std::nullopt;
    }
    return result;
}

// The length of the longest prefix of `text` of at most `limit` bytes that ends between characters.
std::size_t cutAtCharacter(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text.size();
    }
    // text[cut] is the first byte left out; if it is a UTF-8 continuation byte, the cut would
    // split a character and moves back. For the bytes 61,C3,A9 and limit 2, text[2] is A9, so cut
    // becomes 1.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

} // namespace

ResourceName::ResourceName(const char* text)
{
    // Win32 passes small numbers as the pointer itself, so this test must come before text is
    // read. Null ends here too, with id 0.
    if (IS_INTRESOURCE(text)) {
        id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(text));
        return;
    }
    // "#130" names resource 130, as in Win32.
    if (text[0] == '#' && text[1] != '\0' && std::strspn(text + 1, "0123456789") == std::strlen(text + 1)) {
        id = static_cast<unsigned>(std::strtoul(text + 1, nullptr, 10));
        return;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    if (name.empty()) {
        id = 0;
    }
}

std::string ResourceName::toString() const
{
    return isNumber() ? "#" + std::to_string(id) : name;
}

HINSTANCE AfxGetInstanceHandle()
{
    return ApplicationModuleHandle();
}

HINSTANCE AfxGetResourceHandle()
{
    // Loaded once, so the null test and the result agree even when another thread changes the
    // handle in between.
    HINSTANCE module = g_resourceModule.load();
    return module != nullptr ? module : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE module)
{
    g_resourceModule.store(module);
}

ResourceData FindResourceData(HINSTANCE module, const ResourceName& name, unsigned type)
{
    const KivResourceTable* table = nullptr;
    DWORD error = ERROR_SUCCESS;
    if (!ResourceTableOfModule(module, table, error)) {
        SetLastError(error);
        return {};
    }
    if (table == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return {};
    }
    // Lets the error tell a missing name from a type that the table does not have.
    bool typeSeen = false;
    for (unsigned i = 0; i < table->count; ++i) {
        const KivResourceEntry& entry = table->entries[i];
        if (entry.type != type) {
            continue;
        }
        typeSeen = true;
        if (matches(entry, name)) {
            return ResourceData{reinterpret_cast<const std::byte*>(entry.data), entry.size};
        }
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return {};
}

std::optional<std::string> LoadStringText(HINSTANCE module, UINT id)
{
    const ResourceData data = FindResourceData(module, ResourceName(id), RT_STRING);
    if (!data) {
        return std::nullopt;
    }
    // The length comes from the entry, so the stored text needs no terminator.
    return std::string(reinterpret_cast<const char*>(data.data), data.size);
}

// Returns the bytes copied without the terminator. A buffer of 3 leaves room for 2 bytes, so text
// 61,C3,A9 is cut to 61 and gives 1.
int LoadString(HINSTANCE module, UINT id, char* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::optional<std::string> text = LoadStringText(module, id);
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    const std::size_t length = cutAtCharacter(*text, static_cast<std::size_t>(bufferSize) - 1);
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    if (length == 0) {
        SetLastError(ERROR_SUCCESS); // an empty string: 0, but not a failure
    }
    return static_cast<int>(length);
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE module, const ResourceName& name)
{
    return loadTemplate<DialogTemplate>(module, name, RT_DIALOG, readDialog);
}

std::optional<MenuTemplate> LoadMenuTemplate(HINSTANCE module, const ResourceName& name)
{
    return loadTemplate<MenuTemplate>(module, name, RT_MENU, readMenu);
}
