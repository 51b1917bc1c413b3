/*
 * Tests the shading-language checker. slCheckExpr types one expression against an expected type,
 * using a variable scope and the built-in function table. slCheckProgram checks a whole program of
 * functions and one shader, and slCheckDeclarations and slMatchArguments cover its parts. Every
 * check sends its messages, in order, to a TargetCell and returns a typed tree. Each test prints
 * that tree with slPrintExpr or slPrintProgram, then compares the text, the resulting type and the
 * message list exactly. The small builders in the anonymous namespace assemble the source trees so
 * that each table row fits on a line or two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/report.h"
#include "renderman/sl_check.h"
#include "renderman/sl_print.h"
#include "renderman/texture_map_functions_text.h"
#include "support/recording_dialogs.h"

using namespace mekalo;
using enum SLType;

namespace {

// Each test or row makes its own Harness, so it starts with an empty message log and freshly built
// tables.
struct Harness {
    test::RecordingDialogs log;  // the checker's messages, in the order reported
    // Routing reports to the recording dialogs collects every message and lets checking go on. A
    // RaiseError target instead throws at the first report, as the last program test shows.
    TargetCell target{target::ToDialog{&log}};
    // The tables hold the predefined variables and the built-in functions. The checks shown never
    // change them, which the test on unchanged tables relies on.
    SlTables tables = slBuildTables();
};

using Messages = std::vector<std::string>;

// V builds a variable reference, F a float constant and S a string constant, each through the
// matching sl constructor.
SLSourceExpr V(const char* name) { return slVarRef(name); }
SLSourceExpr F(double value) { return slFloatConst(value); }
SLSourceExpr S(const char* text) { return slStringConst(text); }
SLSourceExpr call(const char* name, std::vector<SLSourceExpr> arguments) {
    return slFunCall(name, std::move(arguments));
}
SLSourceExpr op(SLSourceExpr left, const char* o, SLSourceExpr right) {
    return slBinOp(std::move(left), o, std::move(right));
}
SLSourceExpr tuple(std::vector<SLSourceExpr> elements) { return slTuple(std::move(elements)); }
SLSourceExpr cast(SLTypeCode code, SLSourceExpr value) { return slCast(code, std::move(value)); }
// A texture lookup carries only its coordinate arguments. The printed form adds "textureName[0]"
// and, as a prefix, the type the checker settled on.
SLSourceExpr texture(std::vector<SLSourceExpr> arguments) { return slTextureCall(std::move(arguments)); }

// The flag and optional string give a name's default: plain has none, zero prints "= 0.0", and
// withString prints the given text in quotes.
SLSourceName plain(const char* name) { return {name, false, std::nullopt}; }
SLSourceName zero(const char* name) { return {name, true, std::nullopt}; }
SLSourceName withString(const char* name, const char* text) { return {name, false, std::string(text)}; }

// Type codes as the tables below use them: 0 string, 1 float, 2 point, 3 normal, 4 color, 5
// matrix. Code 9 gives float in slFormalTypes. Varying declarations print with the "varying"
// prefix and record SLVarying storage.
SLSourceDeclaration decl(SLTypeCode code, std::vector<SLSourceName> names, bool varying = false) {
    return {code, varying, std::move(names)};
}

SLSourceStatement assign(const char* variable, SLSourceExpr value) {
    return SLSourceStatement::Assign{variable, std::move(value)};
}
SLSourceStatement ret(SLSourceExpr value) { return SLSourceStatement::Return{std::move(value)}; }

// A shader prints as "surface", a newline, and then its name with its parameter list.
SLSourceDefinition shader(const char* name, std::vector<SLSourceDeclaration> parameters,
                          std::vector<SLSourceDeclaration> locals, std::vector<SLSourceStatement> statements) {
    return SLSourceDefinition::ShaderDef{name, std::move(parameters), std::move(locals), std::move(statements)};
}

// The result type code comes first and prints on its own line above the function's name.
SLSourceDefinition function(SLTypeCode result, const char* name, std::vector<SLSourceDeclaration> parameters,
                            std::vector<SLSourceDeclaration> locals, std::vector<SLSourceStatement> statements) {
    return SLSourceDefinition::FunctionDef{result, name, std::move(parameters), std::move(locals),
                                           std::move(statements)};
}

// Prints the typed program into memory so that a whole program can be compared as one string.
std::string printed(const SLProgram& p) {
    StringOutput out;
    slPrintProgram(out, p);
    return out.text();
}

// Rebuilds the checker's assignment message byte for byte, because the rows compare message
// strings exactly.
std::string assignmentMessage(const char* value, const char* variable) {
    return std::string(
               "Assignment only allowed for types matrix, color, point, vector, normal, float and string!\n"
               "Attempting to assign (using operator = ) a value of type ") +
           value + " to an lvalue of type " + variable + "\n";
}

// The formal and actual type names are placed exactly where the checker puts them, so one helper
// serves every argument mismatch.
std::string argumentTypeMessage(const char* function, const char* formal, const char* actual) {
    return std::string("Invalid argument type in call to function ") + function +
           "!\nFunction specifies formal parameter type " + formal + " while the actual argument type is " + actual +
           "\n";
}

std::string lengthMessage(const char* function) {
    return std::string("Length of argumentlist in call to function ") + function +
           " does not agree with function definition!\n";
}

// The signatures are listed in the order they are tried: the color form first, then the float
// form.
const char* const kMixMessage =
    "Unresolved overloading for function mix\n"
    "Arguments for function must have types:\n"
    "(color, color, float)\n"
    "or types (float, float, float)\n";

const char* const kTransformMessage =
    "Unresolved overloading for function transform\n"
    "Arguments for function must have types:\n"
    "(string, point)\n"
    "or types (string, string, point)\n"
    "or types (matrix, point)\n";

// Only the start of the operator message: each row appends the operator and a newline.
const char* const kIncompatible = "Incompatiple types of operands for operator: ";

// ---------------------------------------------------------------------------
// Expressions, checked in a scope of one variable of every type besides the
// predefined ones.

SLVariableTable expressionScope(const SlTables& tables) {
    // Nf, s and t are added so texture and lighting calls have operands. Each of the other names
    // gives one variable of a type the rows need.
    const std::pair<const char*, SLType> locals[] = {
        {"fl", SLFloat},   {"vec", SLVector}, {"nor", SLNormal}, {"pnt", SLPoint}, {"col", SLColor},
        {"mat", SLMatrix}, {"str", SLString}, {"Nf", SLVector},  {"s", SLFloat},   {"t", SLFloat},
    };
    // Starts from a copy of the predefined variables. insert returns the extended table, which
    // replaces scope, so h.tables is not touched.
    SLVariableTable scope = tables.slPredefinedVariables;
    for (const auto& [name, type] : locals) scope = scope.insert(name, SLVariableInfo{type, std::nullopt});
    return scope;
}

// expected is the type handed to the checker. With SLVoid, an expression's own type comes through,
// except that a texture lookup then becomes void. type is the result's type, text is the printed
// typed tree, and messages is the exact sequence reported.
struct ExprRow {
    SLSourceExpr expr;
    SLType expected;
    SLType type;
    const char* text;
    Messages messages;
};

// Sixteen constants 0 to 15, the size of a matrix tuple. The printer shows 0 as "0.0" and the
// others as plain integers.
std::vector<SLSourceExpr> sixteenNumbers() {
    std::vector<SLSourceExpr> numbers;
    for (int i = 0; i < 16; ++i) numbers.push_back(F(i));
    return numbers;
}

}  // namespace

TEST(SlCheckExpr, EveryFormWithItsTypeTextAndMessages) {
    // Some rows show that a refused call loses arguments when it is printed. An unknown function
    // prints as "(foo())" and is typed float. A call with too many arguments keeps only as many as
    // there are formals, so diffuse with two arguments prints "(diffuse(Nf))". A failed overload
    // prints "(mix())", and a tuple of the wrong size prints "()".
    const std::vector<ExprRow> rows = {
        // Variables and constants.
        {V("P"), SLVoid, SLPoint, "P", {}},
        {V("p"), SLColor, SLFloat, "p", {"Undefined variable: p\n"}},
        {S("object"), SLFloat, SLString, "\"object\"", {}},
        {F(0.1), SLColor, SLFloat, "0.1", {}},
        {slMinusI(), SLVoid, SLVector, "(-I)", {}},

        // Texture lookups take the expected type; arguments are checked against float.
        {texture({V("s"), V("t")}), SLColor, SLColor, "(color texture(textureName[0], s, t))", {}},
        {texture({V("s"), V("t")}), SLVoid, SLVoid, "(void texture(textureName[0], s, t))", {}},
        {texture({V("q"), V("col")}),
         SLFloat,
         SLFloat,
         "(float texture(textureName[0], q, col))",
         {"Undefined variable: q\n"}},

        // Calls of single-signature functions.
        {call("xcomp", {V("P")}), SLVoid, SLFloat, "(xcomp(P))", {}},
        {call("normalize", {V("I")}),
         SLVoid,
         SLVector,
         "(normalize(I))",
         {argumentTypeMessage("normalize", "normal", "vector")}},
        {call("ambient", {}), SLVoid, SLColor, "(ambient())", {}},
        {call("diffuse", {V("Nf"), V("fl")}), SLVoid, SLColor, "(diffuse(Nf))", {lengthMessage("diffuse")}},
        {call("diffuse", {}), SLVoid, SLColor, "(diffuse())", {lengthMessage("diffuse")}},
        {call("ambient", {V("q")}), SLVoid, SLColor, "(ambient())", {lengthMessage("ambient")}},
        // A refused argument is kept, and later arguments are still checked.
        {call("specular", {V("fl"), V("Nf"), V("q")}),
         SLVoid,
         SLColor,
         "(specular(fl, Nf, q))",
         {argumentTypeMessage("specular", "vector", "float"), "Undefined variable: q\n"}},
        // A bare three-element tuple fits no formal, not even a triple.
        {call("xcomp", {tuple({F(1), F(2), F(3)})}),
         SLVoid,
         SLFloat,
         "(xcomp((1, 2, 3)))",
         {argumentTypeMessage("xcomp", "triple", "triple")}},
        {call("comp", {V("col"), texture({V("s"), V("t")})}),
         SLVoid,
         SLFloat,
         "(comp(col, (float texture(textureName[0], s, t))))",
         {}},
        // An unknown function: its arguments are not looked at.
        {call("foo", {V("q")}), SLColor, SLFloat, "(foo())", {"Undefined function: foo\n"}},

        // Overloaded calls: the first signature that fits wins.
        {call("mix", {V("fl"), V("fl"), V("fl")}), SLVoid, SLFloat, "(mix(fl, fl, fl))", {}},
        {call("mix", {V("col"), V("Cs"), F(0.5)}), SLColor, SLColor, "(mix(col, Cs, 0.5))", {}},
        {call("mix", {V("str"), V("str"), V("fl")}), SLVoid, SLFloat, "(mix())", {kMixMessage}},
        {call("mix", {call("mix", {V("Cs"), V("col"), F(1)}), V("col"), F(0.5)}),
         SLColor,
         SLColor,
         "(mix((mix(Cs, col, 1)), col, 0.5))",
         {}},
        // Messages inside an argument come once per signature that reaches it.
        {call("mix", {V("q"), V("fl"), V("fl")}),
         SLVoid,
         SLFloat,
         "(mix(q, fl, fl))",
         {"Undefined variable: q\n", "Undefined variable: q\n"}},
        {call("transform", {S("object"), V("P")}), SLVoid, SLPoint, "(transform(\"object\", P))", {}},
        {call("transform", {V("str"), V("str"), V("pnt")}), SLVoid, SLPoint, "(transform(str, str, pnt))", {}},
        {call("transform", {V("mat"), V("P")}), SLVoid, SLPoint, "(transform(mat, P))", {}},
        {call("transform", {V("fl"), V("P")}), SLPoint, SLFloat, "(transform())", {kTransformMessage}},

        // Operators.
        {op(V("fl"), "*", V("vec")), SLVoid, SLVector, "(fl * vec)", {}},
        {op(V("vec"), "*", V("fl")), SLVoid, SLVector, "(vec * fl)", {}},
        {op(V("fl"), "*", V("nor")), SLVoid, SLNormal, "(fl * nor)", {}},
        {op(V("col"), "*", V("fl")), SLVoid, SLColor, "(col * fl)", {}},
        {op(V("fl"), "+", V("pnt")), SLVoid, SLPoint, "(fl + pnt)", {}},
        {op(V("pnt"), "-", V("vec")), SLVoid, SLPoint, "(pnt - vec)", {std::string(kIncompatible) + "-\n"}},
        {op(V("fl"), "*", V("mat")), SLVoid, SLFloat, "(fl * mat)", {std::string(kIncompatible) + "*\n"}},
        {op(V("str"), "^", V("fl")), SLVoid, SLFloat, "(str ^ fl)", {std::string(kIncompatible) + "^\n"}},
        {op(V("fl"), ".", V("fl")), SLVoid, SLFloat, "(fl . fl)", {"Operator . not allowed for floats!\n"}},
        {op(V("fl"), "/", V("fl")), SLVoid, SLFloat, "(fl / fl)", {}},
        {op(V("str"), "+", V("str")), SLVoid, SLString, "(str + str)", {"Operator + not allowed for strings!\n"}},
        {op(V("pnt"), "^", V("P")), SLVoid, SLPoint, "(pnt ^ P)", {"Operator ^ not allowed for points!\n"}},
        {op(V("col"), ".", V("Cs")), SLVoid, SLColor, "(col . Cs)", {"Operator . not allowed for colors!\n"}},
        {op(V("mat"), "-", V("mat")), SLVoid, SLMatrix, "(mat - mat)", {"Operator - not allowed for matrices!\n"}},
        {op(V("mat"), "*", V("mat")), SLVoid, SLMatrix, "(mat * mat)", {}},
        {op(V("vec"), ".", V("I")), SLVoid, SLVector, "(vec . I)", {}},
        {op(V("nor"), "^", V("N")), SLVoid, SLNormal, "(nor ^ N)", {}},
        // The right operand is checked against the left operand's type.
        {op(V("col"), "*", texture({V("s"), V("t")})),
         SLVoid,
         SLColor,
         "(col * (color texture(textureName[0], s, t)))",
         {}},

        // Tuples.
        {tuple({V("fl")}), SLVoid, SLFloat, "fl", {}},
        {tuple({texture({V("s"), V("t")})}), SLColor, SLColor, "(color texture(textureName[0], s, t))", {}},
        {tuple({F(1), F(0), F(0)}), SLVector, SLVector, "(1, 0.0, 0.0)", {}},
        {tuple({F(1), F(0), F(0)}), SLNormal, SLNormal, "(1, 0.0, 0.0)", {}},
        {tuple({F(1), F(0), F(0)}), SLPoint, SLPoint, "(1, 0.0, 0.0)", {}},
        {tuple({F(1), F(0), F(0)}), SLColor, SLTriple, "(1, 0.0, 0.0)", {}},
        {tuple({F(1), V("str"), V("q")}), SLVoid, SLTriple, "(1, str, q)", {"Undefined variable: q\n"}},
        {tuple(sixteenNumbers()), SLVoid, SLMatrix, "(0.0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)", {}},
        {tuple({V("q"), F(1)}), SLVoid, SLTriple, "()", {"Tuples must have either 1, 3 or 16 elements!\n"}},
        {tuple({}), SLVector, SLTriple, "()", {"Tuples must have either 1, 3 or 16 elements!\n"}},

        // Casts.
        {cast(4, tuple({F(1), F(0), F(0)})), SLVoid, SLColor, "color (1, 0.0, 0.0)", {}},
        {cast(2, V("nor")), SLVoid, SLPoint, "point nor", {}},
        {cast(3, V("fl")), SLVoid, SLNormal, "normal fl", {}},
        {cast(4, V("str")), SLVoid, SLColor, "color str", {"Cannot typecast to a triple type!\n"}},
        {cast(2, V("mat")), SLVoid, SLPoint, "point mat", {"Cannot typecast to a triple type!\n"}},
        {cast(4, texture({V("s"), V("t")})), SLVoid, SLColor, "color (color texture(textureName[0], s, t))", {}},
        {cast(5, V("fl")), SLVoid, SLMatrix, "matrix fl", {}},
        {cast(5, V("mat")), SLVoid, SLMatrix, "matrix mat", {}},
        {cast(5, V("vec")), SLVoid, SLMatrix, "matrix vec", {"Type cannot match type-constraint!\n"}},
        {cast(0, V("fl")), SLVoid, SLString, "string fl", {"Type does not match type-constraint!\n"}},
        {cast(0, V("str")), SLVoid, SLString, "string str", {}},
        {cast(1, V("fl")), SLVoid, SLFloat, "float fl", {}},
        {cast(9, V("col")), SLVoid, SLFloat, "float col", {"Type does not match type-constraint!\n"}},
    };

    Harness h;
    const SLVariableTable scope = expressionScope(h.tables);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ExprRow& row = rows[i];
        // One harness serves every row, so the log is cleared before each row to leave only that
        // row's messages.
        h.log.shown.clear();
        // The row number is added to each expectation because the rows have no titles.
        SLTypedExpr typed = slCheckExpr(row.expr, row.expected, scope, h.tables.slBuiltinFunctions, h.target);
        StringOutput out;
        slPrintExpr(out, typed.expr);
        EXPECT_EQ(out.text(), row.text) << "row " << i;
        EXPECT_EQ(typed.type, row.type) << "row " << i << ": " << row.text;
        EXPECT_EQ(h.log.shown, row.messages) << "row " << i << ": " << row.text;
    }
}

TEST(SlCheckExpr, MatchingOneSignatureDirectly) {
    Harness h;
    const SLVariableTable scope = expressionScope(h.tables);
    // The first mix signature: two colours and a float.
    const std::vector<SLType> formals = {SLColor, SLColor, SLFloat};
    const std::vector<SLSourceExpr> floats = {V("fl"), V("fl"), V("fl")};

    // Silent: no match and no message of its own.
    EXPECT_FALSE(
        slMatchArguments("mix", floats, formals, scope, h.tables.slBuiltinFunctions, h.target, SLMatchMode::Silent));
    // A silent match with three floats gives no result and reports nothing, which leaves the
    // caller free to try the next signature.
    EXPECT_EQ(h.log.shown, Messages{});

    // Reporting: every refused argument is reported and kept.
    auto typed = slMatchArguments("mix", floats, formals, scope, h.tables.slBuiltinFunctions, h.target,
                                  SLMatchMode::Reporting);
    // In reporting mode a refused argument is still accepted into the result. All three typed
    // arguments come back, and one message is given for each colour formal that got a float, which
    // makes two.
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->size(), 3u);
    EXPECT_EQ(h.log.shown,
              (Messages{argumentTypeMessage("mix", "color", "float"), argumentTypeMessage("mix", "color", "float")}));

    h.log.shown.clear();
    // Two arguments against three formals fail before any type is compared, again without a
    // message.
    EXPECT_FALSE(slMatchArguments("mix", {V("col"), V("col")}, formals, scope, h.tables.slBuiltinFunctions, h.target,
                                  SLMatchMode::Silent));
    EXPECT_EQ(h.log.shown, Messages{});
}

// ---------------------------------------------------------------------------
// Programs, declarations and statements.

namespace {

// title names a failing row. text is the whole printed typed program, which is empty for the rows
// that define no shader.
struct ProgramRow {
    const char* title;
    SLSourceProgram program;
    Messages messages;
    const char* text;
};

}  // namespace

// The first pass goes over the definitions from last to first. With f, a, f, b it meets b, then
// the second f, then a, which is reported as a second shader, and then the first f, which is
// reported as a duplicate. This is why the later of two functions of one name is the one entered.
// It is also why f(Cs) checks cleanly in that row: it matches the colour version.
TEST(SlCheckProgram, TableOfSmallPrograms) {
    const std::vector<ProgramRow> rows = {
        {"plastic",
         {shader("plastic", {decl(1, {zero("Kd")})}, {decl(4, {plain("c")})}, {assign("Ci", V("c"))})},
         {},
         "surface\nplastic(float Kd = 0.0; )\n{\n  color c;\n\n  Ci = (c);\n}\n\n"},

        {"two functions of one name: the later one is entered, the earlier one reported",
         {function(1, "f", {decl(1, {plain("a")})}, {}, {ret(V("a"))}),
          function(4, "f", {decl(4, {plain("c")})}, {}, {ret(V("c"))}),
          shader("s", {}, {decl(4, {plain("k")})}, {assign("k", call("f", {V("Cs")}))})},
         {"Duplicate definition of function f\n"},
         "float\nf(float a; )\n{\n\n  return a;\n}\n\n"
         "color\nf(color c; )\n{\n\n  return c;\n}\n\n"
         "surface\ns()\n{\n  color k;\n\n  k = ((f(Cs)));\n}\n\n"},

        {"a function named like a built-in never replaces it",
         {function(1, "mix", {decl(1, {plain("a")})}, {}, {ret(V("a"))}),
          shader("s", {}, {decl(1, {plain("x")})}, {assign("x", call("mix", {F(1), F(2), F(0.5)}))})},
         {"Duplicate definition of function mix\n"},
         "float\nmix(float a; )\n{\n\n  return a;\n}\n\n"
         "surface\ns()\n{\n  float x;\n\n  x = ((mix(1, 2, 0.5)));\n}\n\n"},

        {"no shader", {function(1, "f", {}, {}, {ret(F(1))})}, {"No shader defined!\n"}, ""},

        {"no shader after a duplicate",
         {function(1, "f", {}, {}, {ret(F(1))}), function(1, "f", {}, {}, {ret(F(2))})},
         {"Duplicate definition of function f\n", "No shader defined!\n"},
         ""},

        {"two shaders",
         {shader("a", {}, {}, {}), shader("b", {}, {}, {})},
         {"Only one shader can be defined at a time!\n"},
         "surface\na()\n{\n\n}\n\nsurface\nb()\n{\n\n}\n\n"},

        {"the first pass walks backwards",
         {function(1, "f", {}, {}, {ret(F(1))}), shader("a", {}, {}, {}), function(1, "f", {}, {}, {ret(F(2))}),
          shader("b", {}, {}, {})},
         {"Only one shader can be defined at a time!\n", "Duplicate definition of function f\n"},
         "float\nf()\n{\n\n  return 1;\n}\n\nsurface\na()\n{\n\n}\n\n"
         "float\nf()\n{\n\n  return 2;\n}\n\nsurface\nb()\n{\n\n}\n\n"},

        {"functions call each other and themselves; parameters stay in their definition",
         {function(1, "f", {decl(1, {plain("a")})}, {}, {ret(call("g", {V("a")}))}),
          function(1, "g", {decl(1, {plain("b")})}, {}, {ret(call("f", {call("g", {V("b")})}))}),
          shader("s", {}, {}, {assign("Ci", cast(4, V("a")))})},
         {"Undefined variable: a\n"},
         "float\nf(float a; )\n{\n\n  return (g(a));\n}\n\n"
         "float\ng(float b; )\n{\n\n  return (f((g(b))));\n}\n\n"
         "surface\ns()\n{\n\n  Ci = (color a);\n}\n\n"},

        {"a parameter that shadows a predefined variable",
         {shader("s", {decl(1, {plain("u")})}, {}, {})},
         {"Duplicate variable name: u\n"},
         "surface\ns(float u; )\n{\n\n}\n\n"},

        {"a zero default of the wrong type",
         {shader("s", {decl(4, {zero("Kd")})}, {}, {})},
         {"Expression initializing variable Kd is not of expected type!\n"},
         "surface\ns(color Kd = 0.0; )\n{\n\n}\n\n"},

        {"a local with a zero default that repeats a parameter",
         {shader("s", {decl(4, {plain("c")})}, {decl(4, {zero("c")})}, {})},
         {"Expression initializing variable c is not of expected type!\n", "Duplicate variable name: c\n"},
         "surface\ns(color c; )\n{\n  color c = 0.0;\n\n}\n\n"},

        {"a name repeated within one declaration",
         {shader("s", {decl(1, {zero("t0")}, true), decl(1, {zero("s0"), zero("s0")}, true)}, {}, {})},
         {"Duplicate variable name: s0\n"},
         "surface\ns(varying float t0 = 0.0; varying float s0 = 0.0, s0 = 0.0; )\n{\n\n}\n\n"},

        {"string defaults for string parameters",
         {shader("s", {decl(1, {plain("Kd")}), decl(0, {withString("fileTex0", "")}), decl(1, {withString("Ks", "x")})},
                 {}, {})},
         {"Expression initializing variable Ks is not of expected type!\n"},
         "surface\ns(float Kd; string fileTex0 = \"\"; float Ks = \"x\"; )\n{\n\n}\n\n"},

        {"assignment to an undeclared name",
         {shader("s", {}, {}, {assign("x", F(1))})},
         {assignmentMessage("float", "void")},
         "surface\ns()\n{\n\n  x = (1);\n}\n\n"},

        {"a return in a shader",
         {shader("s", {}, {}, {ret(F(1)), ret(texture({V("u"), V("v")}))})},
         {"Return statements are only allowed in function definitions\n",
          "The type of the return statement is not of the same type as the result defined for the function!\n",
          "Return statements are only allowed in function definitions\n"},
         "surface\ns()\n{\n\n  return 1;\n  return (void texture(textureName[0], u, v));\n}\n\n"},

        {"a return of the wrong type",
         {function(4, "f", {}, {}, {ret(F(1))}), shader("s", {}, {}, {})},
         {"The type of the return statement is not of the same type as the result defined for the function!\n"},
         "color\nf()\n{\n\n  return 1;\n}\n\nsurface\ns()\n{\n\n}\n\n"},

        {"vector := normal is refused, normal := vector accepted",
         {shader("s", {}, {decl(2, {plain("p")}), decl(3, {plain("n")})},
                 {assign("I", V("N")), assign("n", V("I")), assign("n", F(1)), assign("p", V("I"))})},
         {assignmentMessage("normal", "vector"), assignmentMessage("vector", "point")},
         "surface\ns()\n{\n  point p;\n  normal n;\n\n  I = (N);\n  n = (I);\n  n = (1);\n  p = (I);\n}\n\n"},

        {"tuples and casts in assignments",
         {shader("s", {}, {decl(4, {plain("c")}), decl(5, {plain("m")}), decl(0, {plain("name")})},
                 {assign("c", tuple({F(1), F(0), F(0)})), assign("c", cast(4, tuple({F(1), F(0), F(0)}))),
                  assign("I", tuple({F(1), F(0), F(0)})), assign("m", F(1)), assign("m", tuple(sixteenNumbers())),
                  assign("name", S("object")), assign("name", F(0))})},
         {assignmentMessage("triple", "color"), assignmentMessage("float", "matrix"),
          assignmentMessage("float", "string")},
         "surface\ns()\n{\n  color c;\n  matrix m;\n  string name;\n\n"
         "  c = ((1, 0.0, 0.0));\n  c = (color (1, 0.0, 0.0));\n  I = ((1, 0.0, 0.0));\n  m = (1);\n"
         "  m = ((0.0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));\n"
         "  name = (\"object\");\n  name = (0.0);\n}\n\n"},
    };

    for (const ProgramRow& row : rows) {
        // A new harness for each row, so messages and tables never carry over from an earlier
        // program.
        Harness h;
        SLProgram typed = slCheckProgram(row.program, h.tables, h.target);
        EXPECT_EQ(h.log.shown, row.messages) << row.title;
        EXPECT_EQ(printed(typed), row.text) << row.title;
    }
}

TEST(SlCheckProgram, FormalTypesOfDeclarations) {
    // Each declared name gives one formal, so the nameless string declaration adds none. Code 9
    // counts as float.
    EXPECT_EQ(slFormalTypes(
                  {decl(1, {plain("a"), plain("b")}), decl(4, {plain("c")}), decl(9, {plain("d")}), decl(0, {})}),
              (std::vector<SLType>{SLFloat, SLFloat, SLColor, SLFloat}));
    EXPECT_EQ(slFormalTypes({}), std::vector<SLType>{});
}

TEST(SlCheckProgram, DeclarationsExtendTheTableTheyAreGiven) {
    Harness h;
    // The declarations are checked against the predefined table and returned with the variables
    // extended by the new names.
    SLCheckedDeclarations checked = slCheckDeclarations({decl(2, {plain("Pbug")}), decl(1, {zero("s0")}, true)},
                                                        h.tables.slPredefinedVariables, h.tables.slBuiltinFunctions,
                                                        h.target);
    ASSERT_TRUE(checked.variables.contains("Pbug"));
    EXPECT_EQ(checked.variables.find("Pbug")->type, SLPoint);
    // A declaration not marked varying records no storage at all, not a uniform one.
    EXPECT_EQ(checked.variables.find("Pbug")->storage, std::nullopt);
    EXPECT_EQ(checked.variables.find("s0")->storage, SLStorage::SLVarying);
    // The returned table still holds the predefined names it was built on.
    EXPECT_TRUE(checked.variables.contains("P"));
    EXPECT_EQ(checked.declarations.size(), 2u);
    // The table passed in is left as it was, because only the returned copy grows.
    EXPECT_FALSE(h.tables.slPredefinedVariables.contains("Pbug"));
}

TEST(SlCheckProgram, EachCheckStartsFromTheUnchangedTables) {
    Harness h;
    const SLSourceProgram first = {function(1, "f", {}, {}, {ret(F(1))}),
                                   shader("s", {decl(1, {plain("Kd")})}, {}, {})};
    // The first check enters f and the parameter Kd in its own copies, so neither reaches the
    // shared tables.
    slCheckProgram(first, h.tables, h.target);
    EXPECT_FALSE(h.tables.slBuiltinFunctions.contains("f"));
    EXPECT_FALSE(h.tables.slPredefinedVariables.contains("Kd"));

    // A second shader with the same names meets no duplicates.
    slCheckProgram(first, h.tables, h.target);
    // Running the same program again reports no duplicate f and no duplicate Kd.
    EXPECT_EQ(h.log.shown, Messages{});

    // Nor does the name of one shader's parameter leak into the next.
    slCheckProgram({shader("t", {}, {}, {assign("Kd", F(1))})}, h.tables, h.target);
    // Kd is unknown outside the shader that declared it, so assigning to it counts as assigning to
    // void.
    EXPECT_EQ(h.log.shown, Messages{assignmentMessage("float", "void")});
}

TEST(SlCheckProgram, ARaisingTargetEndsTheCheck) {
    SlTables tables = slBuildTables();
    // This target turns the first report into a thrown Error instead of recording it.
    TargetCell raising{target::RaiseError{}};
    const SLSourceProgram program = {shader("s", {decl(1, {plain("u")})}, {}, {assign("x", F(1))})};
    try {
        // Only the duplicate u is raised. The assignment to the undeclared x, which would report
        // next, is never reached.
        slCheckProgram(program, tables, raising);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Duplicate variable name: u\n");
        // A report raised through the target carries severity 0.0.
        EXPECT_EQ(e.severity, 0.0);
    }

    // Raised inside a silent trial, the target's exception is not taken for
    // a refused signature.
    SLVariableTable scope = tables.slPredefinedVariables;
    // The first mix signature is tried silently, but the undefined q is reported through the
    // raising target. That exception leaves slCheckExpr instead of moving on to the float
    // signature.
    EXPECT_THROW(slCheckExpr(call("mix", {V("q"), F(1), F(1)}), SLVoid, scope, tables.slBuiltinFunctions, raising),
                 Error);
}

// ---------------------------------------------------------------------------
// A whole generated shader: two planar textures, one for colour and one for
// bump, as the shader generator builds it. It passes without a message.

namespace {

// Builds the average of a colour's three components. The sum nests to the right, (c0 + (c1 + c2))
// / 3, which matches the bracketing in kWoodText and the lighting text the shader generator
// writes.
SLSourceExpr averageOfComponents(const char* name) {
    auto component = [&](double k) { return call("comp", {V(name), F(k)}); };
    return op(op(component(0.0), "+", op(component(1.0), "+", component(2.0))), "/", F(3.0));
}

// Sixteen evenly spaced constants: first, first plus step, and so on. numbers(0, 0.5) runs 0 to
// 7.5 and numbers(0, -1) runs 0 to -15.
std::vector<SLSourceExpr> numbers(double first, double step) {
    std::vector<SLSourceExpr> elements;
    for (int i = 0; i < 16; ++i) elements.push_back(F(first + step * i));
    return elements;
}

// The two helper functions must print exactly as kTextureMapFunctions, because kWoodText begins
// with that text.
SLSourceProgram woodProgram() {
    // Takes the point into the named space, then through xForm, and looks the texture up at the x
    // and y of the result.
    SLSourceDefinition planar = function(4, "PlanarTextureMap",
                                         {decl(0, {plain("textureName")}), decl(2, {plain("Pbug")}),
                                          decl(0, {plain("whichSpace")}), decl(5, {plain("xForm")})},
                                         {decl(2, {plain("Pproj")})},
                                         {assign("Pproj", call("transform", {V("whichSpace"), V("Pbug")})),
                                          assign("Pproj", call("transform", {V("xForm"), V("Pproj")})),
                                          ret(texture({call("xcomp", {V("Pproj")}), call("ycomp", {V("Pproj")})}))});
    // Turns the second coordinate over as 1 - tt before the lookup.
    SLSourceDefinition uv = function(4, "UVTextureMap",
                                     {decl(0, {plain("textureName")}), decl(1, {plain("ss")}), decl(1, {plain("tt")})},
                                     {}, {ret(texture({V("ss"), op(F(1.0), "-", V("tt"))}))});

    // Full weight 1, so the colour texture replaces Cs.
    SLSourceExpr colour = call("mix", {V("Cs"), V("colorTex0"), F(1.0)});
    SLSourceExpr light = op(op(call("ambient", {}), "+", V("luminosity")), "+",
                            op(V("Kd"), "*", call("diffuse", {V("Nnf")})));
    // The specular term is the average of specColor times specular(Nnf, -I, 0.1), added after the
    // diffuse and ambient product.
    SLSourceExpr specular = op(averageOfComponents("specColor"), "*", call("specular", {V("Nnf"), slMinusI(), F(0.1)}));
    // Unlike the generator's output, these parameters have no defaults, so the header prints
    // without "= 0.0". The bump weight 1 * 1 / 35 prints as 0.0285714285714.
    SLSourceDefinition wood = shader(
        "wood",
        {decl(1, {plain("Kd")}), decl(1, {plain("Ks")}), decl(1, {plain("luminosity")}), decl(0, {plain("fileTex0")}),
         decl(0, {plain("fileTex1")})},
        {decl(3, {plain("Nn")}), decl(3, {plain("Nnf")}), decl(2, {plain("bumpedP")}), decl(4, {plain("bumpColor")}),
         decl(4, {plain("specColor")}), decl(4, {plain("transColor")}), decl(4, {plain("colorTex0")}),
         decl(4, {plain("colorTex1")})},
        {assign("colorTex0", call("PlanarTextureMap", {V("fileTex0"), V("P"), S("object"), tuple(numbers(0, 0.5))})),
         assign("colorTex1", call("PlanarTextureMap", {V("fileTex1"), V("P"), S("object"), tuple(numbers(0, -1))})),
         assign("Nn", call("normalize", {V("N")})),
         assign("bumpColor", call("mix", {cast(4, tuple({F(0), F(0), F(0)})), V("colorTex1"), F(1.0 * 1.0 / 35.0)})),
         assign("bumpedP", op(V("P"), "-", cast(2, op(V("Nn"), "*", averageOfComponents("bumpColor"))))),
         assign("N", cast(3, call("calculatenormal", {V("bumpedP")}))), assign("Nn", call("normalize", {V("N")})),
         assign("Nnf", call("faceforward", {V("Nn"), V("I")})),
         assign("specColor", cast(4, tuple({V("Ks"), V("Ks"), V("Ks")}))), assign("Oi", V("Os")),
         assign("Ci", op(op(op(V("Oi"), "*", colour), "*", light), "+", specular))});
    // Definitions print in this order: the two helper functions and then the shader.
    return {planar, uv, wood};
}

// The exact text expected: the helper functions, then the wood shader, with each typed expression
// wrapped in the extra brackets the printer adds.
const std::string kWoodText =
    test::sl::kTextureMapFunctions +
    "surface\n"
    "wood(float Kd; float Ks; float luminosity; string fileTex0; string fileTex1; )\n"
    "{\n"
    "  normal Nn;\n"
    "  normal Nnf;\n"
    "  point bumpedP;\n"
    "  color bumpColor;\n"
    "  color specColor;\n"
    "  color transColor;\n"
    "  color colorTex0;\n"
    "  color colorTex1;\n"
    "\n"
    "  colorTex0 = ((PlanarTextureMap(fileTex0, P, \"object\", "
    "(0.0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5))));\n"
    "  colorTex1 = ((PlanarTextureMap(fileTex1, P, \"object\", "
    "(0.0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15))));\n"
    "  Nn = ((normalize(N)));\n"
    "  bumpColor = ((mix(color (0.0, 0.0, 0.0), colorTex1, 0.0285714285714)));\n"
    "  bumpedP = ((P - point (Nn * (((comp(bumpColor, 0.0)) + ((comp(bumpColor, 1)) + (comp(bumpColor, 2)))) / "
    "3))));\n"
    "  N = (normal (calculatenormal(bumpedP)));\n"
    "  Nn = ((normalize(N)));\n"
    "  Nnf = ((faceforward(Nn, I)));\n"
    "  specColor = (color (Ks, Ks, Ks));\n"
    "  Oi = (Os);\n"
    "  Ci = ((((Oi * (mix(Cs, colorTex0, 1))) * (((ambient()) + luminosity) + (Kd * (diffuse(Nnf))))) + "
    "((((comp(specColor, 0.0)) + ((comp(specColor, 1)) + (comp(specColor, 2)))) / 3) * "
    "(specular(Nnf, (-I), 0.1)))));\n"
    "}\n"
    "\n";

}  // namespace

TEST(SlCheckProgram, GeneratedShaderPassesAndPrintsExactly) {
    Harness h;
    SLProgram typed = slCheckProgram(woodProgram(), h.tables, h.target);
    // The generated shader is expected to pass without a single message.
    EXPECT_EQ(h.log.shown, Messages{});
    EXPECT_EQ(printed(typed), kWoodText);
}
