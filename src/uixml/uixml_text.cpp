/*
 * The lexical layer of the file format. Predicates fill 256-entry character tables that become the
 * token parsers in Tokens, built on first use and shared. scanName, scanValue and matchKeyword
 * each skip the whitespace that follows their token. Attribute values are read raw up to an
 * apostrophe or '<' and then decoded by unescapeUIXMLString, whose escapes escapeUIXMLString
 * produces when writing.
 */
#include "uixml/uixml_text.h"

#include <limits>
#include <memory>
#include <utility>

#include "errors/exceptions.h"

namespace mekalo::UIXML {

namespace {

using TextParsers::CharClass;
using TextParsers::CharNames;
using TextParsers::CharParser;
using TextParsers::CharTable;
using TextParsers::Parser;
using TextParsers::raiseSyntax;

// All 256 entries are filled, so bytes above 127 are classified by the predicate too.
template <class Pred>
CharTable tableWhere(Pred pred) {
    CharTable t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = pred(static_cast<unsigned char>(c));
    return t;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlphanumeric(unsigned char c) { return isLetter(c) || isDigit(c); }
bool isCommentChar(unsigned char c) { return isAlphanumeric(c) || c == ' '; }

// A character outside a set is named by itself in " unexpected".
std::shared_ptr<const CharNames> selfNames() {
    auto names = std::make_shared<CharNames>();
    for (int c = 0; c < 256; ++c) (*names)[static_cast<std::size_t>(c)] = std::string(1, static_cast<char>(c));
    return names;
}

// The sets and token parsers, built once and shared by every read.
struct Tokens {
    CharClass whiteSpace;
    Parser<char> firstOfName;
    Parser<std::string> restOfName, valueRun, commentRun;
    Parser<TextParsers::Unit> skip, apostrophe;
};

// Whitespace comes from the TextParsers set rather than a predicate, and isWhiteSpace answers from
// that same class.
Tokens buildTokens() {
    const auto names = selfNames();
    auto parserOf = [&](auto pred) { return CharParser{CharClass(tableWhere(pred)), names}; };
    const CharParser whiteSpace = TextParsers::charParser(TextParsers::whiteSpace());
    return Tokens{
        .whiteSpace = whiteSpace.cls,
        .firstOfName = TextParsers::charOf(parserOf(isLetter)),
        .restOfName = TextParsers::charsOf(parserOf(isAlphanumeric)),
        .valueRun = TextParsers::charsOf(parserOf([](unsigned char c) { return c != '\'' && c != '<'; })),
        .commentRun = TextParsers::charsOf(parserOf(isCommentChar)),
        .skip = TextParsers::skipper(whiteSpace),
        .apostrophe = TextParsers::literal("'"),
    };
}

const Tokens& tokens() {
    static const Tokens t = buildTokens();
    return t;
}

int hexDigitValue(unsigned char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int digitValue(unsigned char c, bool hex) {
    if (hex) return hexDigitValue(c);
    return isDigit(c) ? c - '0' : -1;
}

[[noreturn]] void failAt(std::int64_t position, std::string message) {
    throw TextSyntaxError(std::move(message), position);
}

// The code of the escape whose "&" is at chars[at]; `end` receives the index
// after its ";".
unsigned char escapedCode(std::string_view chars, std::size_t at, std::size_t& end, std::int64_t position) {
    std::size_t i = at + 1;
    if (i == chars.size()) failAt(position, "Unexpected end of escaped string");
    // "&x" starts a hexadecimal escape only when something follows the x;
    // otherwise the x is the first (and wrong) character of a decimal one.
    const bool hex = chars[i] == 'x' && i + 1 < chars.size();
    // For "&x;" the x counts as hex because ";" follows, and the digit check then fails on ";".
    // For "&x" at the very end, hex is false and the x itself fails as a decimal digit.
    if (hex) ++i;
    if (digitValue(static_cast<unsigned char>(chars[i]), hex) < 0) failAt(position, "Invalid number in escaped string");

    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t base = hex ? 16 : 10;
    std::int64_t code = 0;
    bool overflow = false;
    for (;; ++i) {
        if (i == chars.size()) failAt(position, "Unexpected end of escaped number");
        const unsigned char c = static_cast<unsigned char>(chars[i]);
        if (c == ';') break;
        const int d = digitValue(c, hex);
        if (d < 0) {
            failAt(position, std::string(hex ? "Invalid character in hex number " : "Invalid character in number ") +
                                 static_cast<char>(c));
        }
        // The whole number is checked before it is converted: a wrong
        // character after too many digits is reported as the wrong character.
        if (!overflow) {
            // Example: "&x41;" accumulates 4, then 4*16+1 = 65, and returns 65. Once overflow is
            // set, digits are still checked but no longer added, so code stays well inside 64 bits
            // however many follow.
            code = code * base + d;
            overflow = code > kLargest;
        }
    }
    if (overflow) failAt(position, "Overflow when converting number");
    // Codes from 256 up to the 32-bit limit raise Chr rather than a syntax error, e.g. "&300;".
    if (code > 255) throw Chr();
    // Control codes are refused except tab, line feed and carriage return.
    if (code < 32 && code != 9 && code != 10 && code != 13) failAt(position, "Illegal character in escaped number");
    end = i + 1;
    return static_cast<unsigned char>(code);
}

}  // namespace

bool isWhiteSpace(unsigned char c) { return tokens().whiteSpace.contains(c); }

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

TextInput skipWhiteSpace(const TextInput& in) { return tokens().skip(in).rest; }

TextInput matchKeyword(std::string_view keyword, const TextInput& in) {
    // On failure nothing is consumed and the message names the keyword, e.g. "> expected".
    if (!in.rest().starts_with(keyword)) raiseSyntax(std::string(keyword) + " expected", in);
    return skipWhiteSpace(in.advanced(keyword.size()));
}

Parsed<std::string> scanName(const TextInput& in) {
    const Tokens& t = tokens();
    Parsed<char> first = t.firstOfName(in);
    Parsed<std::string> rest = t.restOfName(first.rest);
    // Because whitespace after the name is skipped here and after "=" by matchKeyword, "a = 'x'"
    // reads as well as "a='x'".
    return {first.value + rest.value, skipWhiteSpace(rest.rest)};
}

Parsed<std::string> scanValue(const TextInput& in) {
    const Tokens& t = tokens();
    TextInput start = t.apostrophe(in).rest;
    // The run stops at the first apostrophe or '<', so an unescaped '<' inside a value makes the
    // closing apostrophe check fail there.
    Parsed<std::string> run = t.valueRun(start);
    TextInput after = skipWhiteSpace(t.apostrophe(run.rest).rest);
    // Every escape failure in this value reports the offset just after its opening apostrophe, not
    // that of the escape.
    return {unescapeUIXMLString(run.value, static_cast<std::int64_t>(start.offset())), after};
}

Parsed<std::string> scanCommentText(const TextInput& in) { return tokens().commentRun(in); }

std::string unescapeUIXMLString(std::string_view chars, std::int64_t position) {
    std::string out;
    out.reserve(chars.size());
    std::size_t i = 0;
    // Each pass copies the plain run up to the next "&", decodes one escape, and resumes at the
    // index escapedCode wrote into i; "a&38;b" gives "a&b".
    while (i < chars.size()) {
        std::size_t amp = chars.find('&', i);
        if (amp == std::string_view::npos) amp = chars.size();
        out.append(chars.substr(i, amp - i));
        if (amp == chars.size()) break;
        out.push_back(static_cast<char>(escapedCode(chars, amp, i, position)));
    }
    return out;
}

// Only the three characters that reading treats specially are replaced: apostrophe and '<' would
// end the value run, and '&' would start an escape. Each is written as its decimal code, which
// escapedCode reads back.
std::string escapeUIXMLString(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '\'': out += "&39;"; break;
            case '<': out += "&60;"; break;
            case '&': out += "&38;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

bool isCommentText(std::string_view text) {
    for (char c : text)
        if (!isCommentChar(static_cast<unsigned char>(c))) return false;
    return true;
}

// The same sets as firstOfName and restOfName, so a name that passes here is read whole by
// scanName.
bool isUIXMLName(std::string_view text) {
    if (text.empty() || !isLetter(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text.substr(1))
        if (!isAlphanumeric(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace mekalo::UIXML
