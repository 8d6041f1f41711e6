/*
 * Keeps the keys and values of one hive in a flat vector and converts them to and from line-based
 * text. Reading cuts the text into lines, turns headers into keys and decodes value lines into the
 * key last opened; writing reverses each of these steps, so the two directions must change
 * together. Keys are found by a linear, case-insensitive comparison of whole paths. Pointers to
 * keys and values point into vectors and last only until entries are added or removed.
 */
#include "RegistryHive.h"

#include "common/HexDigits.h"

#include "platform/Registry.h"

#include <cstdio>
#include <optional>

namespace {

// text[begin, end) as a hexadecimal number; false when any of it is not a digit.
bool parseHexNumber(const std::string& text, std::size_t begin, std::size_t end, unsigned& number)
{
    number = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (hexText::digit(text[i]) < 0) {
            return false;
        }
        // Callers pass at most eight digits, which is what a 32-bit unsigned holds.
        number = number * 16 + static_cast<unsigned>(hexText::digit(text[i]));
    }
    return true;
}

// Folds only A to Z, whatever the locale, so the bytes of a multi-byte UTF-8 character must match
// exactly.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string hexByte(unsigned value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02x", value & 0xFF);
    return text;
}

// A key name component: control characters, "%", "[", "]", "\" and DEL as %XX. The reader
// accepts any byte in the %XX form, so a component holding the path separator itself (which the
// file can spell, though the interface cannot) must be written that way too, or it would read
// back as two keys.
std::string escapeKeyName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // A raw line feed would break the header line in two, and a raw "%" would read back as the
        // start of an escape: "50%" is written as "50%25".
        if (u < 0x20 || u == 0x7F || c == '%' || c == '[' || c == ']' || c == '\\') {
            out += "%" + hexByte(u);
        } else {
            out += c;
        }
    }
    return out;
}

bool unescapeKeyName(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // In "a%5cb" the pair after "%" is 0x5c, a backslash; adding two leaves i on the "c", and
        // the loop steps past it.
        const int byte = hexText::pair(text, i + 1);
        if (byte < 0) {
            return false;
        }
        out += static_cast<char>(byte);
        i += 2;
    }
    // An empty name is refused, which also rejects a header with a doubled or trailing backslash.
    return !out.empty();
}

// A double-quoted string with \\ \" \n \r \t \xHH escapes.
std::string quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\x" + hexByte(u);
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
bool unquote(const std::string& text, std::size_t& pos, std::string& out)
{
    if (pos >= text.size() || text[pos] != '"') {
        return false;
    }
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            // With pos behind the quote, parse can look for "=" there and parseData can insist
            // that nothing follows.
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= text.size()) {
            return false;
        }
        switch (text[pos]) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            const int byte = hexText::pair(text, pos + 1);
            if (byte < 0) {
                return false;
            }
            out += static_cast<char>(byte);
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

std::string hexList(const std::vector<BYTE>& data)
{
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += hexByte(data[i]);
    }
    return out;
}

// Reads what hexList writes: two-digit bytes with a single comma between them and no spaces. Empty
// text is valid and means a value without data.
bool parseHexList(const std::string& text, std::vector<BYTE>& data)
{
    data.clear();
    if (text.empty()) {
        return true;
    }
    std::size_t pos = 0;
    for (;;) {
        const int byte = hexText::pair(text, pos);
        if (byte < 0) {
            return false;
        }
        data.push_back(static_cast<BYTE>(byte));
        pos += 2;
        if (pos == text.size()) {
            return true;
        }
        if (text[pos] != ',') {
            return false;
        }
        ++pos;
    }
}

// True when the only null is the last byte, the shape that parseData rebuilds from quoted text. A
// single null byte counts too, as the empty string.
bool isPlainString(const std::vector<BYTE>& data)
{
    if (data.empty() || data.back() != 0) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == 0) {
            return false;
        }
    }
    return true;
}

// Uses a readable form only where parseData rebuilds the same type and bytes from it. A REG_DWORD
// that is not four bytes long, or a REG_SZ without its final null, falls through to the hex(type)
// form, which spells out both the type and the bytes.
std::string formatData(const RegistryHive::Value& value)
{
    if (value.type == REG_DWORD && value.data.size() == 4) {
        char text[16];
        // The first byte is the lowest: 2c 01 00 00 is 0x12c, or 300, and comes out as
        // dword:0000012c.
        const unsigned number =
            static_cast<unsigned>(value.data[0]) | (static_cast<unsigned>(value.data[1]) << 8) |
            (static_cast<unsigned>(value.data[2]) << 16) | (static_cast<unsigned>(value.data[3]) << 24);
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return text;
    }
    if (value.type == REG_SZ && isPlainString(value.data)) {
        return quote(std::string(value.data.begin(), value.data.end() - 1));
    }
    if (value.type == REG_BINARY) {
        return "hex:" + hexList(value.data);
    }
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
    return prefix + hexList(value.data);
}

bool parseData(const std::string& text, RegistryHive::Value& value)
{
    if (!text.empty() && text[0] == '"') {
        std::size_t pos = 0;
        std::string content;
        if (!unquote(text, pos, content) || pos != text.size()) {
            return false;
        }
        value.type = REG_SZ;
        value.data.assign(content.begin(), content.end());
        value.data.push_back(0);
        return true;
    }
    if (text.rfind("dword:", 0) == 0) {
        const std::string digits = text.substr(6);
        if (digits.size() != 8) {
            return false;
        }
        unsigned number = 0;
        if (!parseHexNumber(digits, 0, digits.size(), number)) {
            return false;
        }
        value.type = REG_DWORD;
        value.data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                      static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
        return true;
    }
    if (text.rfind("hex:", 0) == 0) {
        value.type = REG_BINARY;
        return parseHexList(text.substr(4), value.data);
    }
    if (text.rfind("hex(", 0) == 0) {
        // The type's digits run from index 4 to close: in "hex(7):41" close is 5. A close of 4
        // means no digits, and one above 12 means more than the eight that fit 32 bits.
        const std::size_t close = text.find("):", 4);
        if (close == std::string::npos || close == 4 || close > 12) {
            return false;
        }
        unsigned type = 0;
        if (!parseHexNumber(text, 4, close, type)) {
            return false;
        }
        value.type = type;
        return parseHexList(text.substr(close + 2), value.data);
    }
    return false;
}

} // namespace

bool RegistryHive::sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool RegistryHive::samePath(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameName(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// Adds the root when the hive is still empty, so an empty path finds a key even before the first
// parse. Another path gives null when it is absent.
RegistryHive::Key* RegistryHive::find(const std::vector<std::string>& path)
{
    if (m_keys.empty()) {
        m_keys.push_back(Key{});
    }
    for (auto& key : m_keys) {
        if (samePath(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

// Walks down from the root and adds each missing prefix, which keeps every key behind its
// ancestors in m_keys. For the path Software, Kiv with only Software present, one key is added and
// created becomes true.
RegistryHive::Key& RegistryHive::create(const std::vector<std::string>& path, bool& created)
{
    created = false;
    std::vector<std::string> partial;
    Key* key = find(partial);
    for (const auto& component : path) {
        partial.push_back(component);
        key = find(partial);
        if (key == nullptr) {
            // The push may move the whole vector, so key is taken from the new storage and earlier
            // Key pointers no longer hold.
            m_keys.push_back(Key{partial, {}});
            key = &m_keys.back();
            created = true;
        }
    }
    return *key;
}

// Looks one level down only: a key counts when it is one component longer and the rest of its path
// matches.
bool RegistryHive::hasSubkeys(const std::vector<std::string>& path) const
{
    for (const auto& key : m_keys) {
        if (key.path.size() == path.size() + 1 &&
            samePath(std::vector<std::string>(key.path.begin(), key.path.end() - 1), path)) {
            return true;
        }
    }
    return false;
}

void RegistryHive::remove(const std::vector<std::string>& path)
{
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        // The root is passed over, so an empty path removes nothing.
        if (!it->path.empty() && samePath(it->path, path)) {
            m_keys.erase(it);
            return;
        }
    }
}

RegistryHive::Value* RegistryHive::findValue(Key& key, const std::string& name)
{
    for (auto& value : key.values) {
        if (sameName(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

namespace {

// The key path of a header line ("[HKEY_CURRENT_USER\\Software\\Kiv]"), or none when it cannot be read.
std::optional<std::vector<std::string>> parseHeader(const std::string& line, const std::string& rootName)
{
    if (line.back() != ']') {
        return std::nullopt;
    }
    const std::string header = line.substr(1, line.size() - 2);
    if (!RegistryHive::sameName(header.substr(0, rootName.size()), rootName) ||
        (header.size() > rootName.size() && header[rootName.size()] != '\\')) {
        return std::nullopt;
    }
    std::vector<std::string> path;
    std::size_t pos = rootName.size();
    // pos stands on the backslash before the next component. In HKEY_CURRENT_USER\Software\Kiv it
    // starts at 17 and the next backslash is at 26, so the eight characters between are Software;
    // the last component runs to the end. A header with the root alone gives an empty path.
    while (pos < header.size()) {
        const std::size_t next = header.find('\\', pos + 1);
        const std::string raw =
            header.substr(pos + 1, (next == std::string::npos ? header.size() : next) - pos - 1);
        std::string component;
        // Splitting comes before unescaping, so a backslash written as %5c stays inside its
        // component.
        if (!unescapeKeyName(raw, component)) {
            return std::nullopt;
        }
        path.push_back(component);
        pos = next == std::string::npos ? header.size() : next;
    }
    return path;
}

} // namespace

bool RegistryHive::parse(const std::string& text, const std::string& rootName)
{
    // Whatever the hive held before is dropped, and the root is in place even when the text is
    // empty.
    m_keys.clear();
    m_keys.push_back(Key{});
    Key* current = nullptr;
    bool whole = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            const std::optional<std::vector<std::string>> path = parseHeader(line, rootName);
            if (!path) {
                // The values under a header that cannot be read belong to no key we know.
                current = nullptr;
                whole = false;
                continue;
            }
            bool created = false;
            // A header that appears twice leads back to the same key, and its values join those
            // already there. The pointer is fetched anew at each header because create may move
            // the keys.
            current = &create(*path, created);
            continue;
        }
        Value value;
        std::size_t pos = 0;
        // "@" leaves the name empty, which marks the default value. A quoted empty name is
        // refused, so the default has a single spelling.
        if (line[0] == '@') {
            pos = 1;
        } else if (!unquote(line, pos, value.name) || value.name.empty()) {
            whole = false;
            continue;
        }
        // The null test must come first, because findValue needs a key. Value lines ahead of the
        // first header fail here too.
        if (current == nullptr || pos >= line.size() || line[pos] != '=' ||
            !parseData(line.substr(pos + 1), value) || findValue(*current, value.name) != nullptr) {
            whole = false;
            continue;
        }
        current->values.push_back(std::move(value));
    }
    return whole;
}

std::string RegistryHive::serialise(const std::string& rootName) const
{
    std::string out = "; Kiv settings store (" + rootName +
                      "). Kiv rewrites this file whenever a setting changes; edit it only while Kiv is not "
                      "running.\n";
    for (const auto& key : m_keys) {
        // A root without values needs no header, since parse adds the root itself. Other keys are
        // written even when they hold no values, as the header is then their only trace.
        if (key.path.empty() && key.values.empty()) {
            continue;
        }
        out += "\n[" + rootName;
        for (const auto& component : key.path) {
            out += "\\" + escapeKeyName(component);
        }
        out += "]\n";
        for (const auto& value : key.values) {
            out +=
                (value.name.empty() ? std::string("@") : quote(value.name)) + "=" + formatData(value) + "\n";
        }
    }
    return out;
}
