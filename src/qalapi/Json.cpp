#include "Json.h"

#include <cmath>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace qalsim::json {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line and column of a byte offset into text. Columns count UTF-8 lead bytes, so that a
// character of several bytes is one column; a byte-order mark at the start takes none.
Position positionAt(std::string_view text, size_t offset)
{
    offset = std::min(offset, text.size());
    const size_t first = text.substr(0, 3) == kByteOrderMark ? std::min<size_t>(3, offset) : 0;
    Position where{1, 1};
    for (size_t i = first; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++where.line;
            where.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++where.column;
        }
    }
    return where;
}

// An input iterator over the text that records how far the library has read. The library reads
// strictly forwards and tells the parser callback about each token right after reading it, so
// the callback can find the token's first byte by looking back from there.
class TrackingIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, const char** reached) : m_at(at), m_reached(reached) {}
    reference operator*() const { return *m_at; }
    TrackingIterator& operator++()
    {
        *m_reached = ++m_at;
        return *this;
    }
    TrackingIterator operator++(int)
    {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackingIterator& other) const { return m_at == other.m_at; }

private:
    const char* m_at;
    const char** m_reached;
};

bool isNumberByte(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Follows the parser callback's events: refuses duplicate keys and deep nesting, which the
// library has no switch for, and notes where each value starts. A value's final address is
// known once its container is complete (until then an array may still move its items), so the
// places of a container's items are kept with the container and handed over at its end.
class Tracker
{
public:
    explicit Tracker(std::string_view text) : m_text(text), m_reached(text.data()) {}

    TrackingIterator begin() { return {m_text.data(), &m_reached}; }
    TrackingIterator end() { return {m_text.data() + m_text.size(), &m_reached}; }

    bool onEvent(Value::parse_event_t event, Value& parsed)
    {
        using Event = Value::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            if (m_open.size() >= kMaxDepth)
                fail(lastRead(),
                     "arrays and objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
            valueStarts(lastRead());
            m_open.push_back(Container{event == Event::object_start, {}, {}, {}, nullptr});
            break;
        case Event::key: {
            const size_t start = stringStart();
            Container& object = m_open.back();
            const std::string& key = parsed.get_ref<const std::string&>();
            const auto [stored, fresh] = object.keys.insert(key);
            if (!fresh)
                fail(start, "duplicate key \"" + key + "\"");
            object.pendingKey = &*stored;
            break;
        }
        case Event::value:
            valueStarts(scalarStart(parsed));
            break;
        case Event::object_end:
            for (const auto& [key, start] : m_open.back().members)
                m_offsets[&*parsed.find(*key)] = start;
            m_open.pop_back();
            break;
        case Event::array_end:
            for (size_t i = 0; i < m_open.back().items.size(); ++i)
                m_offsets[&parsed[i]] = m_open.back().items[i];
            m_open.pop_back();
            break;
        }
        return true;
    }

    // Where the number that was being read when the library gave up starts.
    size_t numberStart() const { return backOverNumber(); }
    size_t rootStart() const { return m_rootStart; }
    std::unordered_map<const Value*, size_t> takeOffsets() { return std::move(m_offsets); }

    [[noreturn]] void fail(size_t offset, const std::string& reason) const
    {
        throw ParseError(positionAt(m_text, offset), reason);
    }

private:
    struct Container
    {
        bool isObject = false;
        std::vector<size_t> items;
        std::unordered_set<std::string> keys;
        std::vector<std::pair<const std::string*, size_t>> members;
        const std::string* pendingKey = nullptr;
    };

    size_t consumed() const { return static_cast<size_t>(m_reached - m_text.data()); }
    size_t lastRead() const { return consumed() - 1; }

    void valueStarts(size_t start)
    {
        if (m_open.empty()) {
            m_rootStart = start;
        } else if (m_open.back().isObject) {
            m_open.back().members.emplace_back(m_open.back().pendingKey, start);
        } else {
            m_open.back().items.push_back(start);
        }
    }

    // The last byte read closes a string: back to its opening quote, the first quote before it
    // that no odd run of backslashes escapes.
    size_t stringStart() const
    {
        size_t at = lastRead();
        while (at > 0) {
            --at;
            if (m_text[at] != '"')
                continue;
            size_t backslashes = 0;
            while (backslashes < at && m_text[at - 1 - backslashes] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return at;
        }
        return at;
    }

    // The library reads one byte past a number (unless the text ends there): back over it and the
    // number's own bytes.
    size_t backOverNumber() const
    {
        size_t end = consumed();
        if (end > 0 && !isNumberByte(m_text[end - 1]))
            --end;
        while (end > 0 && isNumberByte(m_text[end - 1]))
            --end;
        return end;
    }

    size_t scalarStart(const Value& value) const
    {
        if (value.is_string())
            return stringStart();
        if (value.is_number())
            return backOverNumber();
        // true, false and null end with the last byte read.
        const size_t length = value.is_null() ? 4 : value.get<bool>() ? 4 : 5;
        return consumed() - length;
    }

    std::string_view m_text;
    const char* m_reached;
    std::vector<Container> m_open;
    std::unordered_map<const Value*, size_t> m_offsets;
    size_t m_rootStart = 0;
};

// Drops the token the library quotes after "; last read: ": the place says where it is, and the
// token can be long, not text, or part of a secret.
std::string withoutQuotedToken(std::string reason)
{
    const size_t quoted = reason.find("; last read: '");
    if (quoted == std::string::npos)
        return reason;
    const size_t expected = reason.rfind("; expected ");
    std::string tail = expected != std::string::npos && expected > quoted ? reason.substr(expected) : "";
    return reason.substr(0, quoted) + tail;
}

} // namespace

ParseError::ParseError(Position where, const std::string& reason)
    : std::runtime_error("line " + std::to_string(where.line) + ", column " + std::to_string(where.column) +
                         ": " + reason),
      m_where(where), m_reason(reason)
{}

Document::Document(std::unique_ptr<Value> root, std::string text,
                   std::unordered_map<const Value*, size_t> offsets)
    : m_root(std::move(root)), m_text(std::move(text)), m_offsets(std::move(offsets))
{}

Document Document::parse(std::string_view text)
{
    Tracker tracker(text);
    auto root = std::make_unique<Value>();
    try {
        *root = Value::parse(tracker.begin(), tracker.end(),
                             [&tracker](int, Value::parse_event_t event, Value& parsed) {
                                 return tracker.onEvent(event, parsed);
                             });
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts the byte it stopped at from 1, and the end of the text as one more.
        const std::string reason = reasonOf(e);
        const size_t colon = reason.find(": ");
        tracker.fail(e.byte == 0 ? 0 : e.byte - 1,
                     withoutQuotedToken(colon == std::string::npos ? reason : reason.substr(colon + 2)));
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond the range of a double, which the library reports without a place.
        tracker.fail(tracker.numberStart(), reasonOf(e));
    }
    auto offsets = tracker.takeOffsets();
    offsets[root.get()] = tracker.rootStart();
    return Document(std::move(root), std::string(text), std::move(offsets));
}

Document Document::built(Value value)
{
    return Document(std::make_unique<Value>(std::move(value)), {}, {});
}

Position Document::positionOf(const Value& value) const
{
    const auto found = m_offsets.find(&value);
    if (found == m_offsets.end())
        return {};
    return positionAt(m_text, found->second);
}

std::optional<int64_t> wholeNumber(const Value& value)
{
    if (value.is_number_unsigned()) {
        const auto n = value.get<uint64_t>();
        if (n > static_cast<uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<int64_t>(n);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (!value.is_number_float())
        return std::nullopt;
    // Whole doubles in [-2^63, 2^63) convert exactly.
    const double d = value.get<double>();
    if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return static_cast<int64_t>(d);
    return std::nullopt;
}

const char* kindName(const Value& value)
{
    switch (value.type()) {
    case Value::value_t::null:
        return "null";
    case Value::value_t::boolean:
        return "a boolean";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
        return "a number";
    case Value::value_t::string:
        return "a string";
    case Value::value_t::array:
        return "an array";
    case Value::value_t::object:
        return "an object";
    default:
        return "a value";
    }
}

std::string reasonOf(const nlohmann::json::exception& error)
{
    const std::string text = error.what();
    const size_t prefixEnd = text.rfind("] ", text.find(' '));
    if (text.rfind("[json.exception.", 0) != 0 || prefixEnd == std::string::npos)
        return text;
    return text.substr(prefixEnd + 2);
}

} // namespace qalsim::json
