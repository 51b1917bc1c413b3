/*
 * Type-checks a parsed shading-language program and builds its typed form, reporting each problem
 * as a zero-severity note to one target cell rather than stopping. slCheckProgram first gathers
 * function signatures from the built-in table and the program's own definitions. It then checks
 * each definition's parameters, locals and statements in turn, with declarations growing a
 * variable table whose insert returns a new table for later checks to read. Expressions go through
 * ExprChecker, which passes an expected type down so that tuples, texture lookups and cast
 * operands can take their type from context. Overloaded calls try each signature in silent mode,
 * where a refusal throws CheckFailed and slMatchArguments turns it into an empty optional.
 */
#include "renderman/sl_check.h"

#include <string>
#include <tuple>
#include <utility>

#include "errors/exceptions.h"
#include "errors/overloaded.h"

namespace mekalo {

using enum SLType;

namespace {

// Checker messages are notes about the generated shader, never failures.
constexpr Severity kCheckSeverity = 0.0;

// Every checker message goes through here, so each one carries the zero severity and the single
// target the caller passed in.
void report(TargetCell& target, const std::string& message) {
    reportMessageWith(ReportSettings{kCheckSeverity, &target}, message);
}

// ---------------------------------------------------------------------------
// Message texts.

std::string duplicateFunctionMessage(std::string_view name) {
    return "Duplicate definition of function " + std::string(name) + "\n";
}

const char* const kOneShaderMessage = "Only one shader can be defined at a time!\n";
const char* const kNoShaderMessage = "No shader defined!\n";

std::string initializerTypeMessage(std::string_view name) {
    return "Expression initializing variable " + std::string(name) + " is not of expected type!\n";
}

std::string duplicateVariableMessage(std::string_view name) {
    return "Duplicate variable name: " + std::string(name) + "\n";
}

const char* const kReturnInShaderMessage = "Return statements are only allowed in function definitions\n";
const char* const kReturnTypeMessage =
    "The type of the return statement is not of the same type as the result defined for the function!\n";

// The message names the value type first and the variable type second, the reverse of
// assignmentAccepted's argument order.
std::string assignmentMessage(SLType value, SLType variable) {
    return std::string("Assignment only allowed for types ") +
           "matrix, color, point, vector, normal, float and string!\n" + "Attempting to assign (using operator " + "=" +
           " ) a value of type " + slTypeName(value) + " to an lvalue of type " + slTypeName(variable) + "\n";
}

std::string undefinedVariableMessage(std::string_view name) {
    return "Undefined variable: " + std::string(name) + "\n";
}

std::string undefinedFunctionMessage(std::string_view name) {
    return "Undefined function: " + std::string(name) + "\n";
}

std::string missingSignaturesMessage(std::string_view name) {
    return "Internal error: Missing function " + std::string(name) + " in symbol table!" + "\n";
}

// Each signature's formal types are listed in parentheses and joined by a line break and "or types
// ", so two signatures read "(T1)\nor types (T2, T3)", with each T taken from slTypeName.
std::string unresolvedOverloadingMessage(std::string_view name, const std::vector<SLSignature>& signatures) {
    std::string list;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        if (i > 0) list += "\nor types ";
        list += "(";
        const std::vector<SLType>& formals = signatures[i].formals;
        for (std::size_t k = 0; k < formals.size(); ++k) {
            if (k > 0) list += ", ";
            list += slTypeName(formals[k]);
        }
        list += ")";
    }
    return "Unresolved overloading for function " + std::string(name) + "\nArguments for function must have types:\n" +
           list + "\n";
}

std::string argumentCountMessage(std::string_view name) {
    return "Length of argumentlist in call to function " + std::string(name) +
           " does not agree with function definition!" + "\n";
}

std::string argumentTypeMessage(std::string_view name, SLType formal, SLType actual) {
    return "Invalid argument type in call to function " + std::string(name) +
           "!\nFunction specifies formal parameter type " + slTypeName(formal) + " while the actual argument type is " +
           slTypeName(actual) + "\n";
}

// `ending` comes from refusedOperatorEnding, so "^" on two points reads "Operator ^ not allowed
// for points!".
std::string refusedOperatorMessage(std::string_view op, const char* ending) {
    return "Operator " + std::string(op) + ending + "\n";
}

std::string incompatibleOperandsMessage(std::string_view op) {
    return "Incompatiple types of operands for operator: " + std::string(op) + "\n";
}

const char* const kTupleLengthMessage = "Tuples must have either 1, 3 or 16 elements!\n";
const char* const kTripleCastMessage = "Cannot typecast to a triple type!\n";
const char* const kMatrixCastMessage = "Type cannot match type-constraint!\n";
const char* const kPlainCastMessage = "Type does not match type-constraint!\n";

// ---------------------------------------------------------------------------
// Type rules.

// Whether an argument of type `actual` may stand for a formal of type `formal`.
bool argumentAccepted(SLType formal, SLType actual) {
    // Vector formals also take normals, and triple formals take vectors, normals and points but
    // not colors. Void takes nothing. Every other formal, float included, wants exactly its own
    // type, so a float never stands in for a color argument.
    switch (formal) {
        case SLVector: return actual == SLVector || actual == SLNormal;
        case SLTriple: return actual == SLVector || actual == SLNormal || actual == SLPoint;
        case SLVoid: return false;
        default: return actual == formal;
    }
}

// Whether a value of type `value` may be assigned to a variable of type `variable`.
bool assignmentAccepted(SLType variable, SLType value) {
    // Float is accepted by vector, normal, point and color variables, so assigning 1 to a color
    // passes. Otherwise each type takes itself, except that a normal also takes a vector while a
    // vector does not take a normal. Void, which unknown targets get, and triple accept nothing.
    switch (variable) {
        case SLFloat: return value == SLFloat;
        case SLString: return value == SLString;
        case SLVector: return value == SLFloat || value == SLVector;
        case SLNormal: return value == SLFloat || value == SLVector || value == SLNormal;
        case SLPoint: return value == SLFloat || value == SLPoint;
        case SLColor: return value == SLFloat || value == SLColor;
        case SLMatrix: return value == SLMatrix;
        case SLVoid:
        case SLTriple: return false;
    }
    return false;
}

// The message ending for an operator refused on two operands of type t, or
// null when t allows it.
const char* refusedOperatorEnding(SLType t, std::string_view op) {
    // Strings refuse every operator; float, point and color refuse only "^" and "."; matrices also
    // refuse "+" and "-" but allow "*". Vector, normal, triple and void allow every operator.
    const bool hatOrDot = op == "^" || op == ".";
    switch (t) {
        case SLString: return " not allowed for strings!";
        case SLFloat: return hatOrDot ? " not allowed for floats!" : nullptr;
        case SLPoint: return hatOrDot ? " not allowed for points!" : nullptr;
        case SLColor: return hatOrDot ? " not allowed for colors!" : nullptr;
        case SLMatrix: return hatOrDot || op == "+" || op == "-" ? " not allowed for matrices!" : nullptr;
        default: return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Expressions.

struct ExprChecker {
    // Nested expressions are checked through slCheckExpr, which builds a fresh checker on the same
    // tables and target, so the checker holds no state beyond these references.
    const SLVariableTable& variables;
    const SLFunctionTable& functions;
    TargetCell& target;

    SLTypedExpr check(const SLSourceExpr& e, SLType expected) {
        return slCheckExpr(e, expected, variables, functions, target);
    }

    std::vector<SLExpr> checkAll(const std::vector<SLSourceExpr>& es, SLType expected) {
        std::vector<SLExpr> typed;
        typed.reserve(es.size());
        // Every element gets the same expected type, and only the typed expressions are kept; the
        // element types are dropped without further checking.
        for (const SLSourceExpr& e : es) typed.push_back(check(e, expected).expr);
        return typed;
    }

    SLTypedExpr varRef(const std::string& name) {
        // An unknown name is reported but still yields an identifier typed float, so checking of
        // the enclosing expression goes on.
        if (const SLVariableInfo* info = variables.find(name)) return {info->type, SLExpr::Identifier{name}};
        report(target, undefinedVariableMessage(name));
        return {SLFloat, SLExpr::Identifier{name}};
    }

    SLTypedExpr funCall(const SLSourceExpr::FunCall& c) {
        // Every failed call is typed float with an empty argument list, so the enclosing
        // expression still gets a type.
        auto unresolved = [&] { return SLTypedExpr{SLFloat, SLExpr::Call{c.name, {}}}; };
        const std::vector<SLSignature>* signatures = functions.find(c.name);
        if (!signatures) {
            report(target, undefinedFunctionMessage(c.name));
            return unresolved();
        }
        // A name that is present but has no signatures is reported as an internal error, which is
        // kept apart from an unknown name.
        if (signatures->empty()) {
            report(target, missingSignaturesMessage(c.name));
            return unresolved();
        }
        // With one signature, mismatches are reported in place and the call keeps its declared
        // result type whatever its arguments are. Reporting mode never throws, so the optional
        // always holds a value here.
        if (signatures->size() == 1) {
            const SLSignature& s = signatures->front();
            std::optional<std::vector<SLExpr>> typed = slMatchArguments(c.name, c.arguments, s.formals, variables,
                                                                        functions, target, SLMatchMode::Reporting);
            return {s.result, SLExpr::Call{c.name, std::move(*typed)}};
        }
        // Overloaded: the first signature that fits wins; the expected type
        // plays no part in the choice.
        for (const SLSignature& s : *signatures) {
            // Each attempt runs silently, so a failing signature adds no mismatch message and the
            // next one is tried. For example, with signatures (float) and (point), a point
            // argument fails the first and matches the second.
            std::optional<std::vector<SLExpr>> typed = slMatchArguments(c.name, c.arguments, s.formals, variables,
                                                                        functions, target, SLMatchMode::Silent);
            if (typed) return {s.result, SLExpr::Call{c.name, std::move(*typed)}};
        }
        report(target, unresolvedOverloadingMessage(c.name, *signatures));
        return unresolved();
    }

    SLTypedExpr binOp(const SLSourceExpr::BinOp& b, SLType expected) {
        // The left operand sees the outer expected type and the right operand sees the left one's
        // type, so a tuple on the right takes its type from the left operand.
        SLTypedExpr left = check(b.left, expected);
        SLTypedExpr right = check(b.right, left.type);
        SLType type;
        if (slTypeEqual(left.type, right.type)) {
            type = left.type;
            if (const char* ending = refusedOperatorEnding(type, b.op))
                report(target, refusedOperatorMessage(b.op, ending));
        } else if (left.type == SLFloat || right.type == SLFloat) {
            // A float scales the other operand, which gives the type.
            SLType other = left.type == SLFloat ? right.type : left.type;
            // Float times color gives color, and point minus float gives point. A float paired
            // with a matrix, string or other type is reported and typed float.
            if (other == SLVector || other == SLNormal || other == SLPoint || other == SLColor) {
                type = other;
            } else {
                report(target, incompatibleOperandsMessage(b.op));
                type = SLFloat;
            }
        } else {
            // Two unequal types with no float among them are reported, and the result keeps the
            // left operand's type.
            report(target, incompatibleOperandsMessage(b.op));
            type = left.type;
        }
        return {type, SLExpr::BinaryOp{std::move(left.expr), b.op, std::move(right.expr)}};
    }

    SLTypedExpr tuple(const SLSourceExpr::Tuple& t, SLType expected) {
        // One element is simply that element checked under the outer expectation. Three make a
        // triple typed as expected only for vector, normal or point, so (1,0,0) expected as color
        // is typed triple. Sixteen make a matrix of float elements, and any other count is
        // reported and gives an empty triple.
        switch (t.elements.size()) {
            case 1: return check(t.elements.front(), expected);
            case 3: {
                SLType type = expected == SLVector || expected == SLNormal || expected == SLPoint ? expected : SLTriple;
                return {type, SLExpr::TripleTuple{checkAll(t.elements, expected)}};
            }
            case 16: return {SLMatrix, SLExpr::MatrixTuple{checkAll(t.elements, SLFloat)}};
            default: report(target, kTupleLengthMessage); return {SLTriple, SLExpr::TripleTuple{{}}};
        }
    }

    SLTypedExpr cast(const SLSourceExpr::Cast& c) {
        // The operand is checked against the target type, and the result always takes that type,
        // even when a mismatch was reported.
        const SLType to = slTypeOfCode(c.type);
        SLTypedExpr operand = check(c.value, to);
        const SLType from = operand.type;
        switch (c.type) {
            // Codes 2 to 4 accept a float, vector, normal, triple, point or color operand. Code 5
            // also accepts a float besides its own type. Every other code needs the operand's type
            // to equal the target.
            case 2:
            case 3:
            case 4:
                if (!(from == SLVector || from == SLNormal || from == SLTriple || from == SLFloat || from == SLPoint ||
                      from == SLColor))
                    report(target, kTripleCastMessage);
                break;
            case 5:
                if (from != SLFloat && !slTypeEqual(to, from)) report(target, kMatrixCastMessage);
                break;
            default:
                if (!slTypeEqual(to, from)) report(target, kPlainCastMessage);
                break;
        }
        return {to, SLExpr::Typecast{to, std::move(operand.expr)}};
    }

    SLTypedExpr dispatch(const SLSourceExpr& e, SLType expected) {
        return std::visit(
            Overloaded{
                [&](const SLSourceExpr::VarRef& v) { return varRef(v.name); },
                [&](const SLSourceExpr::StringConst& s) {
                    return SLTypedExpr{SLString, SLExpr::StringLiteral{s.text}};
                },
                [&](const SLSourceExpr::FloatConst& f) {
                    return SLTypedExpr{SLFloat, SLExpr::FloatLiteral{f.value}};
                },
                [&](const SLSourceExpr::MinusI&) {
                    SLTypedExpr i = check(SLSourceExpr::VarRef{"I"}, expected);
                    return SLTypedExpr{i.type, SLExpr::Negate{std::move(i.expr)}};
                },
                [&](const SLSourceExpr::TextureCall& t) {
                    // A texture lookup has no type of its own: it takes whatever type the context
                    // expects, and its arguments are all checked as floats.
                    return SLTypedExpr{expected, SLExpr::TextureLookup{expected, checkAll(t.arguments, SLFloat)}};
                },
                [&](const SLSourceExpr::FunCall& c) { return funCall(c); },
                [&](const SLSourceExpr::BinOp& b) { return binOp(b, expected); },
                [&](const SLSourceExpr::Tuple& t) { return tuple(t, expected); },
                [&](const SLSourceExpr::Cast& c) { return cast(c); },
            },
            e.node());
    }
};

// One walk of the arguments against one signature. In silent mode a refusal
// raises CheckFailed, which slMatchArguments turns into "no match" before it
// leaves the checker.
std::vector<SLExpr> matchArguments(std::string_view name, const std::vector<SLSourceExpr>& arguments,
                                   const std::vector<SLType>& formals, ExprChecker& checker, SLMatchMode mode) {
    // Arguments and formals are walked together until both run out. For example, two arguments
    // against one formal pass index 0 and fail the count at index 1.
    const bool silent = mode == SLMatchMode::Silent;
    std::vector<SLExpr> typed;
    std::size_t i = 0;
    for (;; ++i) {
        const bool argumentsLeft = i < arguments.size();
        const bool formalsLeft = i < formals.size();
        if (!argumentsLeft && !formalsLeft) break;
        // In reporting mode, a count mismatch is reported once and the walk stops, returning the
        // arguments typed so far. A type mismatch is reported, but the argument is kept and the
        // walk goes on.
        if (argumentsLeft != formalsLeft) {
            if (silent) throw CheckFailed();
            report(checker.target, argumentCountMessage(name));
            break;
        }
        SLTypedExpr actual = checker.check(arguments[i], formals[i]);
        if (!argumentAccepted(formals[i], actual.type)) {
            if (silent) throw CheckFailed();
            report(checker.target, argumentTypeMessage(name, formals[i], actual.type));
        }
        typed.push_back(std::move(actual.expr));
    }
    return typed;
}

}  // namespace

SLTypedExpr slCheckExpr(const SLSourceExpr& e, SLType expected, const SLVariableTable& variables,
                        const SLFunctionTable& functions, TargetCell& target) {
    // Each call builds its own checker, so the two tables and the target are all the state an
    // expression check needs.
    ExprChecker checker{variables, functions, target};
    return checker.dispatch(e, expected);
}

std::optional<std::vector<SLExpr>> slMatchArguments(std::string_view name, const std::vector<SLSourceExpr>& arguments,
                                                    const std::vector<SLType>& formals,
                                                    const SLVariableTable& variables, const SLFunctionTable& functions,
                                                    TargetCell& target, SLMatchMode mode) {
    ExprChecker checker{variables, functions, target};
    // The silent walk's CheckFailed becomes nullopt here, so the exception goes no further. In
    // reporting mode the result always holds a value.
    try {
        return matchArguments(name, arguments, formals, checker, mode);
    } catch (const CheckFailed&) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------
// Declarations, statements and programs.

std::vector<SLType> slFormalTypes(const std::vector<SLSourceDeclaration>& declarations) {
    // A declaration listing three names contributes its type three times, so the formals line up
    // one per parameter name.
    std::vector<SLType> formals;
    for (const SLSourceDeclaration& d : declarations)
        for (std::size_t k = 0; k < d.names.size(); ++k) formals.push_back(slTypeOfCode(d.type));
    return formals;
}

SLCheckedDeclarations slCheckDeclarations(const std::vector<SLSourceDeclaration>& declarations,
                                          const SLVariableTable& variables, const SLFunctionTable& functions,
                                          TargetCell& target) {
    // The result starts from the caller's table and grows by one insert per new name, so the
    // caller can check later code against every name declared here.
    SLCheckedDeclarations result{variables, {}};
    for (const SLSourceDeclaration& d : declarations) {
        const SLType type = slTypeOfCode(d.type);
        const std::optional<SLStorage> storage = d.varying ? std::optional<SLStorage>(SLStorage::SLVarying)
                                                           : std::nullopt;
        SLDeclaration typed{type, storage, {}};
        for (const SLSourceName& n : d.names) {
            std::optional<SLSourceExpr> source;
            // A zero default wins over a string default. Either one is turned into a constant and
            // checked against the declared type, like any other source expression.
            if (n.zeroDefault) {
                source = slFloatConst(0.0);
            } else if (n.stringDefault) {
                source = slStringConst(*n.stringDefault);
            }
            std::optional<SLExpr> initializer;
            if (source) {
                SLTypedExpr init = slCheckExpr(*source, type, result.variables, functions, target);
                if (!slTypeEqual(init.type, type)) report(target, initializerTypeMessage(n.name));
                initializer = std::move(init.expr);
            }
            // A repeated name is reported and keeps its first table entry, but it still appears in
            // the typed declaration with its own initializer.
            if (result.variables.contains(n.name)) {
                report(target, duplicateVariableMessage(n.name));
            } else {
                result.variables = result.variables.insert(n.name, SLVariableInfo{type, storage});
            }
            typed.names.push_back(SLDeclaredName{n.name, std::move(initializer)});
        }
        result.declarations.push_back(std::move(typed));
    }
    return result;
}

std::vector<SLStatement> slCheckStatements(const std::vector<SLSourceStatement>& statements,
                                           std::optional<SLType> result, const SLVariableTable& variables,
                                           const SLFunctionTable& functions, TargetCell& target) {
    std::vector<SLStatement> typed;
    typed.reserve(statements.size());
    for (const SLSourceStatement& s : statements) {
        std::visit(Overloaded{
                       [&](const SLSourceStatement::Return& r) {
                           // A return outside a function, where the result is empty as for a
                           // shader, is reported and its value is checked against void.
                           SLType resultType = SLVoid;
                           if (result) {
                               resultType = *result;
                           } else {
                               report(target, kReturnInShaderMessage);
                           }
                           SLTypedExpr value = slCheckExpr(r.value, resultType, variables, functions, target);
                           if (!slTypeEqual(value.type, resultType)) report(target, kReturnTypeMessage);
                           typed.push_back(SLStatement::Return{std::move(value.expr)});
                       },
                       [&](const SLSourceStatement::Assign& a) {
                           // An undeclared target is not reported by itself: it
                           // has type void, which no value can be assigned to.
                           const SLVariableInfo* info = variables.find(a.variable);
                           const SLType variableType = info ? info->type : SLVoid;
                           // The value is checked under the variable's type, so a 3-tuple assigned
                           // to a point is typed point. Statements never add to the table, so
                           // every statement sees the same variables.
                           SLTypedExpr value = slCheckExpr(a.value, variableType, variables, functions, target);
                           if (!assignmentAccepted(variableType, value.type))
                               report(target, assignmentMessage(value.type, variableType));
                           typed.push_back(SLStatement::Assign{a.variable, std::move(value.expr)});
                       },
                   },
                   s.node());
    }
    return typed;
}

SLProgram slCheckProgram(const SLSourceProgram& program, const SlTables& tables, TargetCell& target) {
    // First pass, from the last definition to the first: of two functions of
    // one name the later is entered, of two shaders the later is accepted.
    SLFunctionTable functions = tables.slBuiltinFunctions;
    bool shaderSeen = false;
    for (auto it = program.rbegin(); it != program.rend(); ++it) {
        std::visit(Overloaded{
                       [&](const SLSourceDefinition::FunctionDef& f) {
                           // The table starts from the built-ins, so a function named like a
                           // built-in, or like a later definition already entered, is reported and
                           // skipped. Each entered definition has exactly one signature, so
                           // program functions never overload.
                           if (functions.contains(f.name)) {
                               report(target, duplicateFunctionMessage(f.name));
                               return;
                           }
                           SLSignature signature{slFormalTypes(f.parameters), slTypeOfCode(f.result)};
                           functions = functions.insert(f.name, std::vector<SLSignature>{std::move(signature)});
                       },
                       [&](const SLSourceDefinition::ShaderDef&) {
                           // Walking from the end, the first shader seen is the program's last;
                           // every earlier shader is reported.
                           if (shaderSeen) {
                               report(target, kOneShaderMessage);
                           } else {
                               shaderSeen = true;
                           }
                       },
                   },
                   it->node());
    }
    // Without any shader the report is made and the program comes back empty, with no definition
    // checked.
    if (!shaderSeen) {
        report(target, kNoShaderMessage);
        return {};
    }

    // Second pass, in order; every definition is checked and kept, the ones
    // reported above included.
    SLProgram typed;
    typed.reserve(program.size());
    // Shaders and functions share this body. Parameters are checked against the predefined
    // variables alone, locals against those plus the parameters, and statements against all of
    // them. The complete function table lets a definition call one defined after it.
    auto checkBody = [&](const auto& def, std::optional<SLType> result) {
        SLCheckedDeclarations parameters = slCheckDeclarations(def.parameters, tables.slPredefinedVariables, functions,
                                                               target);
        SLCheckedDeclarations locals = slCheckDeclarations(def.locals, parameters.variables, functions, target);
        std::vector<SLStatement> statements = slCheckStatements(def.statements, result, locals.variables, functions,
                                                                target);
        return std::tuple(std::move(parameters.declarations), std::move(locals.declarations), std::move(statements));
    };
    for (const SLSourceDefinition& d : program) {
        std::visit(Overloaded{
                       [&](const SLSourceDefinition::ShaderDef& s) {
                           // Shaders pass no result type, which is what makes any return statement
                           // inside them reported.
                           auto [parameters, locals, statements] = checkBody(s, std::nullopt);
                           typed.push_back(SLDefinition::ShaderDef{s.name, std::move(parameters), std::move(locals),
                                                                   std::move(statements)});
                       },
                       [&](const SLSourceDefinition::FunctionDef& f) {
                           // A function's result type both types the definition and is the type
                           // each of its return values is checked against.
                           const SLType result = slTypeOfCode(f.result);
                           auto [parameters, locals, statements] = checkBody(f, result);
                           typed.push_back(SLDefinition::FunctionDef{result, f.name, std::move(parameters),
                                                                     std::move(locals), std::move(statements)});
                       },
                   },
                   d.node());
    }
    // Definitions come back in source order, one typed definition per source definition.
    return typed;
}

}  // namespace mekalo
