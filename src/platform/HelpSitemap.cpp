/*
 * Turns the HTML of a help contents or index file into a flat list of entries with depths. The
 * parser walks the text once from tag to tag; readTag hands it each tag as a name with decoded
 * attributes and moves the shared position forward. List nesting is kept only as a count, and an
 * entry is collected between an opening sitemap object and its closing tag. Text between tags is
 * ignored, and malformed input is not reported.
 */
#include "HelpSitemap.h"

#include <cstdint>
#include <map>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Changes ASCII letters only, so the bytes of UTF-8 sequences pass through unchanged whatever the
// locale.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string lowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = lower(c);
    return result;
}

// Appends one code point as one to four bytes, lead byte first. For example, 0xE9 needs two: 0xC0
// | 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
void appendUtf8(std::string& out, std::uint32_t code)
{
    // Zero, surrogates and values beyond the Unicode range become the replacement character
    // U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes the entity references that sitemap values use: the five named ones and numeric ones.
// Anything else is kept as written.
std::string decodeEntities(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const std::size_t semicolon = text.find(';', i);
        // Without a semicolon within 10 characters the ampersand is plain text. The limit leaves
        // room for names of up to nine characters, enough for "#x10FFFF".
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out += text[i++];
            continue;
        }
        const std::string name = lowerCase(text.substr(i + 1, semicolon - i - 1));
        static const std::map<std::string, char> named = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        if (auto it = named.find(name); it != named.end()) {
            out += it->second;
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            std::uint32_t code = 0;
            // At least one digit must follow the prefix, so "&#x;" stays as written.
            bool valid = name.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; valid && k < name.size(); ++k) {
                const char c = name[k];
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                // The range is tested before the next digit is added, so the product still fits in
                // 32 bits. A last digit may carry the code past 0x10FFFF; appendUtf8 then replaces
                // it.
                valid = digit >= 0 && code <= 0x10FFFF;
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            if (!valid) {
                out += text[i++];
                continue;
            }
            appendUtf8(out, code);
        } else {
            // Only the ampersand is copied and scanning resumes right after it, so a reference
            // further on still decodes: "&x&lt;" becomes "&x<".
            out += text[i++];
            continue;
        }
        // Decoded output is not scanned again: "&amp;lt;" gives "&lt;", not "<".
        i = semicolon + 1;
    }
    return out;
}

struct Tag
{
    std::string name;                              // lower case, with a leading "/" for a closing tag
    std::map<std::string, std::string> attributes; // names lower case, values decoded
};

// Reads the tag that starts at text[at] == '<' and moves `at` past it.
Tag readTag(std::string_view text, std::size_t& at)
{
    Tag tag;
    std::size_t i = at + 1;
    const std::size_t nameStart = i;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '>')
        ++i;
    tag.name = lowerCase(text.substr(nameStart, i - nameStart));
    // In "<br/>" the slash sticks to the name and is dropped here; the leading slash of "</ul>"
    // stays.
    if (!tag.name.empty() && tag.name.back() == '/')
        tag.name.pop_back();
    while (i < text.size() && text[i] != '>') {
        if (isSpace(text[i]) || text[i] == '/') {
            ++i;
            continue;
        }
        const std::size_t keyStart = i;
        while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>')
            ++i;
        const std::string key = lowerCase(text.substr(keyStart, i - keyStart));
        while (i < text.size() && isSpace(text[i]))
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && isSpace(text[i]))
                ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                // Inside quotes a ">" is part of the value. A missing closing quote makes the
                // value run to the end of the text.
                const char quote = text[i++];
                const std::size_t valueStart = i;
                while (i < text.size() && text[i] != quote)
                    ++i;
                value = decodeEntities(text.substr(valueStart, i - valueStart));
                if (i < text.size())
                    ++i;
            } else {
                const std::size_t valueStart = i;
                while (i < text.size() && !isSpace(text[i]) && text[i] != '>')
                    ++i;
                value = decodeEntities(text.substr(valueStart, i - valueStart));
            }
        }
        // A stray "=" gives an empty key, whose value is read and dropped so that the loop still
        // advances. Of repeated attributes, emplace keeps the first.
        if (!key.empty())
            tag.attributes.emplace(key, value);
    }
    at = i < text.size() ? i + 1 : text.size();
    return tag;
}

std::string attribute(const Tag& tag, const std::string& name)
{
    auto it = tag.attributes.find(name);
    return it == tag.attributes.end() ? std::string() : it->second;
}

} // namespace

std::vector<SitemapEntry> HelpSitemap::parse(std::string_view html)
{
    std::vector<SitemapEntry> entries;
    int openLists = 0;
    bool inObject = false;
    SitemapEntry current;
    bool haveName = false;
    bool haveLocal = false;

    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t open = html.find('<', at);
        if (open == std::string_view::npos)
            break;
        // Comments are skipped before readTag sees them, because tags inside them must not count.
        // An unclosed comment ends the parse.
        if (html.substr(open, 4) == "<!--") {
            const std::size_t end = html.find("-->", open + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        at = open;
        const Tag tag = readTag(html, at);
        if (tag.name == "ul") {
            ++openLists;
        } else if (tag.name == "/ul") {
            // A surplus closing tag must not push the count below zero, or later lists would get
            // too small a depth.
            if (openLists > 0)
                --openLists;
        } else if (tag.name == "object") {
            inObject = lowerCase(attribute(tag, "type")) == "text/sitemap";
            // Each object starts from a clean entry, so one that was never closed is dropped when
            // the next begins. Depth is the list count less one: 0 inside a single list, 1 inside
            // a nested one, and 0 outside any list.
            current = SitemapEntry{};
            current.depth = openLists > 0 ? openLists - 1 : 0;
            haveName = haveLocal = false;
        } else if (tag.name == "param" && inObject) {
            const std::string name = lowerCase(attribute(tag, "name"));
            // The first value of each kind wins, even an empty one: Name "Print", Local "a.htm",
            // Name "Printing", Local "b.htm" gives "Print" with "a.htm".
            if (name == "name" && !haveName) {
                current.name = attribute(tag, "value");
                haveName = true;
            } else if (name == "local" && !haveLocal) {
                current.local = attribute(tag, "value");
                haveLocal = true;
            }
        } else if (tag.name == "/object" && inObject) {
            inObject = false;
            if (haveName || haveLocal)
                entries.push_back(current);
        }
    }
    return entries;
}
