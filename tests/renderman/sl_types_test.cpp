/*
 * Checks the SL type tables: keywords for types and storage classes, the mapping from numeric type
 * codes to types, and exact type equality. It also checks the predefined variables and built-in
 * function signatures returned by slBuildTables. Each test builds its own tables. The last test
 * shows that insert returns an extended copy and leaves the source table as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderman/sl_types.h"

using namespace mekalo;
using enum SLType;

namespace {

// Flattens overloads into "(formals) -> result; " pieces in stored order, so a single string
// comparison checks both the signatures and their order.
std::string signaturesText(const std::vector<SLSignature>& signatures) {
    std::string text;
    for (const SLSignature& s : signatures) {
        text += "(";
        for (std::size_t i = 0; i < s.formals.size(); ++i) {
            if (i > 0) text += ", ";
            text += slTypeName(s.formals[i]);
        }
        text += ") -> ";
        text += slTypeName(s.result);
        text += "; ";
    }
    return text;
}

}  // namespace

TEST(SlTypes, KeywordsOfEveryType) {
    const std::pair<SLType, const char*> rows[] = {
        {SLVoid, "void"},     {SLString, "string"}, {SLFloat, "float"}, {SLVector, "vector"}, {SLNormal, "normal"},
        {SLTriple, "triple"}, {SLPoint, "point"},   {SLColor, "color"}, {SLMatrix, "matrix"},
    };
    for (const auto& [type, keyword] : rows) EXPECT_STREQ(slTypeName(type), keyword);
    EXPECT_STREQ(slStorageName(SLStorage::SLUniform), "uniform");
    EXPECT_STREQ(slStorageName(SLStorage::SLVarying), "varying");
}

// Codes 0 to 5 select distinct types. Every other code, whether 6, negative or large, falls back
// to float.
TEST(SlTypes, TypeCodesMapUnknownCodesToFloat) {
    const std::pair<SLTypeCode, SLType> rows[] = {
        {0, SLString}, {1, SLFloat}, {2, SLPoint},  {3, SLNormal},   {4, SLColor},
        {5, SLMatrix}, {6, SLFloat}, {-1, SLFloat}, {1000, SLFloat},
    };
    for (const auto& [code, type] : rows) EXPECT_EQ(slTypeOfCode(code), type) << "code " << code;
}

// Types compare only by identity: triple does not match point, and vector and normal do not match
// each other in either direction.
TEST(SlTypes, EqualityHasNoWidening) {
    EXPECT_TRUE(slTypeEqual(SLVoid, SLVoid));
    EXPECT_TRUE(slTypeEqual(SLTriple, SLTriple));
    EXPECT_FALSE(slTypeEqual(SLVector, SLNormal));
    EXPECT_FALSE(slTypeEqual(SLNormal, SLVector));
    EXPECT_FALSE(slTypeEqual(SLTriple, SLPoint));
    EXPECT_FALSE(slTypeEqual(SLVoid, SLFloat));
}

TEST(SlTypes, PredefinedVariables) {
    const SlTables tables = slBuildTables();
    constexpr auto U = SLStorage::SLUniform;
    constexpr auto V = SLStorage::SLVarying;
    const struct {
        const char* name;
        SLType type;
        SLStorage storage;
    } rows[] = {
        {"P", SLPoint, V},      {"Ci", SLColor, V},    {"Oi", SLColor, V},    {"time", SLFloat, U},
        {"ncomps", SLFloat, U}, {"alpha", SLFloat, U}, {"u", SLFloat, V},     {"v", SLFloat, V},
        {"du", SLFloat, U},     {"dv", SLFloat, U},    {"width", SLFloat, U}, {"height", SLFloat, U},
        {"N", SLNormal, V},     {"I", SLVector, V},    {"Cs", SLColor, V},    {"Os", SLColor, V},
    };
    for (const auto& row : rows) {
        // find gives a pointer to the entry or nullptr. ASSERT_NE ends the test on a missing name
        // before it is dereferenced.
        const SLVariableInfo* info = tables.slPredefinedVariables.find(row.name);
        ASSERT_NE(info, nullptr) << row.name;
        EXPECT_EQ(info->type, row.type) << row.name;
        EXPECT_EQ(info->storage, row.storage) << row.name;
    }
    // Exact, case-sensitive names; prefixes and extensions are absent.
    for (const char* absent : {"p", "n", "C", "tim", "times", "Nf", "s", "t", ""})
        EXPECT_FALSE(tables.slPredefinedVariables.contains(absent)) << absent;
}

TEST(SlTypes, BuiltinFunctionsWithSignaturesInTrialOrder) {
    const SlTables tables = slBuildTables();
    // Overloads are kept in the order they are tried. For mix, the colour form comes before the
    // float form, and transform lists its two string forms before the matrix form.
    const std::pair<const char*, const char*> rows[] = {
        {"xcomp", "(triple) -> float; "},
        {"ycomp", "(triple) -> float; "},
        {"zcomp", "(triple) -> float; "},
        {"mix", "(color, color, float) -> color; (float, float, float) -> float; "},
        {"normalize", "(normal) -> vector; "},
        {"faceforward", "(vector, vector) -> vector; "},
        {"ambient", "() -> color; "},
        {"diffuse", "(vector) -> color; "},
        {"specular", "(vector, vector, float) -> color; "},
        {"transform", "(string, point) -> point; (string, string, point) -> point; (matrix, point) -> point; "},
        {"calculatenormal", "(point) -> point; "},
        {"comp", "(color, float) -> float; "},
    };
    for (const auto& [name, signatures] : rows) {
        const std::vector<SLSignature>* found = tables.slBuiltinFunctions.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(signaturesText(*found), signatures) << name;
    }
    // Texture lookups are a tree form of their own, not a function.
    for (const char* absent : {"texture", "Mix", "mi", "mixx", "normalise", "color", ""})
        EXPECT_FALSE(tables.slBuiltinFunctions.contains(absent)) << absent;
}

TEST(SlTypes, ExtendingACopyLeavesTheStartUpTablesUnchanged) {
    const SlTables tables = slBuildTables();
    // insert returns a new table, so the built-in entries such as "P" remain next to the new one.
    // The value here means float with no storage class.
    SLVariableTable variables = tables.slPredefinedVariables.insert("Kd", {SLFloat, std::nullopt});
    // A single overload, taking (float) and returning color.
    SLFunctionTable functions = tables.slBuiltinFunctions.insert("f", {{{SLFloat}, SLColor}});
    EXPECT_TRUE(variables.contains("Kd"));
    EXPECT_TRUE(variables.contains("P"));
    EXPECT_TRUE(functions.contains("f"));
    // The source tables lack the new names, so they are not changed by the copies.
    EXPECT_FALSE(tables.slPredefinedVariables.contains("Kd"));
    EXPECT_FALSE(tables.slBuiltinFunctions.contains("f"));
}
