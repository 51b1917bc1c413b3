/*
 * Converts attribute values to and from their text form. attributeValueToText dispatches on the
 * UIValue alternative and renders each cell with intToString, rectToText or listText.
 * readAttributeText dispatches the same way and parses with the single-value readers or
 * readListText. It writes through the cell's setter only after a parse succeeds. scanInt underlies
 * both the integer and the rectangle readers, and the escaping done by quoteItem is undone by
 * scanQuotedItem, so written lists read back to the same items.
 */
#include "toolkit/attribute_text.h"

#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "errors/exceptions.h"
#include "errors/number_text.h"
#include "errors/overloaded.h"

namespace mekalo {

namespace {

// Widened to 64 bits so that a magnitude one past the 32-bit maximum can be held and negated
// without overflow.
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void skipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

// An optional "~" or "-" (when signs are allowed, also "+") and one or more
// digits from pos on; pos moves past them. None when there are no digits or
// the number does not fit in 32 bits.
std::optional<std::int32_t> scanInt(std::string_view text, std::size_t& pos, bool allowPlus) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '~' || text[pos] == '-')) {
        negative = true;
        ++pos;
    } else if (allowPlus && pos < text.size() && text[pos] == '+') {
        ++pos;
    }
    const std::size_t start = pos;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Capping at kIntMax + 1 keeps the 64-bit sum from overflowing on long runs of digits and
        // still lets "~2147483648" reach kIntMin; anything larger sets tooLarge.
        if (magnitude > kIntMax + 1) {
            tooLarge = true;
            magnitude = kIntMax + 1;
        }
    }
    // A sign with no digits after it, as in "~x", leaves pos at start and is rejected, though pos
    // has already moved past the sign.
    if (pos == start || tooLarge) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only the positive side can fail here: "2147483648" has magnitude kIntMax + 1, passes the
    // cap, and is rejected for exceeding kIntMax.
    if (value < kIntMin || value > kIntMax) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Skips spaces, then consumes the token only when it is the next character; on failure pos stays
// just after the skipped spaces.
bool takeToken(std::string_view text, std::size_t& pos, char token) {
    skipSpaces(text, pos);
    if (pos >= text.size() || text[pos] != token) return false;
    ++pos;
    return true;
}

// "label = number" of a rectangle text, with spaces before every token.
std::optional<std::int32_t> rectField(std::string_view text, std::size_t& pos, char label) {
    if (!takeToken(text, pos, label) || !takeToken(text, pos, '=')) return std::nullopt;
    skipSpaces(text, pos);
    // Spaces may stand before the sign but not between the sign and the digits, and unlike
    // attributeIntFromText no "+" is accepted.
    return scanInt(text, pos, false);
}

// Escapes so that scanQuotedItem can find the real closing quote: a"b is written as "a\"b".
std::string quoteItem(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

template <class Item, class Render>
std::string listText(const ObservableArray<Item>& a, Render render) {
    // The "[|" and "|]" brackets are two characters each, which is exactly what readListText drops
    // from each end.
    std::string out = "[|";
    for (std::int32_t i = 0; i < a.count(); ++i) {
        if (i > 0) out += ", ";
        out += render(a.readAt(i));
    }
    return out + "|]";
}

// The quoted item that starts at pos (on its opening quote); pos moves past
// the closing quote. None when the closing quote is missing.
std::optional<std::string> scanQuotedItem(std::string_view body, std::size_t& pos) {
    std::string item;
    for (std::size_t i = pos + 1; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\\' && i + 1 < body.size() && (body[i + 1] == '"' || body[i + 1] == '\\')) {
            item += body[++i];
        } else if (c == '"') {
            pos = i + 1;
            return item;
        } else {
            item += c;
        }
    }
    return std::nullopt;
}

// Reads an "NStrings" or "NBools" text into the array (see the header).
// String items may stand in double quotes; `single` parses any other item.
template <class Item, class Single>
void readListText(ObservableArray<Item>& a, std::string_view text, Single single) {
    // Checked before clear, so a text that is too short leaves the array untouched.
    if (text.size() < 4) throw Fail();
    a.clear();
    // For "[|true, false|]" the body is "true, false"; the bracket characters are dropped without
    // being checked.
    const std::string_view body = text.substr(2, text.size() - 4);
    std::size_t pos = 0;
    for (;;) {
        skipSpaces(body, pos);
        // An empty item, including the empty body of "[||]", ends the reading without an error.
        if (pos >= body.size() || body[pos] == ',') return;
        std::optional<Item> item;
        if constexpr (std::is_same_v<Item, std::string>) {
            if (body[pos] == '"') {
                item = scanQuotedItem(body, pos);
                // A missing closing quote ends the reading and keeps the items appended so far.
                if (!item) return;
            }
        }
        const std::size_t comma = body.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? body.size() : comma;
        // An unquoted item runs up to the comma, trailing spaces included, so "true ,false" hands
        // "true " to attributeBoolFromText; that item is rejected and skipped, and "false" is
        // appended.
        if (!item) item = single(body.substr(pos, end - pos));
        // After a quoted item pos also jumps to the next comma, discarding whatever followed the
        // closing quote.
        pos = comma == std::string_view::npos ? body.size() : comma + 1;
        if (item) a.append(std::move(*item));
    }
}

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

std::optional<std::string> stripQuotes(std::string_view text) {
    // The end characters are dropped without checking that they are quotes: "main" and xmainx both
    // give main.
    if (text.size() < 2) return std::nullopt;
    return std::string(text.substr(1, text.size() - 2));
}

std::optional<bool> attributeBoolFromText(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::optional<std::int32_t> attributeIntFromText(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isWhiteSpace(text[pos])) ++pos;
    return scanInt(text, pos, true);
}

std::optional<IRect2D> attributeRectFromText(std::string_view text) {
    std::size_t pos = 0;
    if (!takeToken(text, pos, '{')) return std::nullopt;
    IRect2D r;
    const std::pair<char, std::int32_t*> fields[] = {{'x', &r.x}, {'y', &r.y}, {'w', &r.w}, {'h', &r.h}};
    for (std::size_t k = 0; k < std::size(fields); ++k) {
        if (k > 0 && !takeToken(text, pos, ',')) return std::nullopt;
        std::optional<std::int32_t> v = rectField(text, pos, fields[k].first);
        if (!v) return std::nullopt;
        *fields[k].second = *v;
    }
    // Only the closing brace is required after h; any text after it is ignored.
    if (!takeToken(text, pos, '}')) return std::nullopt;
    return r;
}

std::string rectToText(const IRect2D& r) {
    return "{x = " + intToString(r.x) + ", y = " + intToString(r.y) + ", w = " + intToString(r.w) +
           ", h = " + intToString(r.h) + "}";
}

// A string is written between quotes without escaping; because stripQuotes removes only the first
// and last character, quotes inside the string still read back unchanged.
std::string attributeValueToText(const UIValue& v) {
    return std::visit(Overloaded{
                          [](const NString& s) { return "\"" + s.cell->get() + "\""; },
                          [](const NStrings& s) { return listText(*s.cell, quoteItem); },
                          [](const NInt& i) { return intToString(i.cell->get()); },
                          [](const NBool& b) { return std::string(boolText(b.cell->get())); },
                          [](const NBools& b) { return listText(*b.cell, [](bool x) { return boolText(x); }); },
                          [](const NUIControlID&) { return std::string(); },
                          [](const NIRect2D& r) { return rectToText(r.cell->get()); },
                          [](const ControlNotify&) { return std::string(); },
                      },
                      v);
}

bool hasTextReader(const UIValue& v) {
    return !std::holds_alternative<NUIControlID>(v) && !std::holds_alternative<ControlNotify>(v);
}

void readAttributeText(const UIValue& v, std::string_view text) {
    // Stores the parsed value, or rejects the text.
    auto store = [](auto& cell, const auto& parsed) {
        // The throw comes before set, so a rejected text leaves the cell as it was.
        if (!parsed) throw Fail();
        cell.set(*parsed);
    };
    std::visit(Overloaded{
                   [&](const NString& s) { store(*s.cell, stripQuotes(text)); },
                   [&](const NStrings& s) { readListText(*s.cell, text, stripQuotes); },
                   [&](const NInt& i) { store(*i.cell, attributeIntFromText(text)); },
                   [&](const NBool& b) { store(*b.cell, attributeBoolFromText(text)); },
                   [&](const NBools& b) { readListText(*b.cell, text, attributeBoolFromText); },
                   [](const NUIControlID&) {},
                   [&](const NIRect2D& r) { store(*r.cell, attributeRectFromText(text)); },
                   [](const ControlNotify&) {},
               },
               v);
}

}  // namespace mekalo
