#pragma once
// A small, strict JSON reader (RFC 8259) for the simulator's scenario files.
//
// Every value remembers where it starts in the text, so that a loader that finds a value of the
// wrong shape can say where: lines and columns are 1-based, a line ends at '\n', and columns
// count characters, not bytes (a multi-byte UTF-8 character is one column, a tab is one).
//
// parse() accepts any bytes without crashing: malformed text, invalid UTF-8 and hostile nesting
// end in a ParseError. What it accepts beyond the grammar: a leading UTF-8 byte-order mark is
// skipped. What it refuses although RFC 8259 leaves it open: duplicate keys in one object,
// unpaired surrogate escapes, nesting deeper than kMaxDepth, and numbers too large for a double
// (numbers too small for one become zero).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qalsim::json {

// Arrays and objects nested deeper than this are refused, so that no input can exhaust the
// stack of the recursive reader (or of the destructor).
constexpr size_t kMaxDepth = 200;

struct Position
{
    size_t line = 0; // 0 for values built in code rather than read from text
    size_t column = 0;
};

// A fault at a place in the text. what() reads "line L, column C: <reason>".
class PositionedError : public std::runtime_error
{
public:
    PositionedError(Position where, const std::string& reason);
    size_t line() const { return m_where.line; }
    size_t column() const { return m_where.column; }
    const std::string& reason() const { return m_reason; }

private:
    Position m_where;
    std::string m_reason;
};

// The text is not JSON.
class ParseError : public PositionedError
{
public:
    using PositionedError::PositionedError;
};

// A value does not have the type or the member its reader asks for; the position is that of the
// value asked.
class TypeError : public PositionedError
{
public:
    using PositionedError::PositionedError;
};

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>; // members in the order of the text

class Value
{
public:
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };

    Value(); // null, at no position
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    static Value makeNull(Position where = {});
    static Value makeBool(bool value, Position where = {});
    static Value makeNumber(double value, Position where = {});
    static Value makeInteger(int64_t value, Position where = {});
    static Value makeString(std::string value, Position where = {});
    static Value makeArray(Array value, Position where = {});
    static Value makeObject(Object value, Position where = {});

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    // A number whose value is a whole number in the range of int64_t. Integer literals are kept
    // exactly (9007199254740993 stays itself, although a double cannot hold it); a literal with
    // a fraction or an exponent counts when its double value is whole and in range (2.0, 1e3).
    bool isInteger() const;

    // Typed accessors; each throws TypeError naming this value's position when the kind differs.
    bool asBool() const;
    double asDouble() const;
    int64_t asInt64() const; // also throws when the number is not an integer (see isInteger)
    const std::string& asString() const;
    const Array& asArray() const;
    const Object& asObject() const;

    // The member named key, nullptr when there is none; throws TypeError on a non-object.
    const Value* find(std::string_view key) const;
    // The member named key; throws TypeError when this is no object or has no such member.
    const Value& at(std::string_view key) const;

    size_t line() const { return m_where.line; }
    size_t column() const { return m_where.column; }
    Position position() const { return m_where; }
    // "line L, column C", for messages of the value's readers.
    std::string where() const;

    // "null", "a boolean", "a number", "a string", "an array", "an object".
    static const char* kindName(Kind kind);

private:
    struct Number
    {
        double value = 0;
        int64_t integer = 0;
        bool isInteger = false;
    };
    using Storage = std::variant<std::monostate, bool, Number, std::string, Array, Object>;

    Value(Storage storage, Position where);
    [[noreturn]] void throwKind(Kind wanted) const;

    Storage m_storage;
    Position m_where;
};

struct Member
{
    std::string key;
    Value value;
};

// Reads one JSON text (any value at the top, surrounded by optional white space).
// Throws ParseError at the first fault.
Value parse(std::string_view text);

} // namespace qalsim::json
