/*
 * Checks the text that the SL printer writes for numbers, expressions, statements, declarations,
 * whole programs and points. Small helpers build tree nodes and render them into a StringOutput so
 * each case compares one string. Most tests are row tables that loop over value and expected text.
 * The last program tests also check the flush count and that a file stream is closed once a
 * program has been printed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "errors/out_stream.h"
#include "renderman/sl_print.h"
#include "support/test_support.h"

using namespace mekalo;
using enum SLType;

namespace {

// Wraps a name as an identifier node so the rows below stay short.
SLExpr id(const char* name) { return SLExpr::Identifier{name}; }
// Wraps a double as a float literal node; its printed form follows slRealText.
SLExpr num(double v) { return SLExpr::FloatLiteral{v}; }

// Renders one expression into a fresh buffer, so each call sees only its own output.
std::string exprText(const SLExpr& e) {
    StringOutput out;
    slPrintExpr(out, e);
    return out.text();
}

std::string programText(const SLProgram& p) {
    StringOutput out;
    slPrintProgram(out, p);
    return out.text();
}

// Builds a float parameter with no storage keyword and a default of 0.0, which prints as "float Kd
// = 0.0; " in parameter mode.
SLDeclaration floatParameter(const char* name) { return SLDeclaration{SLFloat, std::nullopt, {{name, num(0.0)}}}; }

// surface plastic(float Kd = 0.0) with a colour local c and Ci = c.
SLProgram plastic() {
    return {SLDefinition::ShaderDef{"plastic",
                                    {floatParameter("Kd")},
                                    {SLDeclaration{SLColor, std::nullopt, {{"c", std::nullopt}}}},
                                    {SLStatement::Assign{"Ci", id("c")}}}};
}

// Expected text of plastic(): eight lines, with the parameter list keeping its "; " terminator
// inside the parentheses and a blank line between the locals and the statements.
const char* const kPlasticText =
    "surface\n"
    "plastic(float Kd = 0.0; )\n"
    "{\n"
    "  color c;\n"
    "\n"
    "  Ci = (c);\n"
    "}\n"
    "\n";

}  // namespace

TEST(SlPrint, RealText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Twelve significant digits, with no trailing zeros. Integral values drop the decimal point
    // (1.0 gives "1"), but zero of either sign prints "0.0". NaN loses its sign while infinity
    // keeps it.
    const std::pair<double, const char*> rows[] = {
        {0.8, "0.8"},
        {1.0, "1"},
        {1e-05, "1e-05"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {1e20, "1e+20"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333"},
        {1.0 / 35.0, "0.0285714285714"},
        {1234567890123.0, "1.23456789012e+12"},  // rounded to 12 digits
        {nan, "nan"},
        {-nan, "nan"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    // Streaming the value names the failing row in the test output.
    for (const auto& [value, text] : rows) EXPECT_EQ(slRealText(value), text) << value;
}

TEST(SlPrint, EveryExpressionCase) {
    std::vector<SLExpr> sixteen;
    // i % 5 == 0 holds at 0, 5, 10 and 15, the diagonal of a 4x4 list, so the tuple is the
    // identity matrix with 1 on the diagonal and 0.0 elsewhere.
    for (int i = 0; i < 16; ++i) sixteen.push_back(num(i % 5 == 0 ? 1.0 : 0.0));
    // Compound forms (negation, calls, texture lookups, binary operators and tuples) come out in
    // parentheses, while identifiers, literals and casts do not. A texture lookup always reads
    // textureName[0], and with no arguments it leaves a trailing ", ".
    const std::pair<SLExpr, const char*> rows[] = {
        {id("Nf"), "Nf"},
        {SLExpr::Negate{id("I")}, "(-I)"},
        {SLExpr::StringLiteral{"object"}, "\"object\""},
        // No escaping: quotes and backslashes go out as they are.
        {SLExpr::StringLiteral{"a\"b\\c"}, "\"a\"b\\c\""},
        {SLExpr::StringLiteral{""}, "\"\""},
        {num(0.0285714285714285714), "0.0285714285714"},
        {SLExpr::TextureLookup{SLColor, {id("s"), id("t")}}, "(color texture(textureName[0], s, t))"},
        {SLExpr::TextureLookup{SLVoid, {id("s"), id("t")}}, "(void texture(textureName[0], s, t))"},
        {SLExpr::TextureLookup{SLTriple, {}}, "(triple texture(textureName[0], ))"},
        {SLExpr::Call{"diffuse", {id("Nf")}}, "(diffuse(Nf))"},
        {SLExpr::Call{"ambient", {}}, "(ambient())"},
        {SLExpr::Call{"specular", {id("Nf"), SLExpr::Negate{id("I")}, num(0.1)}}, "(specular(Nf, (-I), 0.1))"},
        {SLExpr::BinaryOp{id("a"), "+", id("b")}, "(a + b)"},
        {SLExpr::BinaryOp{SLExpr::BinaryOp{id("Oi"), "*", id("Cs")}, ".", num(2.0)}, "((Oi * Cs) . 2)"},
        {SLExpr::MatrixTuple{sixteen}, "(1, 0.0, 0.0, 0.0, 0.0, 1, 0.0, 0.0, 0.0, 0.0, 1, 0.0, 0.0, 0.0, 0.0, 1)"},
        {SLExpr::TripleTuple{{id("Ks"), id("Ks"), id("Ks")}}, "(Ks, Ks, Ks)"},
        {SLExpr::TripleTuple{{}}, "()"},
        {SLExpr::Typecast{SLColor, SLExpr::TripleTuple{{num(1.0), num(0.0), num(0.0)}}}, "color (1, 0.0, 0.0)"},
        {SLExpr::Typecast{SLPoint, SLExpr::BinaryOp{id("Nn"), "*", id("d")}}, "point (Nn * d)"},
    };
    for (const auto& [expr, text] : rows) EXPECT_EQ(exprText(expr), text);
}

TEST(SlPrint, ArgumentsAreSeparatedByCommaAndBlank) {
    StringOutput out;
    slPrintArguments(out, {id("a"), num(1.0), SLExpr::StringLiteral{"x"}});
    // The separator goes only between arguments, with no trailing comma.
    EXPECT_EQ(out.text(), "a, 1, \"x\"");
    // clear() empties the buffer so the next expectation sees only the empty-list output.
    out.clear();
    slPrintArguments(out, {});
    EXPECT_EQ(out.text(), "");
}

TEST(SlPrint, Statements) {
    // Assignment always adds its own parentheses, even around an already parenthesized expression
    // ("((a + b))"). Return prints the expression as it stands.
    const std::pair<SLStatement, const char*> rows[] = {
        {SLStatement::Assign{"c", SLExpr::BinaryOp{id("a"), "+", id("b")}}, "  c = ((a + b));\n"},
        {SLStatement::Assign{"Ci", id("Cs")}, "  Ci = (Cs);\n"},
        {SLStatement::Return{SLExpr::TextureLookup{SLColor, {id("ss"), id("tt")}}},
         "  return (color texture(textureName[0], ss, tt));\n"},
        {SLStatement::Return{id("x")}, "  return x;\n"},
    };
    for (const auto& [statement, text] : rows) {
        StringOutput out;
        // The indent string is written before each statement, which ends in ";\n".
        slPrintStatement(out, "  ", statement);
        EXPECT_EQ(out.text(), text);
    }
}

TEST(SlPrint, DeclarationsInBothModes) {
    const std::vector<SLDeclaration> twoFloats = {floatParameter("Kd"), floatParameter("Ks")};
    const std::vector<SLDeclaration> varyingColours = {
        SLDeclaration{SLColor, SLStorage::SLVarying, {{"a", std::nullopt}, {"b", std::nullopt}}}};
    const std::vector<SLDeclaration> mixed = {
        SLDeclaration{SLFloat, SLStorage::SLUniform, {{"x", num(0.0)}, {"y", std::nullopt}}},
        SLDeclaration{SLString, std::nullopt, {{"fileTex0", SLExpr::StringLiteral{""}}}}};
    // Rows point at the vectors above, which outlive the loop.
    const struct {
        const std::vector<SLDeclaration>* declarations;
        SLDeclarationMode mode;
        const char* text;
    } rows[] = {
        {&twoFloats, SLDeclarationMode::Parameters, "float Kd = 0.0; float Ks = 0.0; "},
        {&twoFloats, SLDeclarationMode::Locals, "  float Kd = 0.0;\n  float Ks = 0.0;\n"},
        {&varyingColours, SLDeclarationMode::Parameters, "varying color a, b; "},
        {&varyingColours, SLDeclarationMode::Locals, "  varying color a, b;\n"},
        {&mixed, SLDeclarationMode::Parameters, "uniform float x = 0.0, y; string fileTex0 = \"\"; "},
    };
    for (const auto& row : rows) {
        StringOutput out;
        slPrintDeclarations(out, *row.declarations, "  ", row.mode);
        EXPECT_EQ(out.text(), row.text);
    }
}

TEST(SlPrint, PlasticShaderIsEightLines) { EXPECT_EQ(programText(plastic()), kPlasticText); }

// A function's header line is its return type keyword, and a shader's is "surface". Empty
// parameters and locals still give "()" and the blank line before the body.
TEST(SlPrint, DefinitionWithoutParametersOrLocals) {
    const SLProgram program = {
        SLDefinition::FunctionDef{SLColor, "grey", {}, {}, {SLStatement::Return{id("Cs")}}},
        SLDefinition::ShaderDef{"empty", {}, {}, {}},
    };
    EXPECT_EQ(programText(program),
              "color\ngrey()\n{\n\n  return Cs;\n}\n\n"
              "surface\nempty()\n{\n\n}\n\n");
}

// An empty program writes nothing but still flushes exactly once.
TEST(SlPrint, ProgramIsFlushedToATextOutput) {
    StringOutput out;
    slPrintProgram(out, {});
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(out.flushes(), 1);
}

TEST(SlPrint, ProgramClosesItsFile) {
    test::TempDir dir;
    const auto plasticFile = dir / "plastic.sl";
    const auto emptyFile = dir / "empty.sl";

    auto stream = OutStream::openFile(plasticFile.string());
    slPrintProgram(*stream, plastic());
    // Printing a program closes the stream, so the file can be read back right away.
    EXPECT_FALSE(stream->isOpen());
    EXPECT_EQ(test::readFileBytes(plasticFile), kPlasticText);

    // No definitions: nothing is written, and the file is still closed.
    auto empty = OutStream::openFile(emptyFile.string());
    slPrintProgram(*empty, {});
    EXPECT_FALSE(empty->isOpen());
    EXPECT_EQ(test::readFileBytes(emptyFile), "");
}

TEST(SlPrint, PointsInTheirTextForm) {
    StringOutput out;
    slPrintPoint(out, Point3{1.0, -2.5, 0.0});
    // Coordinates use the real-number text, so 0.0 shows as "0.0" and 1.0 as "1".
    EXPECT_EQ(out.text(), "{x = 1, y = -2.5, z = 0.0}");
    out.clear();
    // Each point is followed by ", ", including the last one.
    slPrintPoints(out, {Point3{0.1, 1e20, -0.0}, Point3{1.0 / 3.0, 2.0, 3.0}});
    EXPECT_EQ(out.text(), "{x = 0.1, y = 1e+20, z = 0.0}, {x = 0.333333333333, y = 2, z = 3}, ");
    out.clear();
    slPrintPoints(out, {});
    EXPECT_EQ(out.text(), "");
}
