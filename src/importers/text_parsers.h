#pragma once
// Parsers over a text input, and the combinators that build a grammar from
// them.
//
// A parser looks at the text from an input value and either yields a value
// with the input after what it consumed, or fails with TextSyntaxError
// carrying its message and the offset where the failure was found. An input
// is a value: backtracking is returning to an earlier one. Only `optional`
// (and what is built on it) catches failures, and only TextSyntaxError.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/exceptions.h"
#include "importers/repeat_failure.h"

namespace mekalo::TextParsers {

// A place in a text. The text itself is owned by the caller and must outlive
// every input made from it.
class TextInput {
public:
    TextInput() = default;
    explicit TextInput(std::string_view text, std::size_t offset = 0) : text_(text), offset_(offset) {}

    std::size_t offset() const { return offset_; }
    bool atEnd() const { return offset_ >= text_.size(); }
    std::string_view rest() const { return atEnd() ? std::string_view() : text_.substr(offset_); }
    // Only when !atEnd().
    unsigned char peek() const { return static_cast<unsigned char>(text_[offset_]); }
    TextInput advanced(std::size_t n) const { return TextInput(text_, offset_ + n); }

private:
    std::string_view text_;
    std::size_t offset_ = 0;
};

template <class T>
struct Parsed {
    T value;
    TextInput rest;
};

template <class T>
using Parser = std::function<Parsed<T>(const TextInput&)>;

// The value of a parser that yields nothing.
struct Unit {};

// At most n characters and the input after them.
inline std::pair<std::string_view, TextInput> readText(const TextInput& in, std::size_t n) {
    std::string_view r = in.rest().substr(0, n);
    return {r, in.advanced(r.size())};
}

[[noreturn]] void raiseSyntax(std::string message, const TextInput& at);

// ---------------------------------------------------------------------------
// Character classes: a test on one 8-bit character.

using CharTable = std::array<bool, 256>;

class CharClass {
public:
    explicit CharClass(const CharTable& members) : members_(members) {}
    bool contains(unsigned char c) const { return members_[c]; }

private:
    CharTable members_;
};

CharTable tableOf(std::string_view chars);

CharClass notNewline();
CharClass stringChar();
CharClass whiteSpace();  // blank, tab, carriage return, line feed
CharClass symbol();
CharClass quotedAttributeChar();
CharClass inTable(const CharTable& table);
CharClass inTableOrBlank(const CharTable& table);
CharClass identifierChar(const CharTable& table);
CharClass numberChar(const CharTable& table);
CharClass notSeparator(bool pathSeparators);

// The names of the 256 characters, for the " unexpected" message.
using CharNames = std::array<std::string, 256>;

// "'x'" for a printable character, "blank", "tab", "line feed",
// "carriage return", otherwise "character " + its code.
std::shared_ptr<const CharNames> defaultCharNames();

// A character class with the names of its failure message.
struct CharParser {
    CharClass cls;
    std::shared_ptr<const CharNames> names;
};

inline CharParser charParser(CharClass cls) { return {cls, defaultCharNames()}; }

// ---------------------------------------------------------------------------
// Primitives and combinators.

// Matches p exactly, case-sensitive, skipping nothing before it; fails with
// p + " expected" at the input it was given.
Parser<Unit> literal(std::string p);

// One character of the class; "Unexpected end of file" at the end of the
// text, names[c] + " unexpected" for a character outside the class.
Parser<char> charOf(CharParser cp);

// The character parser run under the guard of `optional`.
std::optional<Parsed<char>> runTokenParserGuarded(const CharParser& cp, const TextInput& in);

// The longest run of characters of the class, possibly empty; never fails.
Parser<std::string> charsOf(CharParser cp);

// charsOf(ws), its text dropped: always succeeds.
Parser<Unit> skipper(CharParser ws);

// The skipper, then literal(p).
Parser<Unit> token(CharParser ws, std::string p);

// Some value, or none with the input unchanged when p fails with
// TextSyntaxError; every other exception passes through.
template <class T>
Parser<std::optional<T>> optional(Parser<T> p) {
    return [p = std::move(p)](const TextInput& in) -> Parsed<std::optional<T>> {
        try {
            Parsed<T> r = p(in);
            return {std::optional<T>(std::move(r.value)), r.rest};
        } catch (const TextSyntaxError&) {
            return {std::nullopt, in};
        }
    };
}

// Zero or more successive values; the attempt that ends the repetition
// consumes nothing. A value read without consuming anything ends the
// repetition too (it would only repeat forever).
template <class T>
Parser<std::vector<T>> many(Parser<T> p) {
    return [opt = optional(std::move(p))](const TextInput& in) -> Parsed<std::vector<T>> {
        std::vector<T> values;
        TextInput at = in;
        for (;;) {
            Parsed<std::optional<T>> r = opt(at);
            if (!r.value) return {std::move(values), at};
            values.push_back(std::move(*r.value));
            if (r.rest.offset() == at.offset()) return {std::move(values), at};
            at = r.rest;
        }
    };
}

// Exactly n values. When an element read fails with TextSyntaxError, fails
// with "Could not repeat parser the last " + k + " times!", k being the
// number of reads still missing; other failures pass through.
template <class T>
Parser<std::vector<T>> repeatParser(std::int32_t n, Parser<T> p) {
    return [n, p = std::move(p)](const TextInput& in) -> Parsed<std::vector<T>> {
        std::vector<T> values;
        TextInput at = in;
        for (std::int32_t i = 0; i < n; ++i) {
            try {
                Parsed<T> r = p(at);
                values.push_back(std::move(r.value));
                at = r.rest;
            } catch (const TextSyntaxError&) {
                raiseSyntax(repeatFailureText(n - i), at);
            }
        }
        return {std::move(values), at};
    };
}

// p, then q from where p ended; both values.
template <class A, class B>
Parser<std::pair<A, B>> seq(Parser<A> p, Parser<B> q) {
    return [p = std::move(p), q = std::move(q)](const TextInput& in) -> Parsed<std::pair<A, B>> {
        Parsed<A> a = p(in);
        Parsed<B> b = q(a.rest);
        return {{std::move(a.value), std::move(b.value)}, b.rest};
    };
}

// p with f applied to its value.
template <class A, class F>
auto map(Parser<A> p, F f) -> Parser<decltype(f(std::declval<A>()))> {
    using B = decltype(f(std::declval<A>()));
    return [p = std::move(p), f = std::move(f)](const TextInput& in) -> Parsed<B> {
        Parsed<A> a = p(in);
        return {f(std::move(a.value)), a.rest};
    };
}

// The maximal runs of characters other than blank, tab, carriage return and
// line feed, in text order.
std::vector<std::string> words(std::string_view text);

}  // namespace mekalo::TextParsers
