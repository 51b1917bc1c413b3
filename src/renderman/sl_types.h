#pragma once
// Shading-language types and the two symbol tables every shader check starts
// from: the predefined variables and the built-in functions.
//
// The tables are built once at start-up (slBuildTables) and never changed; a
// check extends its own copies, which leaves the start-up tables untouched
// because TernaryStringMap is immutable.

#include <optional>
#include <string>
#include <vector>

#include "values/string_map.h"

namespace mekalo {

enum class SLType { SLVoid, SLString, SLFloat, SLVector, SLNormal, SLTriple, SLPoint, SLColor, SLMatrix };

// How the generator's source trees name a type: 0 string, 1 float, 2 point,
// 3 normal, 4 colour, 5 matrix; any other value means float.
using SLTypeCode = int;
inline constexpr SLTypeCode kSLStringCode = 0;
inline constexpr SLTypeCode kSLFloatCode = 1;
inline constexpr SLTypeCode kSLPointCode = 2;
inline constexpr SLTypeCode kSLNormalCode = 3;
inline constexpr SLTypeCode kSLColorCode = 4;
inline constexpr SLTypeCode kSLMatrixCode = 5;

enum class SLStorage { SLUniform, SLVarying };

// The type keyword: "void", "string", "float", "vector", "normal", "triple",
// "point", "color", "matrix".
const char* slTypeName(SLType t);

// "uniform" or "varying".
const char* slStorageName(SLStorage s);

SLType slTypeOfCode(SLTypeCode code);

// Same case; there is no widening here (vector and normal differ).
bool slTypeEqual(SLType a, SLType b);

struct SLVariableInfo {
    SLType type;
    std::optional<SLStorage> storage;  // none when no storage class was declared
};

struct SLSignature {
    std::vector<SLType> formals;  // in parameter order
    SLType result;
};

using SLVariableTable = TernaryStringMap<SLVariableInfo>;

// A name's signatures in the order they are tried; the first match wins.
using SLFunctionTable = TernaryStringMap<std::vector<SLSignature>>;

// The start-up tables, built once and handed to every shader check.
struct SlTables {
    SLVariableTable slPredefinedVariables;
    SLFunctionTable slBuiltinFunctions;
};

SlTables slBuildTables();

}  // namespace mekalo
