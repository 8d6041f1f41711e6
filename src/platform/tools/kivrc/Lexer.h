#pragma once
// Splits a resource source into tokens. Comments run from "//" or "#" to the end of the line.
// Strings are double-quoted with the escapes \\ \" \n \r \t \0 and \xHH; numbers are decimal or
// 0x-hexadecimal, optionally negative.

#include <string>
#include <vector>

struct Token
{
    enum class Kind
    {
        Identifier,
        Number,
        String,
        Punct,
        End
    } kind = Kind::End;
    std::string text; // the identifier, the decoded string, or the punctuation character
    long long number = 0;
    int line = 0;
};

class Lexer
{
public:
    // Throws KrcError for a malformed token.
    static std::vector<Token> tokenize(const std::string& source);
};
