/*
 * Tests for the token scanners under the UIXML reader: white space, keywords, names, quoted
 * values, comment text and numeric character escapes. Each scanner takes a TextInput and gives a
 * Parsed value with the input left after it. Outcome folds either a token's value and remaining
 * text, or its failure, into one comparable value, so each case is a single expectation. Failures
 * are TextSyntaxError, which carries a message and a position, while any other Exn is compared by
 * its name. Escaping is checked both by its exact output and by reading back many random byte
 * strings.
 */
#include "uixml/uixml_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

#include "errors/exceptions.h"

using namespace mekalo;
using namespace mekalo::UIXML;

namespace {

// What a token gave: its value and the text after it, or its failure: the
// message, or the name of any other exception.
struct Outcome {
    std::string value;
    std::string rest;
    // Empty unless the token failed; when set, value and rest stay empty and operator<< prints
    // only the failure.
    std::string failure;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Lets gtest print an Outcome when an expectation fails.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    if (!o.failure.empty()) return os << "failure [" << o.failure << "]";
    return os << "value [" << o.value << "] rest [" << o.rest << "]";
}

Outcome ok(std::string value, std::string rest) { return {std::move(value), std::move(rest), {}}; }
Outcome fails(std::string message) { return {{}, {}, std::move(message)}; }

// Runs f, which gives an Outcome; a failure becomes the failure's Outcome.
template <class F>
Outcome outcome(F f) {
    try {
        return f();
    } catch (const TextSyntaxError& e) {
        return fails(e.message);
    } catch (const Exn& e) {
        return fails(e.name());
    }
}

template <class Scan>
Outcome outcomeOf(Scan scan, const std::string& text) {
    return outcome([&] {
        // The scan starts at offset 0; rest() is the text not consumed, after any white space the
        // token skipped.
        Parsed<std::string> r = scan(TextInput(text));
        return ok(std::move(r.value), std::string(r.rest.rest()));
    });
}

struct TokenCase {
    std::string text;
    Outcome expected;
};

template <class Scan>
void expectCases(Scan scan, const std::vector<TokenCase>& cases) {
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(outcomeOf(scan, c.text), c.expected);
    }
}

Outcome keyword(std::string_view k, const std::string& text) {
    // matchKeyword gives only the input after the keyword, so it is wrapped in a Parsed with an
    // empty value to reuse the Outcome checks.
    return outcomeOf([&](const TextInput& in) { return Parsed<std::string>{"", matchKeyword(k, in)}; }, text);
}

}  // namespace

TEST(UIXMLText, WhiteSpaceIsBlankTabLineFeedAndCarriageReturnOnly) {
    // All 256 byte values are checked, so vertical tab, form feed and bytes above 127 are shown
    // not to count as white space.
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        EXPECT_EQ(isWhiteSpace(static_cast<unsigned char>(c)), expected) << c;
    }
    // Skipping stops at the vertical tab, leaving it and everything after it.
    EXPECT_EQ(skipWhiteSpace(TextInput(" \t\r\n\v x")).rest(), "\v x");
    EXPECT_EQ(skipWhiteSpace(TextInput("")).rest(), "");
}

TEST(UIXMLText, KeywordsAreLiteralPrefixesAndSkipTheWhiteSpaceAfterThem) {
    struct Case {
        const char* keyword;
        std::string text;
        Outcome expected;
    };
    // A keyword is matched byte for byte at the very start, with no case folding and nothing
    // skipped before it, but white space after it is skipped. /control matching the start of
    // /controlled shows that no word boundary is needed.
    const Case cases[] = {
        {"control", "control  \n\tname", ok("", "name")},
        {"/control", "/controlled>", ok("", "led>")},
        {"!--", "!--x", ok("", "x")},
        {"=", "=\n 'v'", ok("", "'v'")},
        {"control", "Control", fails("control expected")},
        {"control", "contro", fails("control expected")},
        {"control", " control", fails("control expected")},  // nothing skipped before
        {"--", "- -", fails("-- expected")},
        {">", "", fails("> expected")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keyword(c.keyword, c.text), c.expected);
    }
}

TEST(UIXMLText, Names) {
    // A name is an ASCII letter followed by letters and digits; an underscore ends it, so
    // tab_index reads only tab, and white space after it is skipped. A failure quotes the
    // character it met, so " x" gives a blank before "unexpected".
    expectCases(scanName, {
                              {"name='x'", ok("name", "='x'")},
                              {"a1B2 c", ok("a1B2", "c")},
                              {"x \t\n=", ok("x", "=")},
                              {"tab_index", ok("tab", "_index")},
                              {"1st", fails("1 unexpected")},
                              {"_x", fails("_ unexpected")},
                              {" x", fails("  unexpected")},
                              {"", fails("Unexpected end of file")},
                          });
}

TEST(UIXMLText, Values) {
    // Values are single-quoted and may hold line breaks, tabs, > and double quotes raw; white
    // space after the closing quote is skipped. A raw < inside or a missing closing quote both
    // fail with "' expected".
    expectCases(scanValue, {
                               {"'' rest", ok("", "rest")},
                               {"'\"QorWindow\"'>", ok("\"QorWindow\"", ">")},
                               {"'two\r\nlines\twith > and \"'\n x", ok("two\r\nlines\twith > and \"", "x")},
                               {std::string("'\x01\x7f\xff'", 5), ok(std::string("\x01\x7f\xff", 3), "")},
                               {"'&65;&x41;&x6a;&10;'", ok("AAj\n", "")},
                               {"'a&38;b&39;c&60;'", ok("a&b'c<", "")},
                               {"'a<b'", fails("' expected")},
                               {"'open", fails("' expected")},
                               {"\"x\"", fails("' expected")},
                               {"", fails("' expected")},
                               {"'&amp;'", fails("Invalid number in escaped string")},
                               {"'&300;'", fails("Chr")},
                           });
}

TEST(UIXMLText, CommentTextIsLettersDigitsAndBlanks) {
    // Scanning stops without failing at the first character that is not a letter, digit or blank,
    // leaving it for the caller; isCommentText applies the same rule to a whole string.
    expectCases(scanCommentText, {
                                     {"main Window 2 -->", ok("main Window 2 ", "-->")},
                                     {"a,b", ok("a", ",b")},
                                     {"a\tb", ok("a", "\tb")},
                                     {"a\nb", ok("a", "\nb")},
                                     {"-->", ok("", "-->")},
                                     {"", ok("", "")},
                                 });
    EXPECT_TRUE(isCommentText("Main window 2"));
    EXPECT_TRUE(isCommentText(""));
    for (const char* text : {"a-b", "a_b", "a\tb", "a\nb", "a,b", "\xe9t\xe9"})
        EXPECT_FALSE(isCommentText(text)) << text;
}

TEST(UIXMLText, NamesThatReadBack) {
    // The scanName rule applied to a whole string, so the empty string and anything with a blank,
    // dash or underscore is not a name.
    for (const char* name : {"x", "boundingbox", "tab2"}) EXPECT_TRUE(isUIXMLName(name)) << name;
    for (const char* name : {"", "2x", "a b", "a-b", "a_b"}) EXPECT_FALSE(isUIXMLName(name)) << name;
}

TEST(UIXMLText, Unescaping) {
    struct Case {
        std::string chars;
        Outcome expected;
    };
    // Escapes are decimal &N; or lowercase hex &xN;, with leading zeros allowed. 9, 10, 13 and 32
    // decode, while 0, 7 and x1f are refused as illegal. 256 up to 2147483647 fail as Chr, and
    // anything above fails as overflow. A bad character is reported even after digits that would
    // overflow.
    const Case cases[] = {
        {"plain text", ok("plain text", "")},
        {"&65;", ok("A", "")},
        {"&x41;", ok("A", "")},
        {"&xff;&255;&x0000000000041;&0000000000065;", ok("\xff\xff"
                                                         "AA",
                                                         "")},
        {"&9;&10;&13;&32;", ok("\t\n\r ", "")},
        {"a&38;b", ok("a&b", "")},
        {"&", fails("Unexpected end of escaped string")},
        {"abc&", fails("Unexpected end of escaped string")},
        {"&#65;", fails("Invalid number in escaped string")},
        {"&amp;", fails("Invalid number in escaped string")},
        {"&;", fails("Invalid number in escaped string")},
        {"&x;", fails("Invalid number in escaped string")},
        {"&xg1;", fails("Invalid number in escaped string")},
        {"&X41;", fails("Invalid number in escaped string")},
        {"&x", fails("Invalid number in escaped string")},
        {"&x4g;", fails("Invalid character in hex number g")},
        {"&6a;", fails("Invalid character in number a")},
        {"&6 ;", fails("Invalid character in number  ")},
        {"&65", fails("Unexpected end of escaped number")},
        {"&x41", fails("Unexpected end of escaped number")},
        {"&2147483647;", fails("Chr")},
        {"&2147483648;", fails("Overflow when converting number")},
        {"&x80000000;", fails("Overflow when converting number")},
        {"&99999999999999999999999;", fails("Overflow when converting number")},
        {"&99999999999999999999999x;", fails("Invalid character in number x")},
        {"&256;", fails("Chr")},
        {"&300;", fails("Chr")},
        {"&0;", fails("Illegal character in escaped number")},
        {"&7;", fails("Illegal character in escaped number")},
        {"&x1f;", fails("Illegal character in escaped number")},
        {"&65;&7;", fails("Illegal character in escaped number")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        // The 0 is the position a failure would be reported at; a string that decodes gives ok
        // with an empty rest.
        Outcome got = outcome([&] { return ok(unescapeUIXMLString(c.chars, 0), ""); });
        EXPECT_EQ(got, c.expected);
    }
}

TEST(UIXMLText, FailurePositions) {
    // Gives the position of the TextSyntaxError, or -1 after recording a test failure when nothing
    // throws.
    auto positionOf = [](auto f) -> std::int64_t {
        try {
            f();
        } catch (const TextSyntaxError& e) {
            return e.position;
        }
        ADD_FAILURE() << "no failure";
        return -1;
    };
    // A token fails where it was asked to start; an escape fails at the value
    // it stands in.
    EXPECT_EQ(positionOf([] { scanName(TextInput("ab 1x", 3)); }), 3);
    EXPECT_EQ(positionOf([] { matchKeyword("alias", TextInput("<alia", 1)); }), 1);
    // TextInput's second argument is the start offset: the value starts at 3 and the raw < at
    // offset 5 is where the failure is placed.
    EXPECT_EQ(positionOf([] { scanValue(TextInput("x= 'a<'", 3)); }), 5);  // at the "<"
    // The bad escape is reported at 3, the first character after the opening quote at 2, not at
    // the & itself.
    EXPECT_EQ(positionOf([] { scanValue(TextInput("x='ab&c;'", 2)); }), 3);
    // Failures are placed at the position passed in, whatever the offset of the bad escape inside
    // the string.
    EXPECT_EQ(positionOf([] { unescapeUIXMLString("x&y", 1234); }), 1234);
}

TEST(UIXMLText, EscapingWritesOnlyTheThreeCharactersAValueCannotHoldRaw) {
    // Only ', < and & become &39;, &60; and &38;; double quotes, >, commas and line breaks are
    // written as they are.
    EXPECT_EQ(escapeUIXMLString("it's <b> & \"c\", d\r\n"), "it&39;s &60;b> &38; \"c\", d\r\n");
    EXPECT_EQ(escapeUIXMLString(std::string("\x01\x1f\x7f", 3)), std::string("\x01\x1f\x7f", 3));
    EXPECT_EQ(escapeUIXMLString(""), "");
}

TEST(UIXMLText, EveryEscapedValueReadsBackUnchanged) {
    std::vector<std::string> values = {
        "",
        "'",
        "<",
        "&",
        "&38;",
        "'&'<'",
        "\"[|\"a\", \"b\"|]\"",
        "line\nline\r\nline\r",
        "a, b, c",
        "{x = ~3, y = 4, w = 5, h = 6}",
        std::string("\0\x01\x08\x0b\x0c\x1f\x7f\x80\xff", 9),
    };
    // A fixed seed makes the 500 random strings, each 0 to 39 bytes long, the same on every run,
    // so a failure can be repeated.
    std::mt19937 random(21);
    for (int n = 0; n < 500; ++n) {
        std::string v(random() % 40, '\0');
        for (char& c : v) c = static_cast<char>(random() % 256);
        values.push_back(std::move(v));
    }
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        // Text follows the quoted value, so each check also shows that scanning stops right after
        // the closing quote and skips the blank after it.
        const std::string text = "'" + escapeUIXMLString(v) + "' after";
        Parsed<std::string> read = scanValue(TextInput(text));
        EXPECT_EQ(read.value, v);
        EXPECT_EQ(read.rest.rest(), "after");
    }
}
