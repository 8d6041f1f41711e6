// The settings store's text form: what the reader accepts is written back so that it reads as
// the same keys and values, and what it refuses is refused whole.

#include "../../src/platform/RegistryHive.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kRoot = "HKEY_CURRENT_USER";

// The hive's keys and values, one line each, so that two hives compare as text.
std::string describe(const RegistryHive& hive)
{
    std::string out;
    for (const RegistryHive::Key& key : hive.keys()) {
        out += "[";
        for (const std::string& component : key.path) {
            out += "<" + component + ">";
        }
        out += "]\n";
        for (const RegistryHive::Value& value : key.values) {
            out += "  <" + value.name + "> " + std::to_string(value.type) + ":";
            for (BYTE b : value.data) {
                out += " " + std::to_string(b);
            }
            out += "\n";
        }
    }
    return out;
}

TEST(RegistryFile, WhatTheReaderAcceptsIsWrittenBackAsTheSameKeysAndValues)
{
    struct Case
    {
        const char* label;
        std::string text;
        std::vector<std::string> key; // a key that must be there after the round trip
    };
    const std::vector<Case> cases = {
        {"a backslash spelt %5c stays inside its name",
         "[HKEY_CURRENT_USER\\Software\\a%5cb]\n\"v\"=dword:00000001\n",
         {"Software", "a\\b"}},
        {"every escaped byte", "[HKEY_CURRENT_USER\\%25%5b%5d%0a%7f%01]\n", {"%[]\n\x7f\x01"}},
        {"a closing bracket inside a name", "[HKEY_CURRENT_USER\\x]y]\n@=\"d\"\n", {"x]y"}},
        {"bytes above ASCII",
         "[HKEY_CURRENT_USER\\\xc3\xa9t\xc3\xa9]\n\"\xff\"=hex:ff\n",
         {"\xc3\xa9t\xc3\xa9"}},
        {"names that differ only in case are one key",
         "[HKEY_CURRENT_USER\\Kiv]\n\"a\"=dword:00000001\n[hkey_current_user\\KIV]\n\"b\"=dword:00000002\n",
         {"kiv"}},
        {"a child before its parent's values",
         "[HKEY_CURRENT_USER\\a\\b]\n[HKEY_CURRENT_USER\\a]\n\"v\"=\"\"\n",
         {"a", "b"}},
        {"value names with every escape",
         "[HKEY_CURRENT_USER\\k]\n\"a\\\\b\\\"c\\nd\\re\\tf\\x00g\\x7f\"=\"x\\\\y\\x01\"\n",
         {"k"}},
        {"data of other types and sizes",
         "[HKEY_CURRENT_USER\\k]\n\"t0\"=hex(0):\n\"m\"=hex(7):41,00,00,00\n\"d3\"=hex(4):01,02,03\n"
         "\"d4\"=hex(4):01,02,03,04\n\"z\"=hex(1):41,00,42,00\n\"s\"=hex(1):41,00\n\"big\"=hex(ffffffff):AB\n"
         "\"b\"=hex:\n",
         {"k"}},
        {"CRLF line ends and comments",
         "; note\r\n[HKEY_CURRENT_USER\\k]\r\n\"v\"=dword:0000000A\r\n",
         {"k"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RegistryHive first;
        ASSERT_TRUE(first.parse(c.text, kRoot));
        const std::string written = first.serialise(kRoot);
        RegistryHive second;
        ASSERT_TRUE(second.parse(written, kRoot)) << written;
        EXPECT_EQ(describe(second), describe(first)) << written;
        EXPECT_EQ(second.serialise(kRoot), written);
        EXPECT_NE(second.find(c.key), nullptr) << written;
    }
}

// A line that cannot be read costs itself (a header: the values under it), and the rest of the
// file is read: a hand edit gone wrong does not take every setting with it.
TEST(RegistryFile, ADamagedLineIsPassedOverAndTheRestIsRead)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a value before any key", "\"v\"=dword:00000001\n"},
        {"another hive's key", "[HKEY_LOCAL_MACHINE\\k]\n"},
        {"a root name run on", "[HKEY_CURRENT_USERS\\k]\n"},
        {"an unclosed header", "[HKEY_CURRENT_USER\\k\n"},
        {"an empty name in a path", "[HKEY_CURRENT_USER\\a\\\\b]\n"},
        {"a trailing separator", "[HKEY_CURRENT_USER\\a\\]\n"},
        {"a bad %XX", "[HKEY_CURRENT_USER\\a%5]\n"},
        {"a name that escapes to nothing", "[HKEY_CURRENT_USER\\]\n"},
        {"an empty value name", "[HKEY_CURRENT_USER\\k]\n\"\"=dword:00000001\n"},
        {"a value twice", "[HKEY_CURRENT_USER\\k]\n\"v\"=dword:00000001\n\"V\"=dword:00000002\n"},
        {"an unknown escape", "[HKEY_CURRENT_USER\\k]\n\"v\"=\"\\q\"\n"},
        {"an unclosed string", "[HKEY_CURRENT_USER\\k]\n\"v\"=\"abc\n"},
        {"text after a string", "[HKEY_CURRENT_USER\\k]\n\"v\"=\"a\"b\n"},
        {"a short dword", "[HKEY_CURRENT_USER\\k]\n\"v\"=dword:0001\n"},
        {"an odd hex list", "[HKEY_CURRENT_USER\\k]\n\"v\"=hex:0,01\n"},
        {"a hex list ending in a comma", "[HKEY_CURRENT_USER\\k]\n\"v\"=hex:01,\n"},
        {"a type of nine digits", "[HKEY_CURRENT_USER\\k]\n\"v\"=hex(100000000):01\n"},
        {"no type between the brackets", "[HKEY_CURRENT_USER\\k]\n\"v\"=hex():01\n"},
        {"no data at all", "[HKEY_CURRENT_USER\\k]\n\"v\"=\n"},
        {"a line of something else", "[HKEY_CURRENT_USER\\k]\nv=1\n"},
    };
    const std::string after = "[HKEY_CURRENT_USER\\good]\n\"kept\"=dword:00000001\n";
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        RegistryHive hive;
        EXPECT_FALSE(hive.parse(text + after, kRoot));
        const RegistryHive::Key* good = hive.find({"good"});
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(good->values.size(), 1u);
    }
}

// Names that only the interface makes (any byte but the separator) and values of any type and
// content are written so that they read back.
TEST(RegistryFile, WhatTheInterfaceWritesReadsBack)
{
    RegistryHive hive;
    bool created = false;
    std::string every;
    for (int c = 1; c < 256; ++c) {
        if (c != '\\') {
            every += static_cast<char>(c);
        }
    }
    RegistryHive::Key& key = hive.create({"Software", every, "@", ";", "[x]"}, created);
    ASSERT_TRUE(created);
    key.values.push_back({"", REG_SZ, {'d', 0}});
    key.values.push_back({every, REG_BINARY, std::vector<BYTE>(every.begin(), every.end())});
    key.values.push_back({std::string("nul\0inside", 10), REG_SZ, {'a', 0, 'b', 0}});
    key.values.push_back({"@", 0x12345678, {}});
    const std::string written = hive.serialise(kRoot);
    RegistryHive back;
    ASSERT_TRUE(back.parse(written, kRoot)) << written;
    EXPECT_EQ(describe(back), describe(hive));
}

} // namespace
