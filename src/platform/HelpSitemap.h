#pragma once
// The sitemap format of help contents (.hhc) and index (.hhk) files: nested <UL> lists whose <LI>
// items each carry an <OBJECT type="text/sitemap"> with <param name="Name"> and <param
// name="Local">. Private to the platform layer and free of Qt.
//
// The parser is deliberately forgiving, as help compilers and hand-written files vary: tag and
// attribute names ignore case, attribute values may be quoted either way or not at all, missing
// closing tags are tolerated and comments are skipped. It never reads past its input.

#include <string>
#include <string_view>
#include <vector>

struct SitemapEntry
{
    std::string name;  // entity references decoded
    std::string local; // the first "Local" parameter as written; empty for a heading (a "book")
    int depth = 0;     // 0 for the outermost list
};

class HelpSitemap
{
public:
    // The entries of every text/sitemap object, in document order.
    static std::vector<SitemapEntry> parse(std::string_view html);
};
