// Message formatting: templates with inserts, system texts, and the per-thread last error.

#include "platform/FormatMessage.h"
#include "platform/LastError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace {

struct TemplateCase
{
    const char* name;
    // The call is stored as a function because the cases pass different numbers and types of
    // inserts, which one common argument list could not hold.
    std::function<std::string()> format;
    std::string expected;
};

class TemplateFormatting : public testing::TestWithParam<TemplateCase>
{};

TEST_P(TemplateFormatting, GivesTheExpectedText)
{
    // The error is cleared first, so the check after the call shows that formatting did not set
    // one.
    SetLastError(0);
    EXPECT_EQ(GetParam().format(), GetParam().expected);
    EXPECT_EQ(GetLastError(), 0u);
}

// Typed as a string pointer, so the insert is passed as a null string and not as a bare nullptr.
const char* kNull = nullptr;

// Inserts are chosen by number, not by position: "%3" with x, y, z gives z. Two digits are read
// together, so "%10%1" is insert ten followed by insert one, "ten1". A width pads as in printf: 42
// with "5d" gets three blanks in front, with "-5d" three behind. %0 ends the text at once, and %n
// becomes a carriage return and line feed.
INSTANTIATE_TEST_SUITE_P(
    Inserts, TemplateFormatting,
    testing::Values(
        TemplateCase{
            "StringInsertAndPercentZero",
            [] { return FormatMessageText("The resource dll %1!s! could not be loaded.%0", "kivres.dll"); },
            "The resource dll kivres.dll could not be loaded."},
        TemplateCase{
            "QuotedInsert",
            [] {
                return FormatMessageText(
                    "While handling an earlier exception, we tried to reset our state and got '%1!s!'.%0",
                    "eQALAPI_STATUS_FAILURE");
            },
            "While handling an earlier exception, we tried to reset our state and got "
            "'eQALAPI_STATUS_FAILURE'."},
        TemplateCase{"SignedDecimals", [] { return FormatMessageText("%1!d! of %2!d!", 3, -4); }, "3 of -4"},
        TemplateCase{"InsertsReadInNumberOrder", [] { return FormatMessageText("%2 before %1", "a", "b"); },
                     "b before a"},
        TemplateCase{"SameInsertTwiceWithWidths", [] { return FormatMessageText("%1!5d!|%1!-5d!|", 42); },
                     "   42|42   |"},
        TemplateCase{"HexadecimalAndUnsigned", [] { return FormatMessageText("%1!x! %1!X! %1!u!", 255u); },
                     "ff FF 255"},
        TemplateCase{"LongLong", [] { return FormatMessageText("%1!lld!", -9000000000LL); }, "-9000000000"},
        TemplateCase{"Character", [] { return FormatMessageText("[%1!c!]", 'A'); }, "[A]"},
        TemplateCase{"SkippedNumberStillTakesItsPlace", [] { return FormatMessageText("%3", "x", "y", "z"); },
                     "z"},
        TemplateCase{"EscapesAndLineBreak", [] { return FormatMessageText("100%% sure%nnext% line%.%!"); },
                     "100% sure\r\nnext line.!"},
        TemplateCase{"PercentZeroDropsTheRest",
                     [] { return FormatMessageText("Done.%0 never shown %1", "x"); }, "Done."},
        TemplateCase{"LineBreaksOfTheTemplateStay", [] { return FormatMessageText("Text\r\n"); }, "Text\r\n"},
        TemplateCase{"NullStringInsert", [] { return FormatMessageText("<%1!s!>", kNull); }, "<(null)>"},
        TemplateCase{
            "TwoDigitInsertNumber",
            [] { return FormatMessageText("%10%1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"); },
            "ten1"}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

// Message number and language are 0 because a template passed as a string needs neither. Leaving
// out the arguments means that there are no values for inserts.
DWORD formatRaw(DWORD flags, const char* templ, char* buffer, DWORD size, va_list* arguments = nullptr)
{
    return FormatMessage(flags, templ, 0, 0, buffer, size, arguments);
}

TEST(FormatMessageErrors, MalformedOrUnusableTemplatesFailWithInvalidParameter)
{
    // Each template breaks another rule: an unknown conversion, a format without its closing mark,
    // one insert used as both string and number, and a width that would have to come from an
    // argument.
    const char* templates[] = {"%1!q!", "%1!s", "%1!s! and %1!d!", "%1!*d!"};
    for (const char* templ : templates) {
        SCOPED_TRACE(templ);
        SetLastError(0);
        // An empty result alone could also come from a template without text, so the last error is
        // what shows the failure.
        EXPECT_EQ(FormatMessageText(templ, "x"), "");
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(FormatMessageErrors, InsertsWithoutArgumentsFailUnlessIgnored)
{
    char buffer[64];
    SetLastError(0);
    // %1 asks for a value, but no arguments are given, so the call fails and returns 0.
    EXPECT_EQ(formatRaw(FORMAT_MESSAGE_FROM_STRING, "missing %1 here", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Ignoring inserts copies %1!s! and %2 as they stand, but %0 still takes effect and drops "
    // gone".
    const DWORD length = formatRaw(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   "kept %1!s! and %2 here%0 gone", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "kept %1!s! and %2 here");
    // The returned length leaves out the closing zero.
    EXPECT_EQ(length, std::string(buffer).size());
}

TEST(FormatMessageErrors, FixedBufferMustHoldTextAndZero)
{
    // Six bytes hold five characters and the zero: "123456" would need seven and fails, "12345"
    // fits exactly and returns 5.
    char buffer[6];
    SetLastError(0);
    EXPECT_EQ(formatRaw(FORMAT_MESSAGE_FROM_STRING, "123456", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(formatRaw(FORMAT_MESSAGE_FROM_STRING, "12345", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "12345");
}

TEST(FormatMessageErrors, FlagCombinationsThatMeanNothingAreRefused)
{
    char buffer[16];
    // The first value names no source for the text; each of the others names two at once.
    for (DWORD flags : {DWORD{0}, FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_SYSTEM,
                        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_STRING}) {
        SetLastError(0);
        EXPECT_EQ(formatRaw(flags, "x", buffer, sizeof buffer), 0u) << flags;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << flags;
    }
}

TEST(FormatMessageArguments, ArgumentArrayHoldsPointerSizedValues)
{
    const char* text = "abc";
    // Each insert takes one pointer-sized slot, whatever its type. The -7 is widened to fill its
    // slot, and %2!d! reads it back as an int.
    std::uintptr_t arguments[] = {reinterpret_cast<std::uintptr_t>(text), static_cast<std::uintptr_t>(-7)};
    char* buffer = nullptr;
    // With an allocated buffer, the buffer argument is the address of a pointer that the call
    // fills in, hence the cast. The size 0 then sets no minimum. The argument-array flag likewise
    // makes the last parameter an array instead of a va_list.
    const DWORD length = FormatMessage(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
        "%1 %2!d!", 0, 0, reinterpret_cast<char*>(&buffer), 0, reinterpret_cast<va_list*>(arguments));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(buffer, length), "abc -7");
    // The caller owns the allocated text and must free it; LocalFree returns null on success.
    EXPECT_EQ(LocalFree(buffer), nullptr);
}

// What the error classes do: ask for the English system text with an allocated buffer.
std::string systemText(DWORD code, DWORD language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))
{
    // Starts as null so that LocalFree below never gets an uninitialised pointer when the call
    // fails.
    char* buffer = nullptr;
    // A system text may contain inserts of its own, and there are no arguments for them here, so
    // they must be ignored.
    const DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                           FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                       nullptr, code, language, reinterpret_cast<char*>(&buffer), 0, nullptr);
    // The text is copied before its buffer is freed; a length of 0 means failure and gives an
    // empty string.
    std::string text = length != 0 ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    return text;
}

TEST(SystemTexts, EveryCodeThePlatformProducesHasAnEnglishTextEndingInALineBreak)
{
    const DWORD codes[] = {ERROR_FILE_NOT_FOUND,
                           ERROR_PATH_NOT_FOUND,
                           ERROR_ACCESS_DENIED,
                           ERROR_INVALID_HANDLE,
                           ERROR_NOT_ENOUGH_MEMORY,
                           ERROR_INVALID_DATA,
                           ERROR_INVALID_PARAMETER,
                           ERROR_INSUFFICIENT_BUFFER,
                           ERROR_MOD_NOT_FOUND,
                           ERROR_PROC_NOT_FOUND,
                           ERROR_ALREADY_EXISTS,
                           ERROR_MORE_DATA,
                           ERROR_NO_MORE_ITEMS,
                           ERROR_INVALID_WINDOW_HANDLE,
                           ERROR_INVALID_MENU_HANDLE,
                           ERROR_CANNOT_FIND_WND_CLASS,
                           ERROR_REGISTRY_IO_FAILED,
                           1015,
                           1018,
                           ERROR_RESOURCE_DATA_NOT_FOUND,
                           ERROR_RESOURCE_TYPE_NOT_FOUND,
                           ERROR_RESOURCE_NAME_NOT_FOUND,
                           ERROR_MR_MID_NOT_FOUND};
    for (DWORD code : codes) {
        const std::string text = systemText(code);
        EXPECT_GT(text.size(), 2u) << code;
        // The size test keeps a text shorter than two characters from wrapping the subtraction
        // round to a huge position, for which substr would throw. The expectation above only
        // records a failure and does not stop the loop.
        EXPECT_EQ(text.substr(text.size() >= 2 ? text.size() - 2 : 0), "\r\n") << code;
        // The first line break found must be the one at the end. In a text of 20 characters that
        // is position 18; an earlier one would mean a second line.
        EXPECT_EQ(text.find("\r\n"), text.size() - 2) << code << ": one line only";
        // The result is an optional, which equals the text only if it holds one.
        EXPECT_EQ(SystemMessageText(code), text) << code;
    }
}

TEST(SystemTexts, CodesWithoutATextGiveNoneAndError317)
{
    for (DWORD code : {DWORD{0x1234}, DWORD{205}, DWORD{0xFFFFFFFF}}) {
        SetLastError(0);
        EXPECT_EQ(systemText(code), "") << code;
        // The error comes from the FormatMessage call inside systemText, so the LocalFree that
        // follows there must leave it unchanged.
        EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND) << code;
    }
    EXPECT_EQ(SystemMessageText(0x1234), std::nullopt);
}

TEST(SystemTexts, NeutralLanguageIsEnglishAndOtherLanguagesHaveNoTexts)
{
    // Language 0 leaves the choice open and must give the same text as asking for US English.
    EXPECT_EQ(systemText(ERROR_ACCESS_DENIED, 0), systemText(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_EQ(systemText(ERROR_ACCESS_DENIED, MAKELANGID(0x07, SUBLANG_DEFAULT)), "");
    // Here the code does have a text, only not in this language, so the error differs from the one
    // for a code without any text.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
}

TEST(LastError, EachThreadHasItsOwn)
{
    SetLastError(5);
    // Starts at 1 so that the 0 expected later can only have been read by the other thread.
    DWORD seenByOther = 1;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(183);
    });
    // Joining first ensures that the other thread has finished writing before its result is read.
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    // The 183 set by the other thread has not replaced this thread's 5.
    EXPECT_EQ(GetLastError(), 5u);
}

} // namespace
