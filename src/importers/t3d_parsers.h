#pragma once
// The grammar of an Unreal T3D brush as this program reads it:
//
//   W "Begin PolyList"
//   { W "Begin Polygon" <rest of the line>
//     Origin-line Normal-line TextureU-line TextureV-line { Vertex-line }
//     W "End Polygon" }
//   W "End PolyList"            (nothing after it is read)
//
// W is any run of blank, tab, carriage return and line feed. A point line is
// W, its keyword, then number "," number "," number, each number and each ","
// after optional W. Literals match case-sensitively and as prefixes.
//
// The parsers are built once and shared by every read (t3dGrammar()).

#include <optional>
#include <string>
#include <vector>

#include "importers/text_parsers.h"
#include "values/point3.h"

namespace mekalo::T3DParsers {

using TextParsers::Parsed;
using TextParsers::Parser;
using TextParsers::TextInput;
using TextParsers::Unit;

// One polygon: the positions of its "Vertex" lines, in line order.
using T3DPolygon = std::vector<Point3>;

// A T3DVectorLineParser: one point line with its keyword, yielding (x, y, z).
using T3DVectorLineParser = Parser<Point3>;

// The five line parsers, in the order they are built.
struct T3DLineParsers {
    T3DVectorLineParser origin, normal, textureU, textureV, vertex;
};

struct T3DGrammar {
    T3DLineParsers lines;
    Parser<Unit> beginPolyList, endPolyList, beginPolygon, endPolygon;  // each after optional W
};

// Built on first use, then shared.
const T3DGrammar& t3dGrammar();

// A number token (after optional W): one or more of 0-9 . + - e E, read as
// the real at its beginning. A first character outside the set fails as the
// character parser does; a token without a number fails with
// "The string " + token + " is not a real number".
Parsed<double> t3dNumber(const TextInput& in);

// The point line of one keyword.
T3DVectorLineParser t3dPointLine(std::string keyword);
T3DLineParsers buildT3DLineParsers();

// A whole polygon, or none (the input unchanged) when anything in it fails
// with a syntax error; other exceptions pass through.
std::optional<Parsed<T3DPolygon>> t3dPolygon(const TextInput& in);

// The polygons of the list in file order and the input after "End PolyList";
// a malformed polygon ends the list there, so the read fails with
// "End PolyList expected".
Parsed<std::vector<T3DPolygon>> t3dPolyList(const TextInput& in);

}  // namespace mekalo::T3DParsers
