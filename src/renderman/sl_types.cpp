/*
 * Maps the type and storage enums to their shading-language keywords, turns the generator's
 * integer type codes into types, and fills the two start-up tables. slBuildTables builds the
 * predefined-variable table and the built-in function table from fixed lists, one insertion per
 * entry.
 */
#include "renderman/sl_types.h"

namespace mekalo {

using enum SLType;

const char* slTypeName(SLType t) {
    switch (t) {
        case SLVoid: return "void";
        case SLString: return "string";
        case SLFloat: return "float";
        case SLVector: return "vector";
        case SLNormal: return "normal";
        case SLTriple: return "triple";
        case SLPoint: return "point";
        case SLColor: return "color";
        case SLMatrix: return "matrix";
    }
    return "void";  // not reached: every case is listed above
}

const char* slStorageName(SLStorage s) { return s == SLStorage::SLUniform ? "uniform" : "varying"; }

// Code 1 falls into the default together with every unlisted value, so 1, 6 and -1 all give float;
// vector and triple never come from a code.
SLType slTypeOfCode(SLTypeCode code) {
    switch (code) {
        case 0: return SLString;
        case 2: return SLPoint;
        case 3: return SLNormal;
        case 4: return SLColor;
        case 5: return SLMatrix;
        default: return SLFloat;
    }
}

bool slTypeEqual(SLType a, SLType b) { return a == b; }

namespace {

SLVariableTable makePredefinedVariables() {
    constexpr auto U = SLStorage::SLUniform;
    constexpr auto V = SLStorage::SLVarying;
    struct Entry {
        const char* name;
        SLType type;
        SLStorage storage;
    };
    // "du" and "dv" are uniform on purpose.
    const Entry entries[] = {
        {"P", SLPoint, V},      {"Ci", SLColor, V},    {"Oi", SLColor, V},    {"time", SLFloat, U},
        {"ncomps", SLFloat, U}, {"alpha", SLFloat, U}, {"u", SLFloat, V},     {"v", SLFloat, V},
        {"du", SLFloat, U},     {"dv", SLFloat, U},    {"width", SLFloat, U}, {"height", SLFloat, U},
        {"N", SLNormal, V},     {"I", SLVector, V},    {"Cs", SLColor, V},    {"Os", SLColor, V},
    };
    SLVariableTable table;
    // insert gives a new map and leaves table unchanged, hence the reassignment; without it the
    // table would stay empty.
    for (const Entry& e : entries) table = table.insert(e.name, SLVariableInfo{e.type, e.storage});
    return table;
}

SLFunctionTable makeBuiltinFunctions() {
    struct Entry {
        const char* name;
        std::vector<SLSignature> signatures;
    };
    // A name's signatures are tried in the listed order: mix with two colours and a float comes
    // before the all-float form, and transform tries string and point, then two strings and point,
    // then matrix and point. ambient takes no arguments.
    const Entry entries[] = {
        {"xcomp", {{{SLTriple}, SLFloat}}},
        {"ycomp", {{{SLTriple}, SLFloat}}},
        {"zcomp", {{{SLTriple}, SLFloat}}},
        {"mix", {{{SLColor, SLColor, SLFloat}, SLColor}, {{SLFloat, SLFloat, SLFloat}, SLFloat}}},
        {"normalize", {{{SLNormal}, SLVector}}},
        {"faceforward", {{{SLVector, SLVector}, SLVector}}},
        {"ambient", {{{}, SLColor}}},
        {"diffuse", {{{SLVector}, SLColor}}},
        {"specular", {{{SLVector, SLVector, SLFloat}, SLColor}}},
        {"transform",
         {{{SLString, SLPoint}, SLPoint}, {{SLString, SLString, SLPoint}, SLPoint}, {{SLMatrix, SLPoint}, SLPoint}}},
        {"calculatenormal", {{{SLPoint}, SLPoint}}},
        {"comp", {{{SLColor, SLFloat}, SLFloat}}},
    };
    SLFunctionTable table;
    for (const Entry& e : entries) table = table.insert(e.name, e.signatures);
    return table;
}

}  // namespace

SlTables slBuildTables() {
    SlTables tables;
    tables.slPredefinedVariables = makePredefinedVariables();
    tables.slBuiltinFunctions = makeBuiltinFunctions();
    return tables;
}

}  // namespace mekalo
