/*
 * Builds MeklValue records shaped like the scenes the RIB exporter reads, runs the exporter into a
 * temporary folder, and parses the written text back into statements for structural checks. The
 * builders nest: vertex and face records go into the mesh of scene, texture records go into a
 * surface, and surface and image records fill the top-level lists. Harness wires the report cells
 * to string outputs and registers the predefined tokens in its constructor, so context() and
 * exportScene only work on a built Harness. checkRib is readRib followed by checkRibStatements.
 * readRib reports malformed text through ADD_FAILURE and keeps going, so the checks run on
 * whatever it could parse.
 */
#pragma once
// Helpers of the RIB export tests: small scene builders, the export's owner
// objects over string sinks, and a RIB reader that checks what a renderer
// would insist on (closed quotes and brackets, known statements, meshes
// whose indices and per-vertex lists fit their points).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "errors/report.h"
#include "errors/text_output.h"
#include "renderman/rib_output.h"
#include "renderman/rib_scene.h"
#include "renderman/rib_tokens.h"
#include "renderman/sl_types.h"
#include "support/test_support.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::test::rib {

// ---------------------------------------------------------------------------
// Scene builders.

inline MeklValue real(double x) { return MeklValue::REAL(x); }

// Gives one entry of a vertex's "sts" array: a record with "s" and "t" fields.
inline MeklValue st(double s, double t) { return MeklValue::RECORD({{"s", real(s)}, {"t", real(t)}}); }

// A vertex at (x, y, z), with an "sts" array when `sts` is given.
inline MeklValue vertex(double x, double y, double z) {
    // This overload adds no "sts" field at all, which is not the same as an empty "sts" array.
    return MeklValue::RECORD({{"point", MeklValue::RECORD({{"x", real(x)}, {"y", real(y)}, {"z", real(z)}})}});
}
inline MeklValue vertex(double x, double y, double z, std::vector<std::pair<double, double>> sts) {
    std::vector<MeklValue> entries;
    // Adds one st record per pair, in the order given.
    for (auto [s, t] : sts) entries.push_back(st(s, t));
    return MeklValue::RECORD({{"point", MeklValue::RECORD({{"x", real(x)}, {"y", real(y)}, {"z", real(z)}})},
                              {"sts", MeklValue::ARRAY(MeklSeq(entries))}});
}

// Each corner gets an empty "sts" array. Corner vertex numbers are stored as INT with no check
// against any vertices list.
inline MeklValue face(std::int32_t surface, std::vector<std::int32_t> corners) {
    std::vector<MeklValue> cs;
    for (std::int32_t v : corners)
        cs.push_back(MeklValue::RECORD({{"vertex", MeklValue::INT(v)}, {"sts", MeklValue::ARRAY(MeklSeq{})}}));
    return MeklValue::RECORD({{"corners", MeklValue::LIST(MeklSeq(cs))}, {"surface", MeklValue::INT(surface)}});
}

inline MeklValue list(std::vector<MeklValue> items) { return MeklValue::LIST(MeklSeq(items)); }

// Vertices and faces go under "mesh", while surfaces and images sit at the top level of the
// record.
inline MeklValue scene(std::vector<MeklValue> vertices, std::vector<MeklValue> faces, std::vector<MeklValue> surfaces,
                       std::vector<MeklValue> images) {
    return MeklValue::RECORD(
        {{"mesh", MeklValue::RECORD({{"vertices", list(std::move(vertices))}, {"faces", list(std::move(faces))}})},
         {"surfaces", list(std::move(surfaces))},
         {"images", list(std::move(images))}});
}

inline MeklValue color(double r, double g, double b) { return MeklValue::COLOR(MeklRealArray{r, g, b}); }

inline MeklValue step(const char* name, double x, double y, double z) {
    // Gives a sum value tagged with the given name and carrying a POINT. rotation below carries a
    // REAL instead.
    return MeklValue::SUMVALUE(name, MeklValue::POINT({x, y, z}));
}
inline MeklValue rotation(const char* name, double radians) { return MeklValue::SUMVALUE(name, real(radians)); }

// A texture as the LightWave importers build one.
inline MeklValue texture(const char* channel, const char* projection, std::int32_t image,
                         std::vector<MeklValue> transforms = {}, std::int32_t stIndex = -1, double opacity = 1.0,
                         double value = 1.0) {
    // coordinateSystem is always "object". stIndex defaults to -1, and opacity and value default
    // to 1.0.
    return MeklValue::RECORD({{"transforms", list(std::move(transforms))},
                              {"coordinateSystem", MeklValue::STRING("object")},
                              {"textureChannel", MeklValue::STRING(channel)},
                              {"image", MeklValue::INT(image)},
                              {"opacity", real(opacity)},
                              {"projection", MeklValue::STRING(projection)},
                              {"stIndex", MeklValue::INT(stIndex)},
                              {"value", real(value)}});
}

inline MeklValue surface(const char* name, std::vector<MeklValue> textures = {}, double diffusion = 0.8,
                         double specularity = 0.2) {
    // Colour (0.8, 0.6, 0.4), zero luminosity and reflectivity, and white opacity are fixed. Only
    // the name, textures, diffusion and specularity vary.
    return MeklValue::RECORD({{"name", MeklValue::STRING(name)},
                              {"color", color(0.8, 0.6, 0.4)},
                              {"luminosity", real(0.0)},
                              {"diffusion", real(diffusion)},
                              {"specularity", real(specularity)},
                              {"reflectivity", real(0.0)},
                              {"opacity", color(1.0, 1.0, 1.0)},
                              {"textures", list(std::move(textures))}});
}

// An image whose neutral file name has the given fields.
inline MeklValue image(const char* path, bool absolute = false, const char* volume = nullptr) {
    std::vector<MeklField> name = {{"absolute", MeklValue::BOOL(absolute)}, {"path", MeklValue::STRING(path)}};
    // The "volume" field appears only for a non-null pointer. It is left out, not set to an empty
    // string.
    if (volume) name.push_back({"volume", MeklValue::STRING(volume)});
    return MeklValue::RECORD({{"fileName", MeklValue::RECORD(MeklFields(name))}});
}

// ---------------------------------------------------------------------------
// The export's owner objects. Warnings and checker messages collect in
// `messages`, route errors in `internal`, progress lines in `progressText`;
// failures raise Error, bugs Bug. Shader files go to the temporary folder.

const SlTables& sharedSlTables();

// Members are initialized in declaration order, so `unused` must come before `cells`, and `cells`
// before `access` and `routes`, which take it.
struct Harness {
    StringOutput messages, internal, progressText, unused;
    // The cells start out on `unused`. The constructor then points each target elsewhere.
    ReportCells cells{unused};
    FieldAccess access{cells};
    RibRoutes routes{cells.lineTarget};
    RibTokenSet tokens;
    ProgressRoute progress;
    TempDir dir;

    Harness() {
        cells.textTarget.set(target::ToStream{&messages});
        cells.lineTarget.set(target::ToStream{&internal});
        // Errors and bugs throw, so a failing export leaves exportScene by an exception rather
        // than returning text.
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
        progress.setRoute(&progressText);
        registerPredefinedRibTokens(tokens);
    }

    // The platform defaults to "Unix". Shader files go to the Harness's temporary folder.
    ExportRIB::RIBExportContext context(const std::string& platform = "Unix") {
        return ExportRIB::RIBExportContext{cells,    access,           routes,   tokens,
                                           progress, sharedSlTables(), platform, dir.path()};
    }

    std::string ribPath(const std::string& name = "scene.rib") const { return (dir / name).string(); }

    // Exports the scene and gives the RIB text.
    std::string exportScene(const MeklValue& s, const std::string& platform = "Unix",
                            const std::string& name = "scene.rib") {
        ExportRIB::RIBExportContext c = context(platform);
        // The export writes the file, and its bytes are read back from the same folder under the
        // same name.
        ExportRIB::exportRIB(s, ribPath(name), c);
        return readFileBytes(dir / name);
    }

    // For example, shader("wood") reads wood.sl from the temporary folder.
    std::string shader(const std::string& name) const { return readFileBytes(dir / (name + ".sl")); }
};

inline const SlTables& sharedSlTables() {
    // Built once, on the first call, and shared by every Harness. It is declared above so that
    // Harness::context can call it before this definition.
    static const SlTables tables = slBuildTables();
    return tables;
}

// ---------------------------------------------------------------------------
// Reading RIB text back.

struct RibArray {
    // Normally only one of the two lists is filled. readRib reports a mixed array but still keeps
    // both lists.
    std::vector<std::string> strings;
    std::vector<double> numbers;
};
using RibArgument = std::variant<std::string /* quoted, unescaped */, double, RibArray>;

struct RibStatement {
    std::string name;
    std::vector<RibArgument> arguments;
};

// Splits RIB text into statements; every malformed piece is a test failure
// naming the line. Strings may hold the escapes \\ \" \n \t \r \b \f \v \a and
// three octal digits.
inline std::vector<RibStatement> readRib(const std::string& text) {
    std::vector<RibStatement> statements;
    std::size_t i = 0;
    int line = 1;
    // Holds the open bracket's contents. Only one level is tracked.
    std::optional<RibArray> array;
    // Appends to the latest statement. An argument before any statement is reported and dropped.
    auto add = [&](RibArgument a) {
        if (statements.empty()) {
            ADD_FAILURE() << "line " << line << ": an argument before any statement";
            return;
        }
        statements.back().arguments.push_back(std::move(a));
    };
    // Each step dispatches on one character. A newline, a space, a bracket or a quote has its own
    // case, a letter starts a statement name, and anything else is read as a number token, so tabs
    // or carriage returns fail as numbers.
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ') {
            ++i;
        } else if (c == '[') {
            if (array) ADD_FAILURE() << "line " << line << ": nested [";
            // After a nested "[", the outer array's contents are replaced and lost.
            array = RibArray{};
            ++i;
        } else if (c == ']') {
            if (!array) {
                ADD_FAILURE() << "line " << line << ": ] without [";
            } else {
                if (!array->strings.empty() && !array->numbers.empty())
                    ADD_FAILURE() << "line " << line << ": an array of strings and numbers";
                // The finished array becomes one argument of the current statement.
                add(*array);
                array.reset();
            }
            ++i;
        } else if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // The newline is reported but kept in the string, and `line` is not advanced.
                if (d == '\n') ADD_FAILURE() << "line " << line << ": a raw line end inside a string";
                if (d != '\\') {
                    s += d;
                    continue;
                }
                // A backslash at the very end leaves `closed` false, so the string is reported as
                // unclosed.
                if (i >= text.size()) break;
                const char e = text[i++];
                static const std::map<char, char> simple = {{'\\', '\\'}, {'"', '"'},  {'n', '\n'},
                                                            {'t', '\t'},  {'r', '\r'}, {'b', '\b'},
                                                            {'f', '\f'},  {'v', '\v'}, {'a', '\a'}};
                if (auto it = simple.find(e); it != simple.end()) {
                    s += it->second;
                } else if (e >= '0' && e <= '7' && i + 1 < text.size() && text[i] >= '0' && text[i] <= '7' &&
                           text[i + 1] >= '0' && text[i + 1] <= '7') {
                    // For example, \101 gives 1*64 + 0*8 + 1 = 65.
                    s += static_cast<char>((e - '0') * 64 + (text[i] - '0') * 8 + (text[i + 1] - '0'));
                    i += 2;
                } else {
                    // The unknown escape character is dropped from the string.
                    ADD_FAILURE() << "line " << line << ": unknown escape \\" << e;
                }
            }
            if (!closed) ADD_FAILURE() << "line " << line << ": unclosed string";
            if (array) {
                array->strings.push_back(s);
            } else {
                add(s);
            }
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            // A name is a letter followed by letters or digits, so "Translate1" is one name and
            // "World-End" is not.
            std::size_t j = i;
            while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
            // The name is still pushed as a statement even though it is reported.
            if (array) ADD_FAILURE() << "line " << line << ": a statement name inside [ ]";
            statements.push_back(RibStatement{text.substr(i, j - i), {}});
            i = j;
        } else {
            std::size_t j = i;
            while (j < text.size() && text[j] != ' ' && text[j] != '\n' && text[j] != ']' && text[j] != '[') ++j;
            const std::string token = text.substr(i, j - i);
            char* end = nullptr;
            const double x = std::strtod(token.c_str(), &end);
            // strtod must consume the whole token, and its first character (after one optional
            // minus) must be a digit. So ".5", "-.5", "+1" and "inf" are rejected even though
            // strtod accepts them.
            if (token.empty() || end != token.c_str() + token.size() ||
                !std::isdigit(static_cast<unsigned char>(token[token[0] == '-' ? 1 : 0])))
                ADD_FAILURE() << "line " << line << ": not a number: " << token;
            if (array) {
                array->numbers.push_back(x);
            } else {
                add(x);
            }
            i = j;
        }
    }
    if (array) ADD_FAILURE() << "unclosed [ at the end";
    // The last statement must be followed by a line end.
    if (!text.empty() && text.back() != '\n') ADD_FAILURE() << "the text does not end with a line end";
    return statements;
}

// Checks the statements as a renderer would read them: only the statements
// this writer uses, each with arguments of the right kinds; every parameter
// name declared (or predefined) before it is used; textures made before the
// frame; and in every mesh, faces, and loops, corner counts, indices and
// per-vertex lists that fit its points, which are exactly those its indices
// name.
inline void checkRibStatements(const std::vector<RibStatement>& statements) {
    // Names a renderer predefines start out declared. Declare adds more in statement order, so a
    // parameter used before its Declare is reported.
    std::set<std::string> declared = {"P", "to", "intensity", "lightcolor", "fov"};
    // Set by FrameBegin and never cleared by FrameEnd, so any MakeTexture after the first frame
    // starts is reported.
    bool inFrame = false;
    auto isString = [](const RibArgument& a) { return std::holds_alternative<std::string>(a); };
    auto isNumber = [](const RibArgument& a) { return std::holds_alternative<double>(a); };
    auto isArray = [](const RibArgument& a) { return std::holds_alternative<RibArray>(a); };
    // name-value pairs from position `from` on.
    auto checkParameters = [&](const RibStatement& s, std::size_t from) {
        // An odd count is reported, and the loop then checks only the complete pairs.
        if ((s.arguments.size() - from) % 2 != 0) ADD_FAILURE() << s.name << ": an odd parameter list";
        for (std::size_t k = from; k + 1 < s.arguments.size(); k += 2) {
            // A value must be a bracketed array even when it holds a single number.
            if (!isString(s.arguments[k]) || !isArray(s.arguments[k + 1])) {
                ADD_FAILURE() << s.name << ": parameter " << k << " is not a name and an array";
                continue;
            }
            const std::string& name = std::get<std::string>(s.arguments[k]);
            if (!declared.contains(name)) ADD_FAILURE() << s.name << ": undeclared parameter " << name;
        }
    };
    auto numbersOf = [](const RibArgument& a) { return std::get<RibArray>(a).numbers; };
    for (const RibStatement& s : statements) {
        const auto& a = s.arguments;
        // Only the leading positions are checked, and extra arguments pass. For example, kinds({0,
        // 1}) accepts LightSource "pointlight" 1 "intensity" [1], and checkParameters handles the
        // rest.
        auto kinds = [&](std::initializer_list<int> expected) {  // 0 string, 1 number
            if (a.size() < expected.size()) {
                ADD_FAILURE() << s.name << ": too few arguments";
                return;
            }
            std::size_t k = 0;
            for (int e : expected) {
                if ((e == 0 && !isString(a[k])) || (e == 1 && !isNumber(a[k])))
                    ADD_FAILURE() << s.name << ": argument " << k << " of the wrong kind";
                ++k;
            }
        };
        if (s.name == "version") {
            kinds({1});
        } else if (s.name == "LightSource") {
            kinds({0, 1});
            checkParameters(s, 2);
        } else if (s.name == "Format") {
            kinds({1, 1, 1});
        } else if (s.name == "Projection") {
            kinds({0});
            checkParameters(s, 1);
        } else if (s.name == "Translate" || s.name == "Scale") {
            kinds({1, 1, 1});
        } else if (s.name == "Rotate") {
            kinds({1, 1, 1, 1});
        } else if (s.name == "FrameBegin") {
            kinds({1});
            inFrame = true;
        } else if (s.name == "WorldBegin" || s.name == "WorldEnd" || s.name == "TransformBegin" ||
                   s.name == "TransformEnd" || s.name == "FrameEnd") {
            if (!a.empty()) ADD_FAILURE() << s.name << " takes no arguments";
        } else if (s.name == "Declare") {
            kinds({0, 0});
            // Only a Declare with exactly two arguments adds its name.
            if (a.size() == 2) declared.insert(std::get<std::string>(a[0]));
        } else if (s.name == "MakeTexture") {
            // Five strings, then two numbers. The second string names the texture and must already
            // be declared.
            kinds({0, 0, 0, 0, 0, 1, 1});
            if (a.size() != 7) ADD_FAILURE() << "MakeTexture takes 7 arguments";
            if (inFrame) ADD_FAILURE() << "MakeTexture inside the frame";
            if (a.size() > 1 && isString(a[1]) && !declared.contains(std::get<std::string>(a[1])))
                ADD_FAILURE() << "MakeTexture: undeclared texture name";
        } else if (s.name == "Color" || s.name == "Opacity") {
            // The array must hold three numbers; any strings in it are not counted.
            if (a.size() != 1 || !isArray(a[0]) || numbersOf(a[0]).size() != 3)
                ADD_FAILURE() << s.name << " takes three numbers in brackets";
        } else if (s.name == "Surface") {
            kinds({0});
            checkParameters(s, 1);
        } else if (s.name == "PointsGeneralPolygons") {
            if (a.size() < 5 || !isArray(a[0]) || !isArray(a[1]) || !isArray(a[2])) {
                ADD_FAILURE() << "PointsGeneralPolygons: three integer arrays and a parameter list expected";
                // The remaining mesh checks are skipped for this statement.
                continue;
            }
            checkParameters(s, 3);
            // One loop count per face and one corner count per loop. For example, two single-loop
            // faces of 3 and 4 corners give loops [1 1], counts [3 4] and 7 indices.
            const std::vector<double> loops = numbersOf(a[0]), counts = numbersOf(a[1]), indices = numbersOf(a[2]);
            double loopSum = 0, countSum = 0;
            for (double l : loops) loopSum += l;
            for (double c : counts) {
                countSum += c;
                if (c < 3) ADD_FAILURE() << "a polygon of fewer than 3 corners";
            }
            EXPECT_EQ(loopSum, static_cast<double>(counts.size()));
            EXPECT_EQ(countSum, static_cast<double>(indices.size()));
            std::size_t points = 0;
            // If "P" appears more than once, the last one wins. `points` counts numbers, so points
            // / 3 is the number of points.
            for (std::size_t k = 3; k + 1 < a.size(); k += 2)
                if (isString(a[k]) && std::get<std::string>(a[k]) == "P" && isArray(a[k + 1]))
                    points = numbersOf(a[k + 1]).size();
            EXPECT_EQ(points % 3, 0u);
            double largest = -1;
            for (double index : indices) {
                // An index must be a whole number in the range 0 to points / 3 - 1.
                if (index < 0 || index >= static_cast<double>(points / 3) || index != static_cast<long>(index))
                    ADD_FAILURE() << "index " << index << " names no point";
                largest = std::max(largest, index);
            }
            // A renderer takes the number of points from the largest index:
            // "P" must hold exactly that many, and a statement has faces.
            if (counts.empty()) ADD_FAILURE() << "a polygon statement without faces";
            // For example, a largest index of 5 requires "P" to hold exactly 18 numbers. With no
            // indices, `largest` stays -1, so "P" must then be empty.
            EXPECT_EQ(largest + 1, static_cast<double>(points / 3)) << "\"P\" of another length than its indices say";
            for (std::size_t k = 3; k + 1 < a.size(); k += 2) {
                // Every other parameter must hold one number per point. A string array counts as
                // zero numbers, so it fails whenever there are points.
                if (!isString(a[k]) || std::get<std::string>(a[k]) == "P" || !isArray(a[k + 1])) continue;
                EXPECT_EQ(numbersOf(a[k + 1]).size(), points / 3) << std::get<std::string>(a[k]);
            }
        } else {
            // Any statement name not handled above fails, so a new kind of output needs a case
            // here.
            ADD_FAILURE() << "unknown statement " << s.name;
        }
    }
}

// Parse failures do not stop the checks, so one bad line can also produce follow-on reports.
inline void checkRib(const std::string& text) { checkRibStatements(readRib(text)); }

}  // namespace mekalo::test::rib
