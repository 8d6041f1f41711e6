/*
 * Turns JSON text into a tree of Value nodes and hands that tree back through accessors that check
 * the type asked for. parse() runs a one-shot Parser whose cursor, line and column move together
 * as the parse functions call one another. Value nodes come from the make functions, which store
 * the data next to the position where the construct began. A fault in the text leaves as a
 * ParseError, a wrong request to a finished Value as a TypeError; both get their message from
 * PositionedError.
 */
#include "Json.h"

#include "ByteText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace qalsim::json {

namespace {

// Puts the place in front of the reason for what(); PositionedError keeps the bare reason as well,
// for reason().
std::string positioned(Position where, const std::string& reason)
{
    return "line " + std::to_string(where.line) + ", column " + std::to_string(where.column) + ": " + reason;
}

// How a byte is named in a message: printable ASCII as itself, anything else by its value.
std::string describeByte(unsigned char byte)
{
    // 0x7F (DEL) is left out of the printable range, so it is named by its value.
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + static_cast<char>(byte) + "'";
    static const char hex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 0x0F];
}

// Expects a code point of at most 0x10FFFF that is no surrogate; parseEscape() has ruled out the
// rest. The top bits go into the lead byte and each further byte takes six: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Example: U+1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Recursive descent over the text with a running line and column. Each parse function starts
// at the first byte of its construct and leaves the cursor just after it.
class Parser
{
public:
    // The text is viewed, not copied, so it must outlive the parser.
    explicit Parser(std::string_view text) : m_text(text) {}

    Value parseDocument()
    {
        // The cursor is set directly instead of through advance(), so the mark takes up no column
        // and a value right after it still starts at column 1.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_pos = 3;
        skipWhitespace();
        // Depth counts the enclosing arrays and objects: 0 here, 1 for the contents of an
        // outermost array.
        Value result = parseValue(0);
        skipWhitespace();
        if (!atEnd())
            fail("unexpected " + describeByte(peek()) + " after the value");
        return result;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // No bounds check, so callers must know that the cursor is not at the end. The cast makes
    // bytes from 0x80 up compare as 128 to 255, even where char is signed.
    unsigned char peek() const { return static_cast<unsigned char>(m_text[m_pos]); }
    Position here() const { return {m_line, m_column}; }

    // The cursor moves one byte at a time through here so that line and column stay in step with
    // it. In "\r\n" the '\r' still counts as a column of the old line.
    void advance()
    {
        const unsigned char byte = peek();
        ++m_pos;
        if (byte == '\n') {
            ++m_line;
            m_column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (0x80 to 0xBF) add no column: passing C3 A9 moves from
            // column 5 to 6, not 7.
            ++m_column;
        }
    }

    // Reports the cursor, for faults where the next byte is the wrong one. failAt() takes a saved
    // position, for faults that belong to a construct already partly read.
    [[noreturn]] void fail(const std::string& reason) const { throw ParseError(here(), reason); }
    [[noreturn]] static void failAt(Position where, const std::string& reason)
    {
        throw ParseError(where, reason);
    }

    void skipWhitespace()
    {
        // These four are the white space JSON knows; std::isspace would also let form feed and
        // vertical tab through.
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            advance();
    }

    // Picks the construct by its first byte, so callers skip white space first. Depth is that of
    // the container around this value; an array or object adds its own level.
    Value parseValue(size_t depth)
    {
        if (atEnd())
            fail("unexpected end of input, expected a value");
        switch (peek()) {
        case '{':
            return parseObject(depth + 1);
        case '[':
            return parseArray(depth + 1);
        case '"': {
            // Saved before parseString() moves the cursor. Calling here() among the arguments
            // would not do, as the order in which arguments are evaluated is not fixed.
            const Position start = here();
            return Value::makeString(parseString(), start);
        }
        case 't': {
            const Position start = here();
            expectWord("true");
            return Value::makeBool(true, start);
        }
        case 'f': {
            const Position start = here();
            expectWord("false");
            return Value::makeBool(false, start);
        }
        case 'n': {
            const Position start = here();
            expectWord("null");
            return Value::makeNull(start);
        }
        default:
            // A leading '+' or '.' does not start a JSON number, so "+1" and ".5" end in the
            // message below.
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                return parseNumber();
            fail("unexpected " + describeByte(peek()) + ", expected a value");
        }
    }

    // true, false or null; a word that merely starts like one ("nul", "trueish") is refused
    // at its first byte.
    void expectWord(std::string_view word)
    {
        const Position start = here();
        const size_t end = m_pos + word.size();
        // substr() stops at the end of the text, so a cut-off "tru" compares unequal without
        // reading past it. The cast matters because std::isalnum is undefined for negative values.
        if (m_text.substr(m_pos, word.size()) != word ||
            (end < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[end]))))
            failAt(start, "invalid literal, expected \"" + std::string(word) + "\"");
        for (size_t i = 0; i < word.size(); ++i)
            advance();
    }

    void checkDepth(size_t depth) const
    {
        // Runs before the bracket is consumed, so the message points at the bracket that goes too
        // deep: the 200th nested '[' passes, the 201st is refused.
        if (depth > kMaxDepth)
            fail("arrays and objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }

    // An array or object that ends right after its opening bracket: past its closing one.
    bool closesAtOnce(char close)
    {
        // When this returns false, white space has been skipped but nothing else. At the end of
        // the text it also returns false, which leaves the message to the caller's next step.
        skipWhitespace();
        if (atEnd() || peek() != close)
            return false;
        advance();
        return true;
    }

    // After an item or member: true past the comma before the next one, false past the closing
    // bracket; anything else is a fault.
    bool anotherFollows(char close)
    {
        // A trailing comma is not noticed here: in "[1,]" this returns true after the comma, and
        // parseValue() then refuses the ']'.
        skipWhitespace();
        if (atEnd())
            fail(std::string("unexpected end of input, expected ',' or '") + close + "'");
        if (peek() == close) {
            advance();
            return false;
        }
        if (peek() != ',')
            fail("unexpected " + describeByte(peek()) + ", expected ',' or '" + close + "'");
        advance();
        return true;
    }

    // Depth already includes this array. Elements get the same number and add one themselves when
    // they are containers, so siblings do not count against each other.
    Value parseArray(size_t depth)
    {
        checkDepth(depth);
        const Position start = here();
        advance();
        Array items;
        if (closesAtOnce(']'))
            return Value::makeArray(std::move(items), start);
        do {
            // parseValue() expects its first byte at the cursor, so the space after a comma has to
            // go first.
            skipWhitespace();
            items.push_back(parseValue(depth));
        } while (anotherFollows(']'));
        return Value::makeArray(std::move(items), start);
    }

    Value parseObject(size_t depth)
    {
        checkDepth(depth);
        const Position start = here();
        advance();
        Object members;
        // Members stay in a vector to keep their order; this set spares a search through that
        // vector for each new key, and is dropped when the object is done.
        std::unordered_set<std::string> keys;
        if (closesAtOnce('}'))
            return Value::makeObject(std::move(members), start);
        do {
            skipWhitespace();
            if (atEnd())
                fail("unexpected end of input, expected a key in double quotes");
            if (peek() != '"')
                fail("unexpected " + describeByte(peek()) + ", expected a key in double quotes");
            // Kept for the duplicate message, which must point at the key although the cursor is
            // past it by then.
            const Position keyStart = here();
            std::string key = parseString();
            if (!keys.insert(key).second)
                failAt(keyStart, "duplicate key \"" + key + "\"");
            skipWhitespace();
            if (atEnd())
                fail("unexpected end of input, expected ':'");
            if (peek() != ':')
                fail("unexpected " + describeByte(peek()) + ", expected ':' after the key");
            advance();
            skipWhitespace();
            Value value = parseValue(depth);
            members.push_back(Member{std::move(key), std::move(value)});
        } while (anotherFollows('}'));
        return Value::makeObject(std::move(members), start);
    }

    uint32_t parseHexQuad()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // The end of the text counts as a bad digit, so one test covers both. Digits build up
            // from the left: "00e9" gives 0, 0, 14, 233.
            const int digit = atEnd() ? -1 : bytes::hexDigitValue(static_cast<char>(peek()));
            if (digit < 0)
                fail("\\u must be followed by four hexadecimal digits");
            value = value * 16 + static_cast<uint32_t>(digit);
            advance();
        }
        return value;
    }

    // At the backslash of an escape; appends what it stands for.
    void parseEscape(std::string& out)
    {
        // Faults of the escape as a whole are reported at its backslash, whereas a bad hexadecimal
        // digit is reported where it stands.
        const Position start = here();
        advance();
        if (atEnd())
            failAt(start, "string is not closed");
        const unsigned char c = peek();
        advance();
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += static_cast<char>(c);
            return;
        case 'b':
            out += '\b';
            return;
        case 'f':
            out += '\f';
            return;
        case 'n':
            out += '\n';
            return;
        case 'r':
            out += '\r';
            return;
        case 't':
            out += '\t';
            return;
        case 'u':
            break;
        default:
            failAt(start, "invalid escape \\" + (c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c))
                                                                       : describeByte(c)));
        }
        uint32_t codePoint = parseHexQuad();
        // Four digits reach U+FFFF at most. Higher characters are written as a pair, a high
        // surrogate (D800 to DBFF) followed by a low one (DC00 to DFFF), so a low one in first
        // place has no partner.
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
            failAt(start, "low surrogate escape without a high surrogate before it");
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (m_text.substr(m_pos, 2) != "\\u")
                failAt(start, "high surrogate escape without a low surrogate after it");
            // Past the backslash and the 'u', to where parseHexQuad() starts.
            advance();
            advance();
            const uint32_t low = parseHexQuad();
            if (low < 0xDC00 || low > 0xDFFF)
                failAt(start, "high surrogate escape without a low surrogate after it");
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, codePoint);
    }

    // At a byte of 0x80 or more inside a string: checks one UTF-8 sequence (shortest form, no
    // surrogates, at most U+10FFFF) and copies it.
    void copyUtf8Sequence(std::string& out)
    {
        const Position start = here();
        const unsigned char lead = peek();
        size_t length = 0;
        // The range allowed for the second byte. Some lead bytes narrow it below; later bytes may
        // be anything from 0x80 to 0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 are missing because they could only start overlong forms of ASCII. With stray
        // continuation bytes and F5 to FF they end in the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0, a second byte below A0 would encode something under U+0800, which fits in
            // two bytes. After ED, one above 9F would encode a surrogate, U+D800 to U+DFFF.
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After F0, a second byte below 90 would encode something under U+10000, which fits in
            // three bytes. After F4, one above 8F would pass U+10FFFF.
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            failAt(start, "invalid UTF-8 (" + describeByte(lead) + ")");
        }
        // Must come before the loop, which reads length - 1 bytes past the lead without looking
        // for the end.
        if (m_text.size() - m_pos < length)
            failAt(start, "invalid UTF-8 (sequence cut short)");
        for (size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(m_text[m_pos + i]);
            const unsigned char min = i == 1 ? low : 0x80;
            const unsigned char max = i == 1 ? high : 0xBF;
            if (next < min || next > max)
                failAt(start, "invalid UTF-8 (" + describeByte(next) + " in a sequence)");
        }
        out.append(m_text.substr(m_pos, length));
        for (size_t i = 0; i < length; ++i)
            advance();
    }

    // At the opening quote; returns the decoded text.
    std::string parseString()
    {
        // A missing closing quote is noticed at the end of the text, but the opening quote is the
        // more useful place to report.
        const Position start = here();
        advance();
        std::string out;
        for (;;) {
            if (atEnd())
                failAt(start, "string is not closed");
            const unsigned char c = peek();
            if (c == '"') {
                advance();
                return out;
            }
            if (c == '\\') {
                parseEscape(out);
            } else if (c < 0x20) {
                // A raw line break or tab inside a string is refused here too. The upper limit is
                // 0x1F, so DEL passes as an ordinary character.
                fail("control character " + describeByte(c) + " in a string must be written as an escape");
            } else if (c >= 0x80) {
                copyUtf8Sequence(out);
            } else {
                out += static_cast<char>(c);
                advance();
            }
        }
    }

    // False at the end of the text, which is what stops the digit loops below.
    bool atDigit() const { return !atEnd() && peek() >= '0' && peek() <= '9'; }

    // First walks the literal to enforce the JSON grammar, since std::from_chars alone would take
    // forms such as "01" or "1."; then converts exactly the bytes walked over.
    Value parseNumber()
    {
        const Position start = here();
        const size_t begin = m_pos;
        const bool negative = peek() == '-';
        if (negative)
            advance();
        if (!atDigit())
            fail("expected a digit");
        // Decimal exponent of the first significant digit, for telling overflow from underflow.
        int64_t magnitude = 0;
        bool seenSignificant = false;
        // A leading zero must be the whole integer part: "0", "-0" and "0.5" pass, "01" does not.
        if (peek() == '0') {
            advance();
            if (atDigit())
                failAt(start, "numbers must not start with a leading zero");
        } else {
            // The first digit is not zero here, so each digit after it raises the magnitude by
            // one: 12345 gives 4.
            while (atDigit()) {
                if (seenSignificant)
                    ++magnitude;
                seenSignificant = true;
                advance();
            }
        }
        bool isIntegerLiteral = true;
        if (!atEnd() && peek() == '.') {
            isIntegerLiteral = false;
            advance();
            if (!atDigit())
                fail("expected a digit after the decimal point");
            while (atDigit()) {
                // Zeros before the first significant digit lower the magnitude: 0.001 goes to -1,
                // -2 and then -3. Digits after that one leave it alone.
                if (!seenSignificant) {
                    --magnitude;
                    seenSignificant = peek() != '0';
                }
                advance();
            }
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            isIntegerLiteral = false;
            advance();
            bool negativeExponent = false;
            if (!atEnd() && (peek() == '+' || peek() == '-')) {
                negativeExponent = peek() == '-';
                advance();
            }
            if (!atDigit())
                fail("expected a digit in the exponent");
            int64_t exponent = 0;
            while (atDigit()) {
                // The cap keeps a very long exponent from overflowing int64_t. It affects the
                // magnitude alone; the conversion below reads the digits in the text.
                exponent = std::min<int64_t>(exponent * 10 + (peek() - '0'), 1'000'000'000);
                advance();
            }
            magnitude += negativeExponent ? -exponent : exponent;
        }

        const char* first = m_text.data() + begin;
        const char* last = m_text.data() + m_pos;
        // A literal beyond int64_t, such as 9223372036854775808, fails this conversion and goes on
        // as a double.
        if (isIntegerLiteral) {
            int64_t integer = 0;
            const auto [end, error] = std::from_chars(first, last, integer);
            if (error == std::errc() && end == last)
                return Value::makeInteger(integer, start);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // The same error code stands for both too large and too small, so the magnitude decides:
        // 1e400 has 400 and is refused, 1e-400 has -400 and becomes zero.
        if (error == std::errc::result_out_of_range) {
            if (magnitude >= 0)
                failAt(start, "number too large");
            value = negative ? -0.0 : 0.0;
        } else if (error != std::errc() || end != last) {
            failAt(start, "invalid number");
        }
        return Value::makeNumber(value, start);
    }

    // The position invariant is m_pos <= m_text.size(), which also keeps the substr() calls from
    // throwing. m_pos counts bytes, m_column characters.
    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_line = 1;
    size_t m_column = 1;
};

} // namespace

PositionedError::PositionedError(Position where, const std::string& reason)
    : std::runtime_error(positioned(where, reason)), m_where(where), m_reason(reason)
{}

// Defaulted here because Object is a vector of Member, and Member is still incomplete where the
// header declares Value.
Value::Value() = default;
Value::Value(const Value&) = default;
// Being noexcept lets a growing vector of values move its elements instead of copying whole
// subtrees.
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

Value::Value(Storage storage, Position where) : m_storage(std::move(storage)), m_where(where) {}

Value Value::makeNull(Position where)
{
    return Value(Storage(std::in_place_type<std::monostate>), where);
}
Value Value::makeBool(bool value, Position where)
{
    return Value(Storage(std::in_place_type<bool>, value), where);
}

Value Value::makeNumber(double value, Position where)
{
    // Starts as not an integer; the test below must pass before the cast, because casting a double
    // outside int64_t's range is undefined.
    Number number{value, 0, false};
    // Whole doubles in [-2^63, 2^63) convert exactly.
    if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0 &&
        value < 9223372036854775808.0) {
        number.integer = static_cast<int64_t>(value);
        number.isInteger = true;
    }
    return Value(Storage(std::in_place_type<Number>, number), where);
}

Value Value::makeInteger(int64_t value, Position where)
{
    // Both forms are kept: for 9007199254740993 the double is rounded to 9007199254740992, while
    // asInt64() still returns the exact number.
    return Value(Storage(std::in_place_type<Number>, Number{static_cast<double>(value), value, true}), where);
}

Value Value::makeString(std::string value, Position where)
{
    return Value(Storage(std::in_place_type<std::string>, std::move(value)), where);
}

Value Value::makeArray(Array value, Position where)
{
    return Value(Storage(std::in_place_type<Array>, std::move(value)), where);
}

Value Value::makeObject(Object value, Position where)
{
    return Value(Storage(std::in_place_type<Object>, std::move(value)), where);
}

Value::Kind Value::kind() const
{
    // Relies on Kind listing its enumerators in the same order as the alternatives of Storage; a
    // change to one needs the same change in the other.
    return static_cast<Kind>(m_storage.index());
}

bool Value::isInteger() const
{
    const auto* number = std::get_if<Number>(&m_storage);
    return number != nullptr && number->isInteger;
}

void Value::throwKind(Kind wanted) const
{
    throw TypeError(m_where, std::string("expected ") + kindName(wanted) + ", found " + kindName(kind()));
}

bool Value::asBool() const
{
    // Checked first because std::get would throw std::bad_variant_access, which carries no
    // position. The other typed accessors follow the same pattern.
    if (!isBool())
        throwKind(Kind::Bool);
    return std::get<bool>(m_storage);
}

double Value::asDouble() const
{
    if (!isNumber())
        throwKind(Kind::Number);
    return std::get<Number>(m_storage).value;
}

int64_t Value::asInt64() const
{
    if (!isNumber())
        throw TypeError(m_where, std::string("expected an integer, found ") + kindName(kind()));
    const Number& number = std::get<Number>(m_storage);
    // number.integer has a meaning only when isInteger is set; for 2.5 it is just 0.
    if (!number.isInteger)
        throw TypeError(m_where, "expected an integer, found a number with a fraction or out of range");
    return number.integer;
}

const std::string& Value::asString() const
{
    if (!isString())
        throwKind(Kind::String);
    // A reference into this value, so it ends when the value is changed or destroyed. The same
    // goes for asArray(), asObject(), find() and at().
    return std::get<std::string>(m_storage);
}

const Array& Value::asArray() const
{
    if (!isArray())
        throwKind(Kind::Array);
    return std::get<Array>(m_storage);
}

const Object& Value::asObject() const
{
    if (!isObject())
        throwKind(Kind::Object);
    return std::get<Object>(m_storage);
}

const Value* Value::find(std::string_view key) const
{
    // A linear search in text order. Parsed objects have unique keys, but makeObject() does not
    // check for duplicates; there the first match wins.
    for (const Member& member : asObject()) {
        if (member.key == key)
            return &member.value;
    }
    return nullptr;
}

const Value& Value::at(std::string_view key) const
{
    const Value* value = find(key);
    // A missing member has no position of its own, so the error names the place of the object.
    if (value == nullptr)
        throw TypeError(m_where, "missing member \"" + std::string(key) + "\"");
    return *value;
}

std::string Value::where() const
{
    return "line " + std::to_string(m_where.line) + ", column " + std::to_string(m_where.column);
}

const char* Value::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "a boolean";
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "a string";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    // Reached only by a number cast to Kind that matches no enumerator.
    return "a value";
}

Value parse(std::string_view text)
{
    // The result holds its own copies of strings and keys, so the text may be released afterwards.
    return Parser(text).parseDocument();
}

} // namespace qalsim::json
