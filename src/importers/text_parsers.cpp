/*
 * Provides the failure routine, the character classes and the non-template parsers used by the
 * header's combinators. Every failure is a TextSyntaxError thrown by raiseSyntax with the offset
 * of the input where it was found. Character classes are 256-entry tables built either from a list
 * of characters or from a test run over every byte. Parsers are closures over copied classes and
 * literal strings, so a built parser owns everything it needs except the text it reads.
 */
#include "importers/text_parsers.h"

namespace mekalo::TextParsers {

void raiseSyntax(std::string message, const TextInput& at) {
    // The offset is converted to int64 for the exception.
    throw TextSyntaxError(std::move(message), static_cast<std::int64_t>(at.offset()));
}

CharTable tableOf(std::string_view chars) {
    CharTable t{};
    // Casting to unsigned char makes bytes above 127 use slots 128..255 instead of negative
    // indices.
    for (char c : chars) t[static_cast<unsigned char>(c)] = true;
    return t;
}

namespace {

template <class Pred>
CharClass classWhere(Pred pred) {
    CharTable t{};
    // The test runs on all 256 byte values once, here, so later lookups are a single table read.
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = pred(static_cast<unsigned char>(c));
    return CharClass(t);
}

}  // namespace

CharClass notNewline() {
    return classWhere([](unsigned char c) { return c != '\n'; });
}

CharClass stringChar() {
    return classWhere([](unsigned char c) { return c != '"' && c != '\n' && c != '\\'; });
}

CharClass whiteSpace() { return CharClass(tableOf(" \t\r\n")); }

CharClass symbol() { return CharClass(tableOf("!%&$#+-/:<=>?\\~^*@`|")); }

CharClass quotedAttributeChar() {
    return classWhere([](unsigned char c) {
        if (c == '\'' || c == '<') return false;
        // Control characters are refused except tab, line feed and carriage return, while 127 and
        // every byte above it are accepted.
        return c == '\t' || c == '\n' || c == '\r' || c >= 32;
    });
}

CharClass inTable(const CharTable& table) { return CharClass(table); }

CharClass inTableOrBlank(const CharTable& table) {
    // The table is read only during this call, so capturing it by reference is enough.
    return classWhere([&](unsigned char c) { return table[c] || c == ' '; });
}

CharClass identifierChar(const CharTable& table) {
    return classWhere([&](unsigned char c) { return table[c] || c == '\'' || c == '_'; });
}

CharClass numberChar(const CharTable& table) {
    return classWhere(
        [&](unsigned char c) { return table[c] || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'; });
}

// In path mode both "\\" and "/" end a run; otherwise only "*" does.
CharClass notSeparator(bool pathSeparators) {
    if (pathSeparators) return classWhere([](unsigned char c) { return c != '\\' && c != '/'; });
    return classWhere([](unsigned char c) { return c != '*'; });
}

std::shared_ptr<const CharNames> defaultCharNames() {
    // The table is built once and shared by every CharParser that asks for it.
    static const std::shared_ptr<const CharNames> names = [] {
        auto n = std::make_shared<CharNames>();
        for (int c = 0; c < 256; ++c) {
            std::string& name = (*n)[static_cast<std::size_t>(c)];
            if (c == ' ') {
                name = "blank";
            } else if (c == '\t') {
                name = "tab";
            } else if (c == '\n') {
                name = "line feed";
            } else if (c == '\r') {
                name = "carriage return";
            } else if (c > 32 && c < 127) {
                name = std::string("'") + static_cast<char>(c) + "'";
            } else {
                name = "character " + std::to_string(c);
            }
        }
        return std::shared_ptr<const CharNames>(std::move(n));
    }();
    return names;
}

Parser<Unit> literal(std::string p) {
    return [p = std::move(p)](const TextInput& in) -> Parsed<Unit> {
        // Near the end of the text, readText returns fewer than p.size() characters, so the
        // comparison fails and no read goes past the end.
        auto [read, after] = readText(in, p.size());
        // The failure is reported at the input given, before the literal, not where the mismatch
        // lies.
        if (read != p) raiseSyntax(p + " expected", in);
        return {Unit{}, after};
    };
}

std::optional<Parsed<char>> runTokenParserGuarded(const CharParser& cp, const TextInput& in) {
    // This returns nothing instead of throwing, so no exception is needed to test one character.
    if (in.atEnd() || !cp.cls.contains(in.peek())) return std::nullopt;
    return Parsed<char>{static_cast<char>(in.peek()), in.advanced(1)};
}

Parser<char> charOf(CharParser cp) {
    return [cp = std::move(cp)](const TextInput& in) -> Parsed<char> {
        // The end test must come first, because peek has the precondition !atEnd().
        if (in.atEnd()) raiseSyntax("Unexpected end of file", in);
        unsigned char c = in.peek();
        if (!cp.cls.contains(c)) raiseSyntax((*cp.names)[c] + " unexpected", in);
        return {static_cast<char>(c), in.advanced(1)};
    };
}

namespace {

// The end of the run of class characters that starts at `in`.
TextInput runEnd(const CharClass& cls, TextInput in) {
    std::string_view rest = in.rest();
    std::size_t n = 0;
    while (n < rest.size() && cls.contains(static_cast<unsigned char>(rest[n]))) ++n;
    return in.advanced(n);
}

}  // namespace

Parser<std::string> charsOf(CharParser cp) {
    // Only the class is captured: a run may be empty, so this parser never fails and never needs
    // the names.
    return [cls = cp.cls](const TextInput& in) -> Parsed<std::string> {
        TextInput end = runEnd(cls, in);
        return {std::string(in.rest().substr(0, end.offset() - in.offset())), end};
    };
}

Parser<Unit> skipper(CharParser ws) {
    return [cls = ws.cls](const TextInput& in) -> Parsed<Unit> { return {Unit{}, runEnd(cls, in)}; };
}

Parser<Unit> token(CharParser ws, std::string p) {
    return [skip = skipper(std::move(ws)), lit = literal(std::move(p))](const TextInput& in) {
        // When the literal fails, the reported offset is after the skipped white space.
        return lit(skip(in).rest);
    };
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    const CharClass ws = whiteSpace();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && ws.contains(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !ws.contains(static_cast<unsigned char>(text[i]))) ++i;
        // "  a\tbc \n" gives ["a", "bc"]; trailing white space leaves an empty span, which this
        // test drops.
        if (i > start) result.emplace_back(text.substr(start, i - start));
    }
    return result;
}

}  // namespace mekalo::TextParsers
