#pragma once
// The shading-language type checker: gives every expression of a source
// program a type and rewrites it into the typed tree the printer writes.
//
// The checker never stops at a problem of the shader. Each problem is
// reported with severity 0.0 to the target in the cell passed in, and the
// check goes on with a replacement result, so a shader with errors is still
// printed in full. Only a target that raises ends a check early; its
// exception leaves the checker unchanged.

#include <optional>
#include <string_view>
#include <vector>

#include "errors/report.h"
#include "renderman/sl_tree.h"
#include "renderman/sl_types.h"

namespace mekalo {

// An expression's type and its typed form.
struct SLTypedExpr {
    SLType type;
    SLExpr expr;
};

struct SLCheckedDeclarations {
    SLVariableTable variables;  // the table passed in, extended by the new names
    std::vector<SLDeclaration> declarations;
};

enum class SLMatchMode {
    Reporting,  // report a refused argument or a wrong count, and go on
    Silent,     // fail without a message, so that the next signature can be tried
};

// The whole program: enters its functions, checks that it defines exactly
// one shader, then checks every definition. Gives the empty program when no
// shader is defined.
SLProgram slCheckProgram(const SLSourceProgram& program, const SlTables& tables, TargetCell& target);

// The type of every declared name, in order (two names declared together
// give two formals).
std::vector<SLType> slFormalTypes(const std::vector<SLSourceDeclaration>& declarations);

SLCheckedDeclarations slCheckDeclarations(const std::vector<SLSourceDeclaration>& declarations,
                                          const SLVariableTable& variables, const SLFunctionTable& functions,
                                          TargetCell& target);

// `result` is absent in a shader, the function's result type in a function.
std::vector<SLStatement> slCheckStatements(const std::vector<SLSourceStatement>& statements,
                                           std::optional<SLType> result, const SLVariableTable& variables,
                                           const SLFunctionTable& functions, TargetCell& target);

// `expected` (SLVoid for nothing) is only a hint: it decides the type of a
// texture lookup and of a three-element tuple, and is never compared with
// the result.
SLTypedExpr slCheckExpr(const SLSourceExpr& e, SLType expected, const SLVariableTable& variables,
                        const SLFunctionTable& functions, TargetCell& target);

// Checks the arguments of one call against one signature's formals. Gives
// the typed arguments; in silent mode, none when the signature does not fit.
// Messages from checking the argument expressions themselves are reported in
// either mode.
std::optional<std::vector<SLExpr>> slMatchArguments(std::string_view name, const std::vector<SLSourceExpr>& arguments,
                                                    const std::vector<SLType>& formals,
                                                    const SLVariableTable& variables, const SLFunctionTable& functions,
                                                    TargetCell& target, SLMatchMode mode);

}  // namespace mekalo
