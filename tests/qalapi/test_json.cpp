// The strict JSON reader the simulator reads scenario files with.

#include "Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Kind = qalsim::json::Value::Kind;
using qalsim::json::parse;
using qalsim::json::ParseError;
using qalsim::json::TypeError;
using qalsim::json::Value;

// The error a text gives, or a failure when it parses.
ParseError parseErrorOf(std::string_view text)
{
    // Only the exception matters here, so the parsed value is dropped. Text that parses without
    // one leaves the try block and reaches the failure below.
    try {
        parse(text);
    } catch (const ParseError& error) {
        return error;
    }
    // ADD_FAILURE does not leave the function, so an error still has to be returned. Its position
    // 0, 0 matches no expectation in these tests, where lines and columns count from 1.
    ADD_FAILURE() << "parsed although it should not: " << text;
    return ParseError({0, 0}, "");
}

TEST(JsonParse, ReadsAScenarioLikeDocumentWithPositions)
{
    // Each literal piece is one line of the document, so the line numbers expected below can be
    // counted off the pieces.
    const std::string text = "{\n"
                             "  \"adapter\": {\"present\": true, \"driver\": null},\n"
                             "  \"aps\": [\n"
                             "    {\"ssid\": \"home\", \"channel\": 6, \"signal\": -0.5},\n"
                             "    {\"ssid\": \"caf\xC3\xA9\", \"channel\": 11, \"rates\": []}\n"
                             "  ],\n"
                             "  \"zeta\": 1, \"alpha\": 2\n"
                             "}\n";
    const Value doc = parse(text);
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.line(), 1u);
    EXPECT_EQ(doc.column(), 1u);

    // Members keep the order of the text, not an alphabetical one.
    std::vector<std::string> keys;
    // Object members are iterated as a sequence of key and value pairs, which is what makes their
    // order observable at all.
    for (const qalsim::json::Member& m : doc.asObject())
        keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"adapter", "aps", "zeta", "alpha"}));

    // A member is looked up in two ways: at throws when the key is missing, while find returns a
    // null pointer. A member whose value is null is present and reads as a null Value.
    const Value& adapter = doc.at("adapter");
    EXPECT_TRUE(adapter.at("present").asBool());
    EXPECT_TRUE(adapter.at("driver").isNull());
    EXPECT_EQ(adapter.find("missing"), nullptr);
    EXPECT_EQ(adapter.line(), 2u);
    // A value's position is that of its first character: two spaces, the nine characters of the
    // quoted key, a colon and a space put the brace in column 14.
    EXPECT_EQ(adapter.column(), 14u);

    const auto& aps = doc.at("aps").asArray();
    ASSERT_EQ(aps.size(), 2u);
    EXPECT_EQ(aps[0].at("ssid").asString(), "home");
    EXPECT_EQ(aps[0].at("channel").asInt64(), 6);
    EXPECT_EQ(aps[0].at("signal").asDouble(), -0.5);
    EXPECT_EQ(aps[1].at("ssid").asString(), "caf\xC3\xA9");
    EXPECT_TRUE(aps[1].at("rates").asArray().empty());
    // Columns count characters: the two-byte é is one column.
    const Value& channel = aps[1].at("channel");
    EXPECT_EQ(channel.line(), 5u);
    // Counted in bytes this would be column 34, because the é before it takes two.
    EXPECT_EQ(channel.column(), 33u);
    EXPECT_EQ(channel.where(), "line 5, column 33");
}

TEST(JsonParse, NumbersKeepIntegersExact)
{
    // The integer field is compared only when isInteger is true; in the other rows its 0 is a
    // filler, and asInt64 must throw instead.
    struct Case
    {
        const char* text;
        double value;
        bool isInteger;
        int64_t integer;
    };
    // Being an integer depends on the value, not the spelling: 1e3 and 2.0 count, 1.5 does not.
    // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, so the exact
    // integer cannot be recovered from the double and has to be kept apart from it.
    // 9223372036854775808 is one more than INT64_MAX and therefore remains a number that is no
    // integer.
    const std::vector<Case> cases = {
        {"0", 0, true, 0},
        {"-0", 0, true, 0},
        {"42", 42, true, 42},
        {"-17", -17, true, -17},
        {"1.5", 1.5, false, 0},
        {"-1.25e-2", -0.0125, false, 0},
        {"1e3", 1000, true, 1000},
        {"2.0", 2, true, 2},
        {"1E+2", 100, true, 100},
        {"9007199254740993", 9007199254740992.0, true, 9007199254740993},
        {"9223372036854775807", 9223372036854775807.0, true, INT64_MAX},
        {"-9223372036854775808", -9223372036854775808.0, true, INT64_MIN},
        {"9223372036854775808", 9223372036854775808.0, false, 0},
        {"1e-400", 0, true, 0}, // too small for a double: zero, which is whole
        {"1.7976931348623157e308", 1.7976931348623157e308, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value v = parse(c.text);
        ASSERT_TRUE(v.isNumber());
        // The comparison is exact, without a tolerance, so the reader must round a decimal text to
        // the same double as the C++ literal does.
        EXPECT_EQ(v.asDouble(), c.value);
        EXPECT_EQ(v.isInteger(), c.isInteger);
        if (c.isInteger)
            EXPECT_EQ(v.asInt64(), c.integer);
        else
            EXPECT_THROW(v.asInt64(), TypeError);
    }
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of a number that underflows to zero needs
    // its own check.
    EXPECT_TRUE(std::signbit(parse("-1e-400").asDouble()));
}

TEST(JsonParse, StringEscapesBecomeUtf8)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {R"("plain")", "plain"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {"\"raw \xE2\x82\xAC and \xF0\x9F\x98\x80\"", "raw \xE2\x82\xAC and \xF0\x9F\x98\x80"},
        {"\"\x7F\"", "\x7F"},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse(text).asString(), want);
    }
}

// Every refused text says where, and why, in words a scenario author can act on.
TEST(JsonParse, RefusesWhatIsNotStrictJsonAndSaysWhere)
{
    struct Case
    {
        // A hex escape in a C++ literal swallows all hex digits after it. That is why the no-break
        // space row below is split in two: in one piece, \xA0 and the 2 would be read as a single
        // escape.
        std::string text;
        size_t line;
        size_t column;
        // A fragment is enough, so the rest of a message can be reworded without touching the
        // table.
        const char* reasonPart;
    };
    // The expected column depends on the kind of error. A token that is wrong as a whole is
    // reported at its start: an unclosed string at its opening quote, 1e400 at its first digit, a
    // lone surrogate at its backslash. Something missing is reported where it should have stood,
    // so "[1, 2" gives column 6, one past the end. The second "a" of the duplicate key row starts
    // in column 18.
    const std::vector<Case> cases = {
        {"", 1, 1, "end of input"},
        {"   \n  ", 2, 3, "end of input"},
        {"[1, 2", 1, 6, "expected ',' or ']'"},
        {"[1,]", 1, 4, "expected a value"},
        {"[1 2]", 1, 4, "expected ',' or ']'"},
        {"{\"a\": 1,}", 1, 9, "expected a key"},
        {"{\"a\" 1}", 1, 6, "expected ':'"},
        {"{1: 2}", 1, 2, "expected a key"},
        {"{'a': 1}", 1, 2, "expected a key"},
        {"{\"a\": 1} x", 1, 10, "after the value"},
        {"{\"a\": 1, \"b\": 2, \"a\": 3}", 1, 18, "duplicate key \"a\""},
        {"[tru]", 1, 2, "expected \"true\""},
        {"nul", 1, 1, "expected \"null\""},
        {"[truex]", 1, 2, "expected \"true\""},
        {"NaN", 1, 1, "expected a value"},
        {"[Infinity]", 1, 2, "expected a value"},
        {"// comment\n1", 1, 1, "expected a value"},
        {"01", 1, 1, "leading zero"},
        {"-01", 1, 1, "leading zero"},
        {"-", 1, 2, "expected a digit"},
        {"+1", 1, 1, "expected a value"},
        {".5", 1, 1, "expected a value"},
        {"1.", 1, 3, "after the decimal point"},
        {"1.e5", 1, 3, "after the decimal point"},
        {"1e", 1, 3, "in the exponent"},
        {"1e+", 1, 4, "in the exponent"},
        {"0x10", 1, 2, "after the value"},
        {"[1e400]", 1, 2, "too large"},
        {"\"abc", 1, 1, "not closed"},
        {"\"tab\there\"", 1, 5, "control character"},
        {"\"line\nbreak\"", 1, 6, "control character"},
        {R"("\x41")", 1, 2, "invalid escape \\x"},
        {R"("\u12")", 1, 6, "four hexadecimal digits"},
        {R"("\uD83D")", 1, 2, "without a low surrogate"},
        {R"("\uD83D\u0041")", 1, 2, "without a low surrogate"},
        {R"("\uDE00")", 1, 2, "without a high surrogate"},
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},         // overlong '/'
        {"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},     // an encoded surrogate
        {"\"\xF4\x90\x80\x80\"", 1, 2, "invalid UTF-8"}, // beyond U+10FFFF
        {"\"\x80\"", 1, 2, "invalid UTF-8"},
        {"\"\xE2\x82", 1, 2, "invalid UTF-8"},
        {"[\"\xC3\xA9\", x]", 1, 7, "'x'"},
        {"\xC3\xA9", 1, 1, "byte 0xC3"},
        {"{\n  \"a\": ?\n}", 2, 8, "'?'"},
        {"[1,\f2]", 1, 4, "byte 0x0C"},
        {"[1,\xC2\xA0"
         "2]",
         1, 4, "byte 0xC2"}, // no-break space is no JSON white space
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", 1, 1, "byte 0xEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParseError error = parseErrorOf(c.text);
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.column(), c.column);
        EXPECT_NE(error.reason().find(c.reasonPart), std::string::npos) << error.what();
        EXPECT_EQ(
            std::string(error.what())
                .rfind("line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0),
            0u)
            << error.what();
    }
}

TEST(JsonParse, AcceptsAByteOrderMarkAndAnyTopLevelValue)
{
    // One byte order mark is skipped; the refusal table shows that a second one is an error at
    // column 1, so the first takes up no column.
    EXPECT_TRUE(parse("\xEF\xBB\xBF{}").isObject());
    EXPECT_EQ(parse(" \t\r\n\"x\" \r\n").asString(), "x");
    EXPECT_FALSE(parse("false").asBool());
    EXPECT_TRUE(parse("null").isNull());
}

TEST(JsonParse, NestingIsLimited)
{
    // The parentheses in std::string(depth, open) matter: with braces the two arguments would be
    // taken as a list of characters, not as a count and a character.
    const auto nested = [](size_t depth, char open, const std::string& inner, char close) {
        return std::string(depth, open) + inner + std::string(depth, close);
    };
    // The limit is inclusive: a depth of exactly kMaxDepth still parses.
    EXPECT_NO_THROW(parse(nested(qalsim::json::kMaxDepth, '[', "1", ']')));
    // The error points at the first bracket beyond the limit, which is also its column because the
    // text begins with nothing but brackets.
    const ParseError tooDeep = parseErrorOf(nested(qalsim::json::kMaxDepth + 1, '[', "1", ']'));
    EXPECT_EQ(tooDeep.column(), qalsim::json::kMaxDepth + 1);
    // The message spells out 200, so a change of kMaxDepth also needs a change here.
    EXPECT_NE(tooDeep.reason().find("nested deeper than 200"), std::string::npos);

    std::string objects;
    // The loop includes kMaxDepth and so opens one object too many. The closing braces match that
    // number, which leaves the depth as the only thing wrong with the text.
    for (size_t i = 0; i <= qalsim::json::kMaxDepth; ++i)
        objects += "{\"k\":";
    objects += "1" + std::string(qalsim::json::kMaxDepth + 1, '}');
    EXPECT_THROW(parse(objects), ParseError);

    // Hostile depth ends in an error, not in a stack overflow.
    EXPECT_THROW(parse(std::string(1'000'000, '[')), ParseError);
}

TEST(JsonParse, EveryPrefixOfADocumentParsesOrFailsCleanly)
{
    // The text mixes literals, numbers, escapes, a surrogate pair and a raw two-byte character, so
    // that some cut falls inside each of them.
    const std::string text =
        "{\"a\": [1, -2.5e3, true, false, null, \"\\u00e9\\uD83D\\uDE00x\xC3\xA9\"], \"b\": {}}";
    size_t parsed = 0;
    // The range runs from the empty text to the whole one. An exception other than ParseError is
    // not caught and fails the test.
    for (size_t n = 0; n <= text.size(); ++n) {
        try {
            parse(std::string_view(text).substr(0, n));
            ++parsed;
        } catch (const ParseError& error) {
            EXPECT_EQ(error.line(), 1u);
            // An error may lie one past the last character, as with the empty prefix: n is 0 and
            // the column is 1.
            EXPECT_LE(error.column(), n + 1);
        }
    }
    // The outer object closes with the last byte, so every shorter prefix is incomplete.
    EXPECT_EQ(parsed, 1u) << "only the whole text is a document";
}

TEST(JsonValue, TypedAccessorsNameThePlaceOfTheValue)
{
    const Value doc = parse("{\n  \"name\": 5,\n  \"list\": [1.5]\n}");
    const Value& name = doc.at("name");
    // EXPECT_THROW would show only the type, so the exception is caught by hand to compare its
    // position and message.
    try {
        (void)name.asString();
        FAIL() << "no TypeError";
    } catch (const TypeError& error) {
        EXPECT_EQ(error.line(), 2u);
        EXPECT_EQ(error.column(), 11u);
        EXPECT_STREQ(error.what(), "line 2, column 11: expected a string, found a number");
    }

    // A reference into doc, valid only while doc lives. Its 1.5 must make asInt64 throw rather
    // than be cut to 1.
    const Value& fraction = doc.at("list").asArray()[0];
    EXPECT_THROW((void)fraction.asInt64(), TypeError);
    EXPECT_THROW((void)name.asBool(), TypeError);
    EXPECT_THROW((void)name.asArray(), TypeError);
    EXPECT_THROW((void)name.asObject(), TypeError);
    EXPECT_THROW((void)doc.asDouble(), TypeError);
    // Null from find means a missing member of an object; asking an array for a member is a type
    // error.
    EXPECT_THROW((void)doc.at("list").find("x"), TypeError);

    try {
        (void)doc.at("channel");
        FAIL() << "no TypeError";
    } catch (const std::runtime_error& error) {
        // A missing member has no place of its own, so the message gives the position of the
        // object that was searched.
        EXPECT_STREQ(error.what(), "line 1, column 1: missing member \"channel\"");
    }
}

TEST(JsonValue, BuiltValuesBehaveLikeParsedOnes)
{
    qalsim::json::Object members;
    members.push_back({"n", Value::makeInteger(7)});
    members.push_back({"s", Value::makeString("x", {3, 4})});
    const Value built = Value::makeObject(std::move(members));
    EXPECT_EQ(built.kind(), Kind::Object);
    EXPECT_EQ(built.at("n").asInt64(), 7);
    EXPECT_EQ(built.at("s").column(), 4u);
    EXPECT_EQ(built.line(), 0u);

    // Copies are deep and independent of their source.
    Value copy = built;
    const Value moved = std::move(copy);
    EXPECT_EQ(moved.at("s").asString(), "x");
    EXPECT_TRUE(Value().isNull());
    EXPECT_FALSE(Value::makeNumber(0.5).isInteger());
}

} // namespace
