#pragma once
// JSON texts of the simulator (scenario files, the stored profiles, qalsim's arguments), read with
// nlohmann-json into its own value type, plus what that library does not keep: where each value
// starts in the text, so that a reader that finds a value of the wrong shape can say where.
// Lines and columns are 1-based, a line ends at '\n', and columns count characters, not bytes (a
// multi-byte UTF-8 character is one column, a tab is one).
//
// Document::parse() accepts any bytes without crashing: malformed text, invalid UTF-8 and hostile
// nesting end in a ParseError. Beyond the grammar it accepts a leading UTF-8 byte-order mark. It
// refuses what RFC 8259 leaves open: duplicate keys in one object, unpaired surrogate escapes,
// nesting deeper than kMaxDepth, and numbers too large for a double (numbers too small for one
// become zero).
//
// Objects are the library's ordered-by-key maps: their members do not keep the order of the text.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qalsim::json {

using Value = nlohmann::json;

// Arrays and objects nested deeper than this are refused.
constexpr size_t kMaxDepth = 200;

struct Position
{
    size_t line = 0; // 0 for values built in code rather than read from text
    size_t column = 0;
};

// The text is not JSON, or not JSON this reader takes. what() reads "line L, column C: <reason>".
class ParseError : public std::runtime_error
{
public:
    ParseError(Position where, const std::string& reason);
    size_t line() const { return m_where.line; }
    size_t column() const { return m_where.column; }
    const std::string& reason() const { return m_reason; }

private:
    Position m_where;
    std::string m_reason;
};

// One parsed text: its value and the place of every value in it. Moving a document keeps the
// addresses of its values, and so their places.
class Document
{
public:
    // Throws ParseError at the first fault.
    static Document parse(std::string_view text);
    // A value made in code; none of its values has a place.
    static Document built(Value value);

    const Value& root() const { return *m_root; }
    // Where value starts in the text; {0, 0} for a value that is not one of this document's.
    Position positionOf(const Value& value) const;

private:
    Document(std::unique_ptr<Value> root, std::string text, std::unordered_map<const Value*, size_t> offsets);

    std::unique_ptr<Value> m_root;
    std::string m_text;
    std::unordered_map<const Value*, size_t> m_offsets; // byte offset of each value's first byte
};

// The number when value is a whole number in the range of int64_t: integer literals are kept
// exactly (9007199254740993 stays itself, although a double cannot hold it); a literal with a
// fraction or an exponent counts when its double value is whole and in range (2.0, 1e3).
std::optional<int64_t> wholeNumber(const Value& value);

// "null", "a boolean", "a number", "a string", "an array", "an object".
const char* kindName(const Value& value);

// The library's own message of an error, without the prefix that names its type and number.
std::string reasonOf(const nlohmann::json::exception& error);

} // namespace qalsim::json
