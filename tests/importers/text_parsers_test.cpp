/*
 * Tests the general combinators that the T3D parsers are built from: raw text reads, literals and
 * tokens, character classes turned into one-character and run parsers, skippers, optional, many,
 * repeatParser and the words splitter. A parser is a callable from TextInput to Parsed<T>, and a
 * failure raises TextSyntaxError with a message and an offset, which failureOf returns as a pair.
 * Several tests check which failures the combinators absorb: only TextSyntaxError ends an attempt,
 * and other exceptions pass through unchanged.
 */
#include "importers/text_parsers.h"

#include <gtest/gtest.h>

#include "errors/exceptions.h"

using namespace mekalo;
using namespace mekalo::TextParsers;

namespace {

// This table of the ten digits is the digit part of every numberChar, inTable and inTableOrBlank
// class below.
const CharTable kDigits = tableOf("0123456789");

// The failure of a parser: its message and its offset.
template <class T>
std::pair<std::string, std::int64_t> failureOf(const Parser<T>& p, std::string_view text, std::size_t from = 0) {
    // The result is the message and offset of the TextSyntaxError. A parser that succeeds is
    // recorded as a test failure and yields an empty pair.
    try {
        p(TextInput(text, from));
    } catch (const TextSyntaxError& e) {
        return {e.message, e.position};
    }
    ADD_FAILURE() << "no failure on \"" << text << "\"";
    return {};
}

}  // namespace

// readText takes at most n bytes from the input's offset and returns them with an advanced copy,
// leaving the given input where it was. A read past the end is cut short, and a read at the end
// gives an empty string.
TEST(TextParsers, ReadTextIsRepeatable) {
    TextInput in("abcdef", 2);
    auto [first, after] = readText(in, 3);
    EXPECT_EQ(first, "cde");
    EXPECT_EQ(after.offset(), 5u);
    EXPECT_EQ(readText(in, 3).first, "cde");
    EXPECT_EQ(readText(after, 10).first, "f");
    EXPECT_EQ(readText(after.advanced(1), 10).first, "");
}

// literal matches an exact prefix, case and blanks included, and skips no white space. On failure
// it reports "<literal> expected" at the offset where it started, 2 in the last check.
TEST(TextParsers, Literal) {
    Parser<Unit> endList = literal("End PolyList");
    Parsed<Unit> r = endList(TextInput("End PolyListX"));
    EXPECT_EQ(r.rest.rest(), "X");  // matches a beginning

    struct Case {
        const char* literal;
        const char* text;
    };
    const Case failing[] = {
        {"Begin Polygon", "begin Polygon"},
        {"Begin Polygon", ""},
        {"Begin Polygon", "Begin  Polygon"},
        {",", " ,"},  // no white space is skipped
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.text);
        auto [message, position] = failureOf(literal(c.literal), c.text);
        EXPECT_EQ(message, std::string(c.literal) + " expected");
        EXPECT_EQ(position, 0);
    }
    EXPECT_EQ(failureOf(literal("x"), "abc", 2).second, 2);
}

// charOf consumes one character of the class, or fails naming what stood there: end of file, a
// quoted character, or a name such as line feed. numberChar admits a lone 'e'.
// runTokenParserGuarded turns the failure into an empty optional.
TEST(TextParsers, CharOf) {
    Parser<char> number = charOf(charParser(numberChar(kDigits)));
    EXPECT_EQ(failureOf(number, ""), std::make_pair(std::string("Unexpected end of file"), std::int64_t{0}));
    EXPECT_EQ(failureOf(number, "x1"), std::make_pair(std::string("'x' unexpected"), std::int64_t{0}));
    EXPECT_EQ(failureOf(number, "1,", 1).first, "',' unexpected");
    EXPECT_EQ(failureOf(number, "\n").first, "line feed unexpected");
    Parsed<char> r = number(TextInput("e5"));
    EXPECT_EQ(r.value, 'e');
    EXPECT_EQ(r.rest.offset(), 1u);
    EXPECT_FALSE(runTokenParserGuarded(charParser(numberChar(kDigits)), TextInput("x")).has_value());
    EXPECT_EQ(runTokenParserGuarded(charParser(numberChar(kDigits)), TextInput("7"))->value, '7');
}

// Each class is checked on chosen members and non-members. whiteSpace refuses vertical tab and
// form feed, notSeparator(true) refuses both slashes, and notSeparator(false) refuses only the
// star.
TEST(TextParsers, CharacterClasses) {
    struct Case {
        const char* name;
        CharClass cls;
        std::string members;
        std::string others;
    };
    const Case cases[] = {
        {"NotNewline", notNewline(), std::string("a \t\r\x00\xff", 6), "\n"},
        {"StringChar", stringChar(), "a'\t ", "\"\n\\"},
        {"WhiteSpace", whiteSpace(), " \t\r\n", "\v\fa_"},
        {"Symbol", symbol(), "!%&$#+-/:<=>?\\~^*@`|", "a0_.,;\"'()[]{}"},
        {"QuotedAttributeChar", quotedAttributeChar(), "\t\n\r a\"\xff", std::string("'<\x01\x1f\0", 5)},
        {"InTable", inTable(kDigits), "0123456789", " a.-"},
        {"InTableOrBlank", inTableOrBlank(kDigits), "09 ", "\ta"},
        {"IdentifierChar", identifierChar(tableOf("ab")), "ab'_", "c1-"},
        {"NumberChar", numberChar(kDigits), "0123456789.-+eE", ",x \n"},
        {"NotSeparator paths", notSeparator(true), "a*.:", "\\/"},
        {"NotSeparator star", notSeparator(false), "a\\/", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast to unsigned char makes bytes from 0x80 up test as 128 to 255, not as negative
        // values. The streamed int(ch) shows the failing code.
        for (char ch : c.members) EXPECT_TRUE(c.cls.contains(static_cast<unsigned char>(ch))) << int(ch);
        for (char ch : c.others) EXPECT_FALSE(c.cls.contains(static_cast<unsigned char>(ch))) << int(ch);
    }
}

// charsOf collects a run and succeeds with an empty string when nothing matches, while charOf at
// the end of input fails. A skipper stops at the first character outside its class.
TEST(TextParsers, CharsOfAndTheSkipper) {
    Parser<std::string> number = charsOf(charParser(numberChar(kDigits)));
    Parsed<std::string> r = number(TextInput("42"));
    EXPECT_EQ(r.value, "42");
    EXPECT_TRUE(r.rest.atEnd());
    EXPECT_EQ(failureOf(charOf(charParser(numberChar(kDigits))), "42", 2).first, "Unexpected end of file");
    EXPECT_EQ(number(TextInput(",7")).value, "");

    Parser<Unit> skip = skipper(charParser(whiteSpace()));
    EXPECT_TRUE(skip(TextInput("  \n\r\n\t ")).rest.atEnd());
    EXPECT_EQ(skip(TextInput(" \v x")).rest.offset(), 1u);  // vertical tab is no white space
    EXPECT_EQ(skip(TextInput("\fx")).rest.offset(), 0u);
}

TEST(TextParsers, Tokens) {
    Parser<Unit> begin = token(charParser(whiteSpace()), "Begin PolyList");
    // 18 is two line-end bytes, two blanks and the fourteen bytes of the literal; the trailing CR
    // LF is left unread.
    EXPECT_EQ(begin(TextInput("\r\n  Begin PolyList\r\n")).rest.offset(), 18u);
    // A failing token reports where the skipped white space ended.
    EXPECT_EQ(failureOf(begin, "  begin PolyList"),
              std::make_pair(std::string("Begin PolyList expected"), std::int64_t{2}));
}

// many repeats until an attempt fails and returns the values read before it. With no match at all
// it succeeds with an empty list and the input unmoved.
TEST(TextParsers, OptionalAndMany) {
    Parser<char> digitOrSign = charOf(charParser(numberChar(kDigits)));
    Parsed<std::vector<char>> r = many(digitOrSign)(TextInput("12.5e3,7"));
    EXPECT_EQ(std::string(r.value.begin(), r.value.end()), "12.5e3");
    EXPECT_EQ(r.rest.rest(), ",7");
    Parsed<std::vector<char>> none = many(digitOrSign)(TextInput(",7"));
    EXPECT_TRUE(none.value.empty());
    EXPECT_EQ(none.rest.offset(), 0u);

    // The attempt that ends the repetition consumes nothing, even when it
    // matched part of its text.
    Parser<Unit> pair = map(seq(literal("ab"), literal("cd")), [](auto) { return Unit{}; });
    Parsed<std::vector<Unit>> pairs = many(pair)(TextInput("abcdabcdabX"));
    EXPECT_EQ(pairs.value.size(), 2u);
    EXPECT_EQ(pairs.rest.rest(), "abX");

    // optional turns a failure into an empty value and leaves the offset where it was.
    Parsed<std::optional<Unit>> missing = optional(literal("x"))(TextInput("y", 0));
    EXPECT_FALSE(missing.value.has_value());
    EXPECT_EQ(missing.rest.offset(), 0u);
}

// Overflow and the reader's SyntaxError are not TextSyntaxError, so optional and many let them
// through instead of treating them as a failed attempt.
TEST(TextParsers, OptionalCatchesOnlyTheTextForm) {
    Parser<Unit> overflow = [](const TextInput&) -> Parsed<Unit> { throw Overflow(); };
    Parser<Unit> readerForm = [](const TextInput&) -> Parsed<Unit> { throw SyntaxError("binary", 3); };
    EXPECT_THROW(optional(overflow)(TextInput("x")), Overflow);
    EXPECT_THROW(optional(readerForm)(TextInput("x")), SyntaxError);
    EXPECT_THROW(many(readerForm)(TextInput("x")), SyntaxError);
}

// repeatParser(n, p) needs exactly n successes and leaves any further matches unread. When an
// attempt fails it reports how many repetitions were left, at the offset where that attempt began:
// "12x4" with n = 4 fails at offset 2 with 2 left. Zero repetitions succeed on any input.
TEST(TextParsers, RepeatParser) {
    Parser<char> digit = charOf(charParser(inTable(kDigits)));
    Parsed<std::vector<char>> r = repeatParser(3, digit)(TextInput("1234"));
    EXPECT_EQ(std::string(r.value.begin(), r.value.end()), "123");
    EXPECT_EQ(r.rest.rest(), "4");
    EXPECT_TRUE(repeatParser(0, digit)(TextInput("x")).value.empty());

    struct Case {
        const char* text;
        std::string message;
        std::int64_t position;
    };
    const Case cases[] = {
        {"12x4", "Could not repeat parser the last 2 times!", 2},
        {"x", "Could not repeat parser the last 4 times!", 0},
        {"123", "Could not repeat parser the last 1 times!", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf(repeatParser(4, digit), c.text), std::make_pair(c.message, c.position));
    }
    Parser<char> overflow = [](const TextInput&) -> Parsed<char> { throw Overflow(); };
    // Exceptions other than TextSyntaxError escape repeatParser as they are.
    EXPECT_THROW(repeatParser(2, overflow)(TextInput("1")), Overflow);
}

// words splits on blanks, tabs, CR and LF and drops empty pieces, so blank-only text gives no
// words. Vertical tab and form feed stay inside a word.
TEST(TextParsers, Words) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  Item=OUTSIDE  Texture=Wood \r\n", {"Item=OUTSIDE", "Texture=Wood"}},
        {"", {}},
        {" \t\r\n", {}},
        {"one", {"one"}},
        {"a\v\fb c", {"a\v\fb", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(words(c.text), c.words);
}

TEST(TextParsers, ManyStopsAtAValueThatConsumesNothing) {
    // charsOf succeeds on an empty run; repeating it would never end.
    Parser<std::string> digits = charsOf(charParser(inTable(kDigits)));
    // The empty run is kept once as the last value and then repetition stops, leaving x unread.
    Parsed<std::vector<std::string>> r = many(digits)(TextInput("12x"));
    EXPECT_EQ(r.value, (std::vector<std::string>{"12", ""}));
    EXPECT_EQ(r.rest.rest(), "x");
}
