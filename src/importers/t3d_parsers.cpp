/*
 * Builds the T3D brush grammar out of the text-parser primitives and reads a polygon list with it.
 * The line parsers and keyword tokens are built once inside t3dGrammar's static and shared by
 * every read. t3dPolyList reads "Begin PolyList", then calls t3dPolygon until that function
 * returns nothing, then expects "End PolyList". Inside a polygon, the four fixed point lines must
 * come in order, followed by any number of Vertex lines; a syntax failure anywhere in a polygon
 * turns the whole polygon into "no polygon" instead of an error.
 */
#include "importers/t3d_parsers.h"

#include <string_view>
#include <utility>

#include "errors/number_reading.h"

namespace mekalo::T3DParsers {

namespace {

using TextParsers::CharClass;
using TextParsers::CharParser;

const CharClass& whiteSpaceClass() {
    // The class is built on first use and then reused by every skip.
    static const CharClass ws = TextParsers::whiteSpace();
    return ws;
}

TextInput skipWhiteSpace(TextInput in) {
    const CharClass& ws = whiteSpaceClass();
    std::string_view rest = in.rest();
    std::size_t i = 0;
    while (i < rest.size() && ws.contains(static_cast<unsigned char>(rest[i]))) ++i;
    return in.advanced(i);
}

// Characters of a number token, and the parser of its first character (which
// gives the character parser's own failure texts).
struct NumberToken {
    // The run may hold digits, ".", "+", "-", "e" and "E" in any order; whether the run is a
    // number is decided later by readReal.
    CharClass chars = TextParsers::numberChar(TextParsers::tableOf("0123456789"));
    // Parsing the first character through charOf gives the usual "Unexpected end of file" or "'x'
    // unexpected" failure when no number starts here.
    Parser<char> first = TextParsers::charOf(CharParser{chars, TextParsers::defaultCharNames()});
};

const NumberToken& numberToken() {
    static const NumberToken t;
    return t;
}

Parser<Unit> wordToken(const char* first, const char* second) {
    // The two parts are joined into one literal, so exactly one blank must stand between "Begin"
    // and "PolyList"; the token skips white space only before the literal.
    return TextParsers::token(TextParsers::charParser(TextParsers::whiteSpace()), std::string(first) + second);
}

// Everything up to and including the next line feed, or to the end.
TextInput skipRestOfLine(const TextInput& in) {
    std::string_view rest = in.rest();
    std::size_t lf = rest.find('\n');
    // Without a line feed the rest of the text is consumed.
    return in.advanced(lf == std::string_view::npos ? rest.size() : lf + 1);
}

}  // namespace

Parsed<double> t3dNumber(const TextInput& in) {
    const NumberToken& t = numberToken();
    TextInput start = skipWhiteSpace(in);
    TextInput at = t.first(start).rest;
    std::string_view rest = at.rest();
    std::size_t n = 0;
    while (n < rest.size() && t.chars.contains(static_cast<unsigned char>(rest[n]))) ++n;
    at = at.advanced(n);
    // "1,2" gives the token "1", because the comma ends the run.
    std::string_view token = start.rest().substr(0, at.offset() - start.offset());
    std::optional<double> value = readReal(token);
    // A run such as "e" or "+-" fails here at the input just after the run.
    if (!value) TextParsers::raiseSyntax("The string " + std::string(token) + " is not a real number", at);
    return {*value, at};
}

T3DVectorLineParser t3dPointLine(std::string keyword) {
    auto ws = TextParsers::charParser(TextParsers::whiteSpace());
    return [key = TextParsers::token(ws, std::move(keyword)),
            comma = TextParsers::token(ws, ",")](const TextInput& in) -> Parsed<Point3> {
        TextInput at = key(in).rest;
        Parsed<double> x = t3dNumber(at);
        Parsed<double> y = t3dNumber(comma(x.rest).rest);
        Parsed<double> z = t3dNumber(comma(y.rest).rest);
        return {Point3{x.value, y.value, z.value}, z.rest};
    };
}

T3DLineParsers buildT3DLineParsers() {
    T3DLineParsers p;
    p.origin = t3dPointLine("Origin");
    p.normal = t3dPointLine("Normal");
    p.textureU = t3dPointLine("TextureU");
    p.textureV = t3dPointLine("TextureV");
    p.vertex = t3dPointLine("Vertex");
    return p;
}

const T3DGrammar& t3dGrammar() {
    // The lambda runs once on first call; C++ initialises function-local statics once even when
    // several threads call at the same time.
    static const T3DGrammar g = [] {
        T3DGrammar built;
        built.lines = buildT3DLineParsers();
        built.beginPolyList = wordToken("Begin ", "PolyList");
        built.endPolyList = wordToken("End ", "PolyList");
        built.beginPolygon = wordToken("Begin ", "Polygon");
        built.endPolygon = wordToken("End ", "Polygon");
        return built;
    }();
    return g;
}

std::optional<Parsed<T3DPolygon>> t3dPolygon(const TextInput& in) {
    const T3DGrammar& g = t3dGrammar();
    try {
        // Anything after "Begin Polygon" on that line is skipped without being checked.
        TextInput at = skipRestOfLine(g.beginPolygon(in).rest);
        // The Origin, Normal, TextureU and TextureV values are checked for syntax and then
        // dropped; only the vertices are kept.
        at = g.lines.origin(at).rest;
        at = g.lines.normal(at).rest;
        at = g.lines.textureU(at).rest;
        at = g.lines.textureV(at).rest;
        T3DPolygon points;
        for (;;) {
            try {
                Parsed<Point3> v = g.lines.vertex(at);
                points.push_back(v.value);
                at = v.rest;
            } catch (const TextSyntaxError&) {
                break;
            }
        }
        at = g.endPolygon(at).rest;
        return Parsed<T3DPolygon>{std::move(points), at};
    } catch (const TextSyntaxError&) {
        return std::nullopt;
    }
}

Parsed<std::vector<T3DPolygon>> t3dPolyList(const TextInput& in) {
    const T3DGrammar& g = t3dGrammar();
    TextInput at = g.beginPolyList(in).rest;
    std::vector<T3DPolygon> polygons;
    // The loop stops at the first polygon that fails, and the next step then fails on that
    // polygon's text.
    while (std::optional<Parsed<T3DPolygon>> p = t3dPolygon(at)) {
        polygons.push_back(std::move(p->value));
        at = p->rest;
    }
    at = g.endPolyList(at).rest;
    return {std::move(polygons), at};
}

}  // namespace mekalo::T3DParsers
