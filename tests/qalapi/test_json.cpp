// The JSON reader the simulator reads scenario files with: the library's values, the place of
// each of them, and the refusals beyond the grammar.

#include "Json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

using qalsim::json::Document;
using qalsim::json::ParseError;
using qalsim::json::Position;
using qalsim::json::Value;
using qalsim::json::wholeNumber;

// The error a text gives, or a failure when it parses.
ParseError parseErrorOf(std::string_view text)
{
    // Only ParseError is caught: a text that parses falls through to the failure below, and an
    // exception of another type leaves the helper and fails the calling test.
    try {
        (void)Document::parse(text);
    } catch (const ParseError& error) {
        return error;
    }
    ADD_FAILURE() << "parsed although it should not: " << text;
    return ParseError({0, 0}, "");
}

void expectAt(const Document& doc, const Value& value, size_t line, size_t column)
{
    const Position where = doc.positionOf(value);
    EXPECT_EQ(where.line, line);
    EXPECT_EQ(where.column, column);
}

TEST(JsonParse, ReadsAScenarioLikeDocumentWithPositions)
{
    // The places expected below follow from this text, so one added space shifts them. On its
    // second line two spaces, the nine characters of the quoted key, a colon and a space put the
    // brace of the adapter object in column 14.
    const std::string text =
        "{\n"
        "  \"adapter\": {\"present\": true, \"driver\": null},\n"
        "  \"aps\": [\n"
        "    {\"ssid\": \"home\", \"channel\": 6, \"signal\": -0.5},\n"
        "    {\"ssid\": \"caf\xC3\xA9\", \"channel\": 11, \"rates\": [], \"q\": \"a\\\"b\\\\\"},\n"
        "    \"x\\\\\", false, [[7]]\n"
        "  ]\n"
        "}\n";
    // Not const, since std::move on a const document could not pick a move constructor.
    Document parsed = Document::parse(text);
    // Places survive a move of the document.
    const Document doc = std::move(parsed);
    const Value& root = doc.root();
    ASSERT_TRUE(root.is_object());
    expectAt(doc, root, 1, 1);

    const Value& adapter = root.at("adapter");
    EXPECT_TRUE(adapter.at("present").get<bool>());
    EXPECT_TRUE(adapter.at("driver").is_null());
    expectAt(doc, adapter, 2, 14);
    expectAt(doc, adapter.at("present"), 2, 26);
    expectAt(doc, adapter.at("driver"), 2, 42);

    const Value& aps = root.at("aps");
    ASSERT_EQ(aps.size(), 5u);
    EXPECT_EQ(aps[0].at("ssid"), "home");
    EXPECT_EQ(aps[0].at("signal").get<double>(), -0.5);
    // The place is that of the value's first character, here the minus sign, and not that of the
    // key.
    expectAt(doc, aps[0].at("signal"), 4, 46);
    EXPECT_EQ(aps[1].at("ssid"), "caf\xC3\xA9");
    EXPECT_TRUE(aps[1].at("rates").empty());
    // Columns count characters: the two-byte é is one column.
    expectAt(doc, aps[1].at("channel"), 5, 33);
    // Counted in bytes this would be column 47, as the é before it takes two.
    expectAt(doc, aps[1].at("rates"), 5, 46);
    // Escaped quotes and backslashes do not end a string early.
    EXPECT_EQ(aps[1].at("q"), "a\"b\\");
    expectAt(doc, aps[1].at("q"), 5, 55);
    // This string ends in an escaped backslash, so the quote after it does close it. A scan that
    // took that quote for an escaped one would run on and lose the places of the next two
    // elements.
    expectAt(doc, aps[2], 6, 5);
    expectAt(doc, aps[3], 6, 12);
    expectAt(doc, aps[4], 6, 19);
    expectAt(doc, aps[4][0][0], 6, 21);
}

TEST(JsonParse, PlacesOfTopLevelValuesAndValuesFromElsewhere)
{
    const Document number = Document::parse("\xEF\xBB\xBF  \n  -12.5e1 ");
    EXPECT_EQ(number.root().get<double>(), -125);
    expectAt(number, number.root(), 2, 3);

    const Value stranger = 5;
    EXPECT_EQ(number.positionOf(stranger).line, 0u);

    // A document built from a value was read from no text, so even its own members have no place.
    const Document built = Document::built(Value{{"n", 7}});
    EXPECT_EQ(built.root().at("n"), 7);
    EXPECT_EQ(built.positionOf(built.root().at("n")).line, 0u);
}

TEST(JsonParse, NumbersKeepIntegersExact)
{
    struct Case
    {
        // The double and the integer are separate columns because they can differ:
        // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992 while the
        // integer stays exact.
        const char* text;
        double value;
        bool isInteger;
        int64_t integer;
    };
    // What counts is the value, not the spelling: 1e3 and 2.0 are whole. 9223372036854775808 is
    // one more than INT64_MAX, so it is still a number but gives no whole number, and neither does
    // the largest double.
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
        const Document doc = Document::parse(c.text);
        ASSERT_TRUE(doc.root().is_number());
        EXPECT_EQ(doc.root().get<double>(), c.value);
        const std::optional<int64_t> whole = wholeNumber(doc.root());
        EXPECT_EQ(whole.has_value(), c.isInteger);
        // The check of has_value() does not stop the test, so whole is tested again before it is
        // dereferenced.
        if (c.isInteger && whole) {
            EXPECT_EQ(*whole, c.integer);
        }
    }
    // Minus zero compares equal to zero, so only the sign bit shows that the minus survived the
    // underflow.
    EXPECT_TRUE(std::signbit(Document::parse("-1e-400").root().get<double>()));
    // No conversion takes place: the string "1" and the one-element array are not numbers,
    // whatever they hold.
    for (const char* notANumber : {"\"1\"", "true", "null", "[1]"})
        EXPECT_FALSE(wholeNumber(Document::parse(notANumber).root())) << notANumber;
}

// The adapter library runs inside a program that takes the user's locale, whose decimal
// separator may be a comma; scenario numbers keep their point.
TEST(JsonParse, NumbersIgnoreTheLocalesDecimalSeparator)
{
    // Copied into a string, because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool found = false;
    // Once one name is accepted the || skips the remaining calls, so that locale stays in force. A
    // call that fails changes nothing, which is why the skip below has nothing to restore.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        found = found || std::setlocale(LC_NUMERIC, name) != nullptr;
    if (!found)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // Parsed and read under the comma locale, but compared after the old one is back, so a failed
    // check cannot leave the locale changed for later tests.
    const double rate = Document::parse("[5.5]").root()[0].get<double>();
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(rate, 5.5);
}

TEST(JsonParse, StringEscapesBecomeUtf8)
{
    // The wanted text with a zero byte is built with its length, 3, since from a plain literal it
    // would end after "a". A surrogate pair becomes one character: D83D and DE00 give 0x10000 +
    // 0xF400 + 0x200 = U+1F600, four bytes in UTF-8.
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
        EXPECT_EQ(Document::parse(text).root(), want);
    }
}

// Every refused text says where, and why, in words a scenario author can act on.
TEST(JsonParse, RefusesWhatIsNotStrictJsonAndSaysWhere)
{
    struct Case
    {
        std::string text;
        size_t line;
        size_t column;
        const char* reasonPart;
    };
    // Most places are where reading could not go on: "[tru]" fails at the bracket in column 5, and
    // "nul" one past its end. A number overflow is placed at the number's first character, a
    // duplicate key at the opening quote of its second use. The no-break space case is split into
    // two literals because the digit 2 would otherwise be read as part of the hex escape.
    const std::vector<Case> cases = {
        {"", 1, 1, "end of input"},
        {"   \n  ", 2, 3, "end of input"},
        {"[1, 2", 1, 6, "expected ']'"},
        {"[1,]", 1, 4, "unexpected ']'"},
        {"[1 2]", 1, 4, "expected ']'"},
        {"{\"a\": 1,}", 1, 9, "expected string literal"},
        {"{\"a\" 1}", 1, 6, "expected ':'"},
        {"{1: 2}", 1, 2, "expected string literal"},
        {"{'a': 1}", 1, 2, "expected string literal"},
        {"{\"a\": 1} x", 1, 10, "expected end of input"},
        {"{\"a\": 1, \"b\": 2, \"a\": 3}", 1, 18, "duplicate key \"a\""},
        {"{\"a\": {\"x\\\"\": 1, \"x\\\"\": 2}}", 1, 18, "duplicate key \"x\"\""},
        {"[tru]", 1, 5, "invalid literal"},
        {"nul", 1, 4, "invalid literal"},
        {"[truex]", 1, 6, "invalid literal"},
        {"NaN", 1, 1, "invalid literal"},
        {"[Infinity]", 1, 2, "invalid literal"},
        {"// comment\n1", 1, 1, "invalid literal"},
        {"01", 1, 2, "expected end of input"},
        {"-01", 1, 3, "expected end of input"},
        {"-", 1, 2, "expected digit after '-'"},
        {"+1", 1, 1, "invalid literal"},
        {".5", 1, 1, "invalid literal"},
        {"1.", 1, 3, "expected digit after '.'"},
        {"1.e5", 1, 3, "expected digit after '.'"},
        {"1e", 1, 3, "after exponent"},
        {"1e+", 1, 4, "after exponent sign"},
        {"0x10", 1, 2, "expected end of input"},
        {"[1e400]", 1, 2, "number overflow"},
        {"{\"a\":\n -1e999}", 2, 2, "number overflow"},
        {"1e400", 1, 1, "number overflow"},
        {"\"abc", 1, 5, "missing closing quote"},
        {"\"tab\there\"", 1, 5, "control character U+0009"},
        {"\"line\nbreak\"", 1, 6, "control character U+000A"},
        {R"("\x41")", 1, 3, "forbidden character after backslash"},
        {R"("\u12")", 1, 6, "4 hex digits"},
        {R"("\uD83D")", 1, 8, "must be followed by U+DC00..U+DFFF"},
        {R"("\uD83D\u0041")", 1, 13, "must be followed by U+DC00..U+DFFF"},
        {R"("\uDE00")", 1, 7, "must follow U+D800..U+DBFF"},
        {"\"\xC0\xAF\"", 1, 2, "ill-formed UTF-8"},         // overlong '/'
        {"\"\xED\xA0\x80\"", 1, 3, "ill-formed UTF-8"},     // an encoded surrogate
        {"\"\xF4\x90\x80\x80\"", 1, 3, "ill-formed UTF-8"}, // beyond U+10FFFF
        {"\"\x80\"", 1, 2, "ill-formed UTF-8"},
        {"\"\xE2\x82", 1, 3, "ill-formed UTF-8"},
        {"[\"\xC3\xA9\", x]", 1, 7, "invalid literal"},
        {"\xC3\xA9", 1, 1, "invalid literal"},
        {"{\n  \"a\": ?\n}", 2, 8, "invalid literal"},
        {"[1,\f2]", 1, 4, "invalid literal"},
        {"[1,\xC2\xA0"
         "2]",
         1, 4, "invalid literal"}, // no-break space is no JSON white space
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", 1, 1, "invalid literal"},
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

// A scenario's or a state file's text may hold keys: a refusal says where, not what was there.
TEST(JsonParse, RefusalsQuoteNoTokenOfTheText)
{
    // The word stands in an unclosed string, in two bare literals and before a bad byte, so the
    // reader has met it in different states when it fails.
    for (const char* text : {"{\"wepKey\": \"SECRET", "[SECRET]", "{\"k\": SECRET}", "[\"SECRET\x80\"]"}) {
        const ParseError error = parseErrorOf(text);
        EXPECT_EQ(std::string(error.what()).find("SECRET"), std::string::npos) << error.what();
        // The library puts this marker into its own exception texts, so finding it would mean that
        // such a text was passed on.
        EXPECT_EQ(std::string(error.what()).find("json.exception"), std::string::npos) << error.what();
    }
}

TEST(JsonParse, AcceptsAByteOrderMarkAndAnyTopLevelValue)
{
    EXPECT_TRUE(Document::parse("\xEF\xBB\xBF{}").root().is_object());
    EXPECT_EQ(Document::parse(" \t\r\n\"x\" \r\n").root(), "x");
    EXPECT_FALSE(Document::parse("false").root().get<bool>());
    EXPECT_TRUE(Document::parse("null").root().is_null());
}

TEST(JsonParse, NestingIsLimited)
{
    // nested(2, '[', "1", ']') gives "[[1]]".
    const auto nested = [](size_t depth, char open, const std::string& inner, char close) {
        return std::string(depth, open) + inner + std::string(depth, close);
    };
    EXPECT_NO_THROW((void)Document::parse(nested(qalsim::json::kMaxDepth, '[', "1", ']')));
    const ParseError tooDeep = parseErrorOf(nested(qalsim::json::kMaxDepth + 1, '[', "1", ']'));
    // The limit itself is still accepted. The error stands at the first bracket beyond it, column
    // 201 for a limit of 200.
    EXPECT_EQ(tooDeep.column(), qalsim::json::kMaxDepth + 1);
    EXPECT_NE(tooDeep.reason().find("nested deeper than 200"), std::string::npos);

    std::string objects;
    // The <= makes one object more than the limit, which shows that objects count towards the
    // depth as arrays do.
    for (size_t i = 0; i <= qalsim::json::kMaxDepth; ++i)
        objects += "{\"k\":";
    objects += "1" + std::string(qalsim::json::kMaxDepth + 1, '}');
    EXPECT_THROW((void)Document::parse(objects), ParseError);

    // Hostile depth ends in an error, not in a stack overflow.
    EXPECT_THROW((void)Document::parse(std::string(1'000'000, '[')), ParseError);
}

TEST(JsonParse, EveryPrefixOfADocumentParsesOrFailsCleanly)
{
    // The outer brace closes with the last character, so no shorter prefix is complete. The cuts
    // also fall inside numbers, literals, escapes, the surrogate pair and the two bytes of é.
    const std::string text =
        "{\"a\": [1, -2.5e3, true, false, null, \"\\u00e9\\uD83D\\uDE00x\xC3\xA9\"], \"b\": {}}";
    size_t parsed = 0;
    for (size_t n = 0; n <= text.size(); ++n) {
        try {
            (void)Document::parse(std::string_view(text).substr(0, n));
            ++parsed;
        } catch (const ParseError& error) {
            EXPECT_EQ(error.line(), 1u);
            // An error may lie at most one column past the prefix. Columns count characters, so
            // after the é the column stays below the byte count.
            EXPECT_LE(error.column(), n + 1);
        }
    }
    EXPECT_EQ(parsed, 1u) << "only the whole text is a document";
}

} // namespace
