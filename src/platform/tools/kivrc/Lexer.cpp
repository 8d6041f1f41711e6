/*
 * Splits resource source text into words, numbers, strings and punctuation in a single pass. The
 * first character decides the kind, and that branch moves the index past the whole token, while
 * blanks and comments yield nothing. Each token carries the line it stands on for later messages.
 * Text that fits no kind throws KrcError, so the caller gets either the full list or none.
 */
#include "Lexer.h"

#include "HexDigits.h"
#include "KrcError.h"

#include <cctype>

std::vector<Token> Lexer::tokenize(const std::string& source)
{
    std::vector<Token> tokens;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = source.size();
    while (i < n) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < n && source[i + 1] == '/')) {
            // Stops in front of the newline, so that the main loop still counts the line.
            while (i < n && source[i] != '\n') {
                ++i;
            }
        } else if (c == '"') {
            Token token{Token::Kind::String, {}, 0, line};
            ++i;
            for (;;) {
                // A string may not span lines, so the line count needs no care inside this loop.
                if (i >= n || source[i] == '\n') {
                    throw KrcError(token.line, "unterminated string");
                }
                char s = source[i++];
                if (s == '"') {
                    break;
                }
                // Plain bytes, including those above 127, are copied unchanged.
                if (s != '\\') {
                    token.text += s;
                    continue;
                }
                if (i >= n) {
                    throw KrcError(line, "unterminated string");
                }
                const char e = source[i++];
                switch (e) {
                case '\\':
                case '"':
                    token.text += e;
                    break;
                case 'n':
                    token.text += '\n';
                    break;
                case 'r':
                    token.text += '\r';
                    break;
                case 't':
                    token.text += '\t';
                    break;
                case '0':
                    token.text += '\0';
                    break;
                case 'x': {
                    const int byte = hexText::pair(source, i);
                    // A negative result means that no valid pair follows. Just two digits belong
                    // to the escape, so \x414 gives the byte 0x41 and then the character 4.
                    if (byte < 0) {
                        throw KrcError(line, "\\x needs two hexadecimal digits");
                    }
                    token.text += static_cast<char>(byte);
                    i += 2;
                    break;
                }
                default:
                    throw KrcError(line, std::string("unknown escape \\") + e + " in a string");
                }
            }
            tokens.push_back(token);
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < n && std::isdigit(static_cast<unsigned char>(source[i + 1])))) {
            const std::size_t start = i;
            if (c == '-') {
                ++i;
            }
            // Letters are taken along, so that "12ab" fails as one malformed number and does not
            // split into 12 and ab.
            while (i < n && std::isalnum(static_cast<unsigned char>(source[i]))) {
                ++i;
            }
            const std::string text = source.substr(start, i - start);
            Token token{Token::Kind::Number, text, 0, line};
            try {
                std::size_t used = 0;
                const std::size_t digits = c == '-' ? 1 : 0;
                const bool hex = text.size() > digits + 1 && text[digits] == '0' &&
                                 (text[digits + 1] == 'x' || text[digits + 1] == 'X');
                // The base is chosen by hand: "-0x10" gives -16, while "010" is 10 and not octal.
                // "0x" alone stops after its 0, so the length test below refuses it.
                token.number = std::stoll(text, &used, hex ? 16 : 10);
                if (used != text.size()) {
                    throw KrcError(line, "malformed number '" + text + "'");
                }
            } catch (const std::logic_error&) {
                // Reached when stoll finds no number or one too large for long long; the KrcError
                // thrown above is a runtime_error and passes this handler.
                throw KrcError(line, "malformed number '" + text + "'");
            }
            tokens.push_back(token);
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_')) {
                ++i;
            }
            // The spelling is kept, as keywords and style names are compared later.
            tokens.push_back(Token{Token::Kind::Identifier, source.substr(start, i - start), 0, line});
        } else if (c == '{' || c == '}' || c == ',' || c == '|') {
            tokens.push_back(Token{Token::Kind::Punct, std::string(1, c), 0, line});
            ++i;
        } else {
            throw KrcError(line, std::string("unexpected character '") + c + "'");
        }
    }
    // The parser relies on this last token to stop, so even an empty source yields it.
    tokens.push_back(Token{Token::Kind::End, {}, 0, line});
    return tokens;
}
