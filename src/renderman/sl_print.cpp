/*
 * Writes a typed shading-language tree as shader text through a TextOutput, each node by a visit
 * over its variant case. slPrintProgram goes definition by definition; a definition writes its
 * header, parameter line, indented locals and statements, and statements and initializers descend
 * into slPrintExpr, which recurses through every sub-expression. Negations, calls, operations,
 * texture lookups and tuples carry their own parentheses, while names, literals and typecasts do
 * not. Reals always go through slRealText, so a number reads the same in an expression and in a
 * point.
 */
#include "renderman/sl_print.h"

#include "errors/number_text.h"
#include "errors/overloaded.h"
#include "geometry/vectors.h"

namespace mekalo {

namespace {

// Serves both tuple cases, so a three-element triple and a sixteen-element matrix print alike,
// e.g. "(a, b, c)"; the text does not tell the two cases apart.
void printParenthesisedList(TextOutput& out, const std::vector<SLExpr>& elements) {
    out.write("(");
    slPrintArguments(out, elements);
    out.write(")");
}

}  // namespace

std::string slRealText(double r) { return realToRibText(r); }

void slPrintExpr(TextOutput& out, const SLExpr& e) {
    std::visit(Overloaded{
                   [&](const SLExpr::Identifier& c) { out.write(c.name); },
                   [&](const SLExpr::Negate& c) {
                       // The negation is wrapped as a whole, so a - (-b) reads "(a - (-b))" and
                       // the two minus signs never run together.
                       out.write("(-");
                       slPrintExpr(out, c.operand);
                       out.write(")");
                   },
                   [&](const SLExpr::StringLiteral& c) {
                       // Written unchanged, without escaping.
                       out.write("\"");
                       out.write(c.text);
                       out.write("\"");
                   },
                   [&](const SLExpr::FloatLiteral& c) { out.write(slRealText(c.value)); },
                   [&](const SLExpr::TextureLookup& c) {
                       // Texture functions always read channel 0 of their
                       // "textureName" parameter.
                       out.write("(");
                       // Traced for a colour lookup with arguments s and t: "(color
                       // texture(textureName[0], s, t))".
                       out.write(slTypeName(c.type));
                       out.write(" ");
                       out.write("texture");
                       out.write("(");
                       out.write("textureName");
                       out.write("[");
                       out.write("0");
                       out.write("], ");
                       slPrintArguments(out, c.arguments);
                       out.write("))");
                   },
                   [&](const SLExpr::Call& c) {
                       // The call is wrapped twice, once by its own parentheses and once around
                       // the whole: normalize(N) prints "(normalize(N))".
                       out.write("(");
                       out.write(c.name);
                       out.write("(");
                       slPrintArguments(out, c.arguments);
                       out.write(")");
                       out.write(")");
                   },
                   [&](const SLExpr::BinaryOp& c) {
                       out.write("(");
                       slPrintExpr(out, c.left);
                       out.write(" ");
                       out.write(c.op);
                       out.write(" ");
                       slPrintExpr(out, c.right);
                       out.write(")");
                   },
                   [&](const SLExpr::MatrixTuple& c) { printParenthesisedList(out, c.elements); },
                   [&](const SLExpr::TripleTuple& c) { printParenthesisedList(out, c.elements); },
                   [&](const SLExpr::Typecast& c) {
                       // Unlike the other compound cases this adds no parentheses of its own: a
                       // compound value brings its own, giving "color (a + b)", while a bare name
                       // gives "color x".
                       out.write(slTypeName(c.type));
                       out.write(" ");
                       slPrintExpr(out, c.value);
                   },
               },
               e.node());
}

// The flag writes the separator only between elements; an empty list writes nothing, so a call
// without arguments prints "(ambient())".
void slPrintArguments(TextOutput& out, const std::vector<SLExpr>& arguments) {
    bool first = true;
    for (const SLExpr& a : arguments) {
        if (!first) out.write(", ");
        first = false;
        slPrintExpr(out, a);
    }
}

// The indent comes first and ";\n" after either case, so each statement takes one line of its own.
void slPrintStatement(TextOutput& out, std::string_view indent, const SLStatement& s) {
    out.write(indent);
    std::visit(Overloaded{
                   [&](const SLStatement::Assign& a) {
                       out.write(a.variable);
                       // The value is wrapped once more although compound expressions are already
                       // parenthesised, so Ci = a + b prints "Ci = ((a + b))".
                       out.write(" = (");
                       slPrintExpr(out, a.value);
                       out.write(")");
                   },
                   [&](const SLStatement::Return& r) {
                       out.write("return ");
                       slPrintExpr(out, r.value);
                   },
               },
               s.node());
    out.write(";\n");
}

void slPrintDeclarations(TextOutput& out, const std::vector<SLDeclaration>& declarations, std::string_view indent,
                         SLDeclarationMode mode) {
    // Parameters are all written on the header line, without indent, each ending in "; "; locals
    // each get the indent and a line of their own.
    const bool locals = mode == SLDeclarationMode::Locals;
    for (const SLDeclaration& d : declarations) {
        if (locals) out.write(indent);
        // The storage keyword is written only when the declaration has one; otherwise the
        // declaration starts with its type.
        if (d.storage) {
            out.write(slStorageName(*d.storage));
            out.write(" ");
        }
        out.write(slTypeName(d.type));
        out.write(" ");
        bool first = true;
        // Names of one declaration share the type and are joined by ", ", each with its own
        // optional initializer, e.g. "float a = 0.0, b".
        for (const SLDeclaredName& n : d.names) {
            if (!first) out.write(", ");
            first = false;
            out.write(n.name);
            if (n.initializer) {
                out.write(" = ");
                slPrintExpr(out, *n.initializer);
            }
        }
        out.write(locals ? ";\n" : "; ");
    }
}

void slPrintDefinition(TextOutput& out, const SLDefinition& d) {
    // Generic, so one body serves both definition kinds, which share name, parameters, locals and
    // statements; only the header word differs: "surface" for a shader, the result type's keyword
    // for a function.
    auto body = [&](const char* header, const auto& def) {
        out.write(header);
        out.write("\n");
        out.write(def.name);
        out.write("(");
        slPrintDeclarations(out, def.parameters, "", SLDeclarationMode::Parameters);
        out.write(")\n{\n");
        slPrintDeclarations(out, def.locals, "  ", SLDeclarationMode::Locals);
        // The blank line between locals and statements is written even when there are no locals.
        out.write("\n");
        for (const SLStatement& s : def.statements) slPrintStatement(out, "  ", s);
        out.write("}\n\n");
    };
    std::visit(Overloaded{
                   [&](const SLDefinition::ShaderDef& s) { body("surface", s); },
                   [&](const SLDefinition::FunctionDef& f) { body(slTypeName(f.result), f); },
               },
               d.node());
}

void slPrintProgram(TextOutput& out, const SLProgram& p) {
    for (const SLDefinition& d : p) slPrintDefinition(out, d);
    out.flush();
}

void slPrintProgram(OutStream& out, const SLProgram& p) {
    for (const SLDefinition& d : p) slPrintDefinition(out, d);
    out.close();
}

// The point's numbers use slRealText, so they match the reals written inside expressions.
void slPrintPoint(TextOutput& out, const Point3& p) { out.write(pointToText(p, slRealText)); }

void slPrintPoints(TextOutput& out, const std::vector<Point3>& points) {
    for (const Point3& p : points) {
        slPrintPoint(out, p);
        // The separator follows every point, the last included: two points give "p1, p2, ", and an
        // empty list gives nothing.
        out.write(", ");
    }
}

}  // namespace mekalo
