/*
 * Gathers a scene's mesh, surface list and image list into a T3DMesh for the brush writer.
 * unpackPolygonMeshTop checks the scene and mesh records, then either takes a packed mesh
 * (takePackedMesh) or reads a mesh of records' faces into the mesh's own read arrays
 * (readRecordFaces). Every corner index is range-checked before the mesh is returned.
 * readPositions and textureCoordinates come afterwards and branch on mesh.packed, using the packed
 * columns directly or parsing vertex records on demand. readPositions indexes vertexRecords by
 * corner without checking again, relying on the checks done at unpacking.
 */
#include "converter/t3d_mesh.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/number_text.h"
#include "geometry/point_records.h"
#include "values/field_access.h"
#include "values/mekl_print.h"
#include "values/scene_schema.h"

namespace mekalo::ExportUnrealT3D {

namespace {

using MeklScene::kFaces;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kSts;
using MeklScene::kSurfaces;
using MeklScene::kVertices;

constexpr std::string_view kNoMeshOrSurfaces =
    "Internal Error: Scene does not contain expected mesh and surface data in function "
    "unpackPolygonMeshTop!\n";
constexpr std::string_view kNoFacesOrVertices =
    "Internal Error: Scene does not contain expected face and vertex data in function "
    "unpackPolygonMeshTop!\n";

std::string cornerOutsideVertices(std::size_t face, std::int32_t vertex, std::size_t vertexCount) {
    return "Error: Face " + intToString(static_cast<std::int64_t>(face)) + " refers to the vertex " +
           intToString(vertex) + ", which does not exist (the object has " +
           intToString(static_cast<std::int64_t>(vertexCount)) + " vertices)!\n";
}

// The pointer refers into fields and is valid only while that MeklFields lives.
const MeklValue* lookup(const MeklFields& fields, FieldName name) {
    const MeklField* f = fields.find(name);
    return f ? &f->value() : nullptr;
}

void checkCorner(const T3DWriterContext& context, std::size_t face, std::int32_t v, std::size_t vertexCount) {
    // The negative test comes first, so the size_t cast never sees a negative index.
    if (v < 0 || static_cast<std::size_t>(v) >= vertexCount)
        reportFailure(kSeverityError, context.cells.errorTarget, cornerOutsideVertices(face, v, vertexCount));
}

// The packed mesh as it is, once every corner is checked.
void takePackedMesh(const T3DWriterContext& context, const PlainMesh& packed, T3DMesh& mesh) {
    // vertexCount is taken from the packed mesh itself. Corners are checked in face order, and the
    // first bad one is reported.
    mesh.plain = packed;
    mesh.packed = true;
    mesh.vertexCount = mesh.plain.vertexCount();
    for (std::size_t f = 0; f < mesh.plain.faceCount(); ++f)
        for (std::int32_t v : mesh.plain.cornersOf(f)) checkCorner(context, f, v, mesh.vertexCount);
}

// A mesh held as records: the faces' surfaces and corners read into columns
// of the mesh's own, every corner checked; the points are read when asked
// for (readPositions).
void readRecordFaces(const T3DWriterContext& context, const MeklFields& meshFields, T3DMesh& mesh) {
    const FieldAccess& access = context.access;
    mesh.vertexRecords = access.forceGetVertices(meshFields);
    // Only the record count is taken; no position is parsed here.
    mesh.vertexCount = mesh.vertexRecords.size();
    const MeklList faces = access.forceGetFaces(meshFields);
    PlainMeshArrays& read = mesh.read;
    read.faceSurfaces.reserve(faces.size());
    // The +1 and the four corners per face only size the capacity ahead of time.
    read.faceStarts.reserve(faces.size() + 1);
    read.cornerVertices.reserve(faces.size() * 4);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // The surface is pushed before the corners, so faceSurfaces[f] always belongs to face f.
        wrapInRECORD(access.bugTarget, faces[f], [&](const MeklFields& face) {
            read.faceSurfaces.push_back(access.forceGetSurface(face));
            const MeklList corners = access.forceGetCorners(face);
            for (const MeklValue& corner : corners) {
                std::int32_t v = wrapInRECORD(access.bugTarget, corner,
                                              [&](const MeklFields& c) { return access.forceGetVertex(c); });
                checkCorner(context, f, v, mesh.vertexCount);
                read.cornerVertices.push_back(v);
            }
        });
        // This is the end offset of face f's corners: faces of 3 and 4 corners leave offsets 3 and
        // 7.
        read.faceStarts.push_back(static_cast<std::uint32_t>(read.cornerVertices.size()));
    }
    mesh.plain = read.view();
}

}  // namespace

T3DMesh unpackPolygonMeshTop(const T3DWriterContext& context, const MeklValue& scene) {
    ReportCells& cells = context.cells;
    const FieldAccess& access = context.access;
    const MeklValue* meshValue = nullptr;
    const MeklValue* surfacesValue = nullptr;
    const MeklValue* imagesValue = nullptr;
    // Declared outside the if so that the pointers lookup returns into it stay valid through the
    // matches below.
    MeklFields sceneFields;
    if (scene.isRecord()) {
        sceneFields = scene.asRecord();
        meshValue = lookup(sceneFields, kMesh);
        surfacesValue = lookup(sceneFields, kSurfaces);
        imagesValue = lookup(sceneFields, kImages);
    }
    // A scene that is not a record leaves all three pointers null and fails here. The dereference
    // of meshValue below is reached only when all three were found, because reportFailure does not
    // return.
    if (!meshValue || !surfacesValue || !imagesValue)
        reportFailure(kSeverityError, cells.errorTarget, kNoMeshOrSurfaces);

    const MatchContext match{access.bugTarget, "function unpackPolygonMeshTop"};
    MeklFields meshFields = matchRECORD(match, *meshValue);
    if (!hasField(meshFields, kVertices) || !hasField(meshFields, kFaces)) {
        std::string message(kNoFacesOrVertices);
        message += printRecord(meshFields);
        reportFailure(kSeverityError, cells.errorTarget, message);
    }

    T3DMesh mesh;
    mesh.surfaces = listMatch(match, *surfacesValue);
    mesh.images = listMatch(match, *imagesValue);
    if (std::optional<PlainMesh> packed = plainMeshOf(meshFields)) {
        takePackedMesh(context, *packed, mesh);
    } else {
        readRecordFaces(context, meshFields, mesh);
    }
    return mesh;
}

std::span<const Point3> readPositions(const T3DWriterContext& context, T3DMesh& mesh) {
    // A packed mesh already holds its positions, so nothing is read.
    if (mesh.packed) return mesh.plain.points;
    PoolVector<Point3>& positions = mesh.read.points;
    // Starts every position at (0, 0, 0), which is what any vertex that is never read keeps.
    positions.assign(mesh.vertexCount, Point3{});
    // The flags make each vertex record parsed once, however many faces share it.
    std::vector<bool> read(mesh.vertexCount, false);
    TargetCell& target = context.cells.errorTarget;
    const PlainMesh& plain = mesh.plain;
    for (std::size_t f = 0; f < plain.faceCount(); ++f) {
        const std::span<const std::int32_t> corners = plain.cornersOf(f);
        // Two-corner faces are skipped, so a vertex used only by them stays at the origin.
        if (corners.size() == 2) continue;
        for (std::int32_t corner : corners) {
            // Corners were range-checked when the mesh was unpacked, so v < vertexCount here.
            auto v = static_cast<std::size_t>(corner);
            if (read[v]) continue;
            positions[v] = RecordToXYZ(target, getPointField(target, mesh.vertexRecords[v]));
            read[v] = true;
        }
    }
    // The span views mesh.read.points, so it holds only while mesh lives and until readPositions
    // fills the points again.
    return positions;
}

Point3 textureCoordinates(const T3DWriterContext& context, const T3DMesh& mesh, std::size_t v, std::int32_t set) {
    if (mesh.packed) {
        const std::span<const StPair> entries = mesh.plain.vertexSts.entries(v);
        // A negative set, or a set past the vertex's entries, gives the origin.
        if (set < 0 || static_cast<std::size_t>(set) >= entries.size()) return {0.0, 0.0, 0.0};
        return {entries[static_cast<std::size_t>(set)].s, entries[static_cast<std::size_t>(set)].t, 0.0};
    }
    const MeklValue& vertex = mesh.vertexRecords[v];
    const MeklFields fields = matchRECORD(MatchContext{context.access.bugTarget, "function textureCoordinates"},
                                          vertex);
    const MeklValue* sts = lookup(fields, kSts);
    // For records, a negative set, a missing "sts", or an "sts" array too short for the set gives
    // the origin. An "sts" that is not an array goes on to RecordToST.
    if (set < 0 || !sts || (sts->isArray() && static_cast<std::size_t>(set) >= sts->asArray().size()))
        return {0.0, 0.0, 0.0};
    auto [s, t] = RecordToST(context.access, context.cells.errorTarget, vertex, set);
    return {s, t, 0.0};
}

}  // namespace mekalo::ExportUnrealT3D
