#pragma once
// Writes a typed shading-language tree as shader source text.
//
// The printer makes no checks: every typed tree is printable. Expressions are
// fully parenthesised, so the text never depends on operator precedence.
// Output failures propagate as the stream raises them.

#include <string>
#include <string_view>
#include <vector>

#include "errors/out_stream.h"
#include "errors/text_output.h"
#include "renderman/sl_tree.h"
#include "values/point3.h"

namespace mekalo {

enum class SLDeclarationMode {
    Parameters,  // each declaration followed by "; ", on the header line
    Locals,      // each declaration on a line of its own, indented
};

// A real as the shader text writes it: "0.0" for either zero, "nan", "inf",
// "-inf", otherwise 12 significant digits.
std::string slRealText(double r);

void slPrintExpr(TextOutput& out, const SLExpr& e);

// The expressions separated by ", ".
void slPrintArguments(TextOutput& out, const std::vector<SLExpr>& arguments);

void slPrintStatement(TextOutput& out, std::string_view indent, const SLStatement& s);

void slPrintDeclarations(TextOutput& out, const std::vector<SLDeclaration>& declarations, std::string_view indent,
                         SLDeclarationMode mode);

void slPrintDefinition(TextOutput& out, const SLDefinition& d);

// Every definition in order, then a flush.
void slPrintProgram(TextOutput& out, const SLProgram& p);

// Every definition in order, then the file is closed, so that a failure to
// write the last buffer reaches the caller instead of being lost.
void slPrintProgram(OutStream& out, const SLProgram& p);

// A point as "{x = 1, y = 2, z = 3}", each number by slRealText.
void slPrintPoint(TextOutput& out, const Point3& p);

// Each point followed by ", ".
void slPrintPoints(TextOutput& out, const std::vector<Point3>& points);

}  // namespace mekalo
