/*
 * Reads Unreal T3D brush text into a scene that keeps only the geometry. probeT3D checks the
 * opening keywords, and readT3D parses every polygon with the shared T3D grammar before
 * t3dSceneFromPolygons builds the packed mesh. Parse failures and failures while the scene is
 * built are reported to the context's error target under different messages. The overload over
 * file bytes releases the input pages once parsing is done, because the polygons hold copied
 * points rather than views into the text.
 */
#include "importers/t3d_import.h"

#include "errors/int32.h"
#include "errors/report.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo::T3DImport {

namespace {

using T3DParsers::TextInput;

using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kSurfaces;

}  // namespace

// Only syntax errors mean no; any other exception from the parsers passes out of the probe.
bool probeT3D(std::string_view text) {
    try {
        const T3DParsers::T3DGrammar& g = T3DParsers::t3dGrammar();
        TextInput at = g.beginPolyList(TextInput(text)).rest;
        // Its result is not needed: success only shows that a polygon follows the list header.
        g.beginPolygon(at);
        return true;
    } catch (const TextSyntaxError&) {
        return false;
    }
}

MeklValue t3dSceneFromPolygons(const std::vector<T3DParsers::T3DPolygon>& polygons) {
    // The vertices stand in file order, each polygon's own; the faces in
    // reverse file order, the last polygon first.
    std::size_t count = 0;
    // The total corner count sizes both the point pool and the corner pool up front.
    for (const T3DParsers::T3DPolygon& polygon : polygons) count += polygon.size();
    PoolVector<Point3> points;
    points.reserve(count);
    std::vector<std::int32_t> firstVertex;
    firstVertex.reserve(polygons.size());
    // n counts vertices as int32 through Int32::add, and firstVertex[k] is the index of polygon
    // k's first point.
    std::int32_t n = 0;
    for (const T3DParsers::T3DPolygon& polygon : polygons) {
        firstVertex.push_back(n);
        for (const Point3& p : polygon) {
            points.push_back(p);
            n = Int32::add(n, 1);
        }
    }
    PoolVector<std::uint32_t> starts;
    PoolVector<std::int32_t> corners;
    starts.reserve(polygons.size() + 1);
    corners.reserve(count);
    starts.push_back(0);
    // With polygon A of 3 points and B of 4, the points are A0..A2 then B0..B3; B comes first with
    // corners 3,4,5,6, then A with 0,1,2, and starts is [0,4,7], giving one more entry than there
    // are faces.
    for (std::size_t k = polygons.size(); k-- > 0;) {
        for (std::size_t i = 0; i < polygons[k].size(); ++i)
            corners.push_back(firstVertex[k] + static_cast<std::int32_t>(i));
        starts.push_back(static_cast<std::uint32_t>(corners.size()));
    }
    // Every face gets surface -1, because the scene has no surfaces.
    PoolVector<std::int32_t> surfaces(polygons.size(), -1);

    // The builder is given room for the three fields added below.
    MeklFieldsBuilder scene(3);
    scene.add(kMesh, packedMeshRecord({makeColumn(std::move(points)), StColumns()},
                                      {makeColumn(std::move(starts)), makeColumn(std::move(corners)),
                                       makeColumn(std::move(surfaces)), StColumns()}));
    scene.add(kImages, MeklValue::LIST(MeklSeq()));
    scene.add(kSurfaces, MeklValue::LIST(MeklSeq()));
    return MeklValue::RECORD(scene.finish());
}

namespace {

std::vector<T3DParsers::T3DPolygon> readPolygons(const std::string& fileName, std::string_view text,
                                                 ImportContext& ctx) {
    // Progress is reported before parsing, so it appears even when the file fails.
    outF(ctx.progress, "Reading Unreal T3D Brush file " + fileName + " \n");
    try {
        return T3DParsers::t3dPolyList(TextInput(text)).value;
    } catch (...) {
        // The exception is taken as a reference first so that a syntax error can be recognised,
        // echoed on standard output and reported with its line as the cause.
        ExnRef cause = currentException();
        if (const auto* syntax = dynamic_cast<const TextSyntaxError*>(cause.get())) {
            const std::string line = "Syntax error: " + syntax->message + "\n";
            ctx.standardOutput.write(line);
            ctx.standardOutput.flush();
            // The user reads the chain in a dialog: it names what is wrong
            // with the file, as the LightWave readers' chains do, instead of
            // calling a bad file a fault of the program.
            reportWithCause(ctx.cells.errorTarget, kSeverityError,
                            "Error: Could not read input file " + fileName + "\n", Error(kSeverityError, line));
        }
        reportWithCause(ctx.cells.errorTarget, kSeverityError, "Error: Could not read input file " + fileName + "\n",
                        *cause);
    }
}

MeklValue sceneOf(const std::string& fileName, const std::vector<T3DParsers::T3DPolygon>& polygons,
                  ImportContext& ctx) {
    // The message is built by a lambda, so the text exists only when the build actually fails.
    return withCause(
        ctx.cells.errorTarget, kSeverityError,
        [&] { return "Error: Could not read the input file " + fileName + "\n"; },
        [&] { return t3dSceneFromPolygons(polygons); });
}

}  // namespace

MeklValue readT3D(const std::string& fileName, std::string_view text, ImportContext& ctx) {
    const std::vector<T3DParsers::T3DPolygon> polygons = readPolygons(fileName, text, ctx);
    return sceneOf(fileName, polygons, ctx);
}

MeklValue readT3D(const std::string& fileName, const InputPosition& start, ImportContext& ctx) {
    const std::vector<T3DParsers::T3DPolygon> polygons = readPolygons(fileName, start.rest(), ctx);
    // This must come after readPolygons: parsing needs the text, but the scene needs only the
    // copied points.
    start.letGoBefore(start.size());  // parsed: the text is not needed for the scene
    return sceneOf(fileName, polygons, ctx);
}

}  // namespace mekalo::T3DImport
