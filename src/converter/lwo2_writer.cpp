/*
 * Turns one scene value into an LWO2 form of six chunks. translate finds the mesh, then checks
 * either a packed mesh's own columns (checkMesh) or the arrays read from a mesh of records
 * (readMesh). Both paths end in one PlainMesh, and the PNTS and POLS chunks are built from views
 * of it. fromRecords stays in translate's scope next to plain until the file is written. The
 * output file is opened only after every check has passed. The three chunks that never vary live
 * in one function-local static, and each builder returns a copy of its chunk.
 */
#include "converter/lwo2_writer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "errors/number_text.h"
#include "errors/output_file.h"
#include "geometry/point_records.h"
#include "values/mekl_print.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo::MeklToLWO2 {

namespace {

using MeklScene::kFaces;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kSurfaces;
using MeklScene::kVertices;

// Appended to every limit-check message so that it names translate; the limits are kMaxItems and
// kMaxCorners from the header.
constexpr std::string_view kFunction = " in function MeklToLWO2.translate!\n";
constexpr std::string_view kNoMeshAndSurfaces =
    "Internal Error: Scene does not contain expected mesh and surface data in function MeklToLWO2.translate!\n";

// The constant chunks, built once.
struct ConstantChunks {
    IFFChunk tags{"TAGS", {IFFItem::cString("default")}, "Exception in outTAGS"};
    IFFChunk layer{"LAYR",
                   {IFFItem::uInt16(0), IFFItem::uInt16(0), IFFItem::vec3(Point3{0.0, 0.0, 0.0}),
                    IFFItem::cString("layer1")},
                   "Exception in outLayer"};
    IFFChunk surf{"SURF", {IFFItem::cString("default"), IFFItem::cString("")}, "Exception in outSURF"};
};

// A function-local static is built on the first call, and the language makes that initialisation
// happen once even across threads.
const ConstantChunks& constantChunks() {
    static const ConstantChunks c;
    return c;
}

// Marked noreturn, so a check that fails never falls through to the code after it.
[[noreturn]] void fail(const WriterContext& ctx, const std::string& message) {
    reportFailure(kSeverityError, ctx.errorTarget, message);
}

// What an LWO2 file can hold, each checked where the mesh is read.
void checkVertexCount(const WriterContext& ctx, std::int64_t n) {
    // The limit is inclusive: exactly kMaxItems (2^24 = 16777216) vertices pass, and 16777217
    // fail.
    if (n > kMaxItems)
        fail(ctx, "Internal Error: The scene has " + intToString(n) + " vertices but an LWO2 file can hold at most " +
                      intToString(kMaxItems) + std::string(kFunction));
}

void checkCornerCount(const WriterContext& ctx, std::int64_t j, std::int64_t k) {
    // k = 1023 corners pass and k = 1024 fail.
    if (k > kMaxCorners)
        fail(ctx, "Internal Error: Polygon " + intToString(j) + " has " + intToString(k) +
                      " corners but an LWO2 polygon can have at most " + intToString(kMaxCorners) +
                      std::string(kFunction));
}

void checkCorner(const WriterContext& ctx, std::int64_t j, std::int64_t i, std::int64_t n) {
    // When n is 0, every corner fails here.
    if (i < 0 || i >= n)
        fail(ctx, "Internal Error: Polygon " + intToString(j) + " refers to the vertex " + intToString(i) +
                      " but the scene has " + intToString(n) + " vertices" + std::string(kFunction));
}

void checkFaceCount(const WriterContext& ctx, std::int64_t j) {
    // Here j is the number of faces read, not a face index.
    if (j > kMaxItems)
        fail(ctx, "Internal Error: The scene has " + intToString(j) + " polygons but an LWO2 file can hold at most " +
                      intToString(kMaxItems) + std::string(kFunction));
}

// The file holds points as 32-bit floats. A finite coordinate past their
// range would be written as an infinity, and nothing of the object's shape
// would be left in the file. Coordinates that the scene already holds as
// infinities or NaNs are written as they are.
//
// Rounding to the nearest float gives an infinity from half a step above the
// largest float on.
constexpr double kFloatOverflow = 0x1.ffffffp127;
// The largest float is 0x1.fffffep127 and the next step up is 2^128, so the halfway point is
// 0x1.ffffffp127. A tie rounds to even, which is 2^128, an infinity, so the bound is inclusive.
bool overflowsFloat(double v) {
    const double magnitude = std::fabs(v);
    // The upper bound lets infinities pass, and a NaN fails both comparisons. The & evaluates both
    // comparisons without a short-circuit branch.
    return (magnitude >= kFloatOverflow) & (magnitude <= std::numeric_limits<double>::max());
}

void checkPointFits(const WriterContext& ctx, std::size_t i, const Point3& p) {
    for (double v : {p.x, p.y, p.z})
        if (overflowsFloat(v))
            fail(ctx, "Error: The coordinate " + realToString(v) + " of vertex " +
                          intToString(static_cast<std::int64_t>(i)) +
                          " does not fit a 32-bit float,\nthe form in which an LWO2 file holds its points!\n");
}

// Every point of every file passes here: a pass without branches tells
// whether any coordinate overflows, and only then is the first one named.
void checkPointsFit(const WriterContext& ctx, std::span<const Point3> points) {
    // Accumulated with |= over every coordinate, so the loop has no early exit.
    bool overflows = false;
    for (const Point3& p : points) {
        overflows |= overflowsFloat(p.x);
        overflows |= overflowsFloat(p.y);
        overflows |= overflowsFloat(p.z);
    }
    // Only on overflow does the slower pass run. It fails at the first offending vertex in index
    // order, checking x, then y, then z.
    if (overflows)
        for (std::size_t i = 0; i < points.size(); ++i) checkPointFits(ctx, i, points[i]);
}

// A packed mesh is written from its own columns, once they are checked.
void checkMesh(const WriterContext& ctx, const PlainMesh& mesh) {
    // The order of the checks is coordinates, vertex count, per-face corner counts and indices,
    // and finally the face count. A polygon-count failure is therefore reported only after every
    // corner has passed.
    const auto n = static_cast<std::int64_t>(mesh.vertexCount());
    checkPointsFit(ctx, mesh.points);
    checkVertexCount(ctx, n);
    for (std::size_t j = 0; j < mesh.faceCount(); ++j) {
        const std::span<const std::int32_t> corners = mesh.cornersOf(j);
        checkCornerCount(ctx, static_cast<std::int64_t>(j), static_cast<std::int64_t>(corners.size()));
        for (std::int32_t i : corners) checkCorner(ctx, static_cast<std::int64_t>(j), i, n);
    }
    checkFaceCount(ctx, static_cast<std::int64_t>(mesh.faceCount()));
}

// A mesh of records is read with the checked accessors, every vertex first,
// and checked as it is read.
PlainMeshArrays readMesh(const WriterContext& ctx, const MeklList& vertices, const MeklList& faces) {
    // Each vertex is parsed and checked before the next one is read. The faces then fill one flat
    // corner list plus one running end offset per face.
    PlainMeshArrays d;
    d.points.reserve(vertices.size());
    for (const MeklValue& v : vertices) {
        d.points.push_back(RecordToXYZ(ctx.errorTarget, getPointField(ctx.errorTarget, v)));
        checkPointFits(ctx, d.points.size() - 1, d.points.back());
    }
    const auto n = static_cast<std::int64_t>(d.points.size());
    checkVertexCount(ctx, n);

    std::int64_t j = 0;
    for (const MeklValue& face : faces) {
        const MeklList corners = wrapInRECORD(ctx.access.bugTarget, face,
                                              [&](const MeklFields& f) { return ctx.access.forceGetCorners(f); });
        checkCornerCount(ctx, j, static_cast<std::int64_t>(corners.size()));
        for (const MeklValue& corner : corners) {
            const std::int64_t i = wrapInRECORD(ctx.access.bugTarget, corner,
                                                [&](const MeklFields& f) { return ctx.access.forceGetVertex(f); });
            checkCorner(ctx, j, i, n);
            // checkVertexCount has already bounded n by 2^24, so any i that passes checkCorner
            // fits an int32.
            d.cornerVertices.push_back(static_cast<std::int32_t>(i));
        }
        // The running corner total is appended after each face: faces of 3 and 4 corners give
        // cornerVertices of 7 entries and the offsets 3 and 7.
        d.faceStarts.push_back(static_cast<std::uint32_t>(d.cornerVertices.size()));
        ++j;
    }
    checkFaceCount(ctx, j);
    return d;
}

}  // namespace

// Each call returns its own copy of the static chunk, so changing one result leaves later calls
// untouched.
IFFChunk outTAGS() { return constantChunks().tags; }
IFFChunk outLayer() { return constantChunks().layer; }
IFFChunk outSURF() { return constantChunks().surf; }

IFFChunk outPoints(SharedArrayView<Point3> points) {
    return IFFChunk{"PNTS", {IFFItem{PackedVec3List{std::move(points)}}}, "Exception in outPoints"};
}

IFFChunk outPolygons(SharedArrayView<std::uint32_t> starts, SharedArrayView<std::int32_t> corners) {
    PackedPolygonList polygons{"Exception in outPolygon", std::move(starts), std::move(corners)};
    return IFFChunk{"POLS", {IFFItem::id4("FACE"), IFFItem{polygons}}, "Exception in outPolygons"};
}

IFFChunk outPTAG(std::int64_t faceCount) {
    PackedIndexTagList tags{"Exception in outPTAG", faceCount, 0};
    return IFFChunk{"PTAG", {IFFItem::id4("SURF"), IFFItem{tags}}, "Exception in outPTAG"};
}

void translate(const WriterContext& ctx, const MeklValue& scene, const std::string& outputName) {
    // A scene that is not a record becomes empty fields, so it fails with kNoMeshAndSurfaces just
    // below.
    MeklFields sceneFields = scene.isRecord() ? scene.asRecord() : MeklFields();
    const MeklField* mesh = sceneFields.find(kMesh);
    // "surfaces" and "images" only have to exist; nothing further reads them here.
    if (!mesh || !sceneFields.find(kSurfaces) || !sceneFields.find(kImages)) fail(ctx, std::string(kNoMeshAndSurfaces));

    MeklFields meshFields = matchRECORD(MatchContext{ctx.access.bugTarget, "function MeklToLWO2.translate"},
                                        mesh->value());
    if (!meshFields.find(kVertices) || !meshFields.find(kFaces))
        fail(ctx,
             "Internal Error: Scene does not contain expected face and vertex data in function "
             "MeklToLWO2.translate!\n" +
                 printRecord(meshFields));
    // A packed mesh is written from its columns; a mesh of records from the
    // arrays read from it.
    PlainMeshArrays fromRecords;
    PlainMesh plain;
    // plainMeshOf yields a value only for a packed mesh, whose columns are then checked as they
    // stand.
    if (std::optional<PlainMesh> packed = plainMeshOf(meshFields)) {
        plain = *packed;
        checkMesh(ctx, plain);
    } else {
        fromRecords = readMesh(ctx, ctx.access.forceGetVertices(meshFields), ctx.access.forceGetFaces(meshFields));
        plain = fromRecords.view();
    }

    // Opened only after all checks, so any scene failure above leaves no output file.
    std::unique_ptr<OutStream> out = openOutputFile(outputName, ctx.sourceName, ctx.errorTarget);
    std::vector<IFFChunk> chunks;
    // The chunk order is TAGS, LAYR, PNTS, POLS, PTAG, SURF.
    chunks.reserve(6);
    chunks.push_back(outTAGS());
    chunks.push_back(outLayer());
    chunks.push_back(outPoints(SharedArrayView<Point3>::borrowed(plain.points)));
    chunks.push_back(outPolygons(SharedArrayView<std::uint32_t>::borrowed(plain.faceStarts),
                                 SharedArrayView<std::int32_t>::borrowed(plain.cornerVertices)));
    // Every face gets tag 0, the index of "default", the only entry in the TAGS chunk.
    chunks.push_back(outPTAG(static_cast<std::int64_t>(plain.faceCount())));
    chunks.push_back(outSURF());
    writeIFFForm(*out, ctx.errorTarget, "LWO2", chunks);
    // Closed only after writeIFFForm has written every chunk.
    out->close();
}

}  // namespace mekalo::MeklToLWO2
