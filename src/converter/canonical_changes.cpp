#include "converter/canonical_changes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"
#include "geometry/mesh_transforms.h"
#include "importers/image_resolutions.h"
#include "importers/neutral_file_names.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo::MekaloConverter {

namespace {

using MeklScene::kCorners;
using MeklScene::kFaces;
using MeklScene::kFileName;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kResolution;
using MeklScene::kSts;
using MeklScene::kVertex;
using MeklScene::kVertices;

constexpr std::string_view kNotARecord =
    "Internal error: Expected RECORD type not found in MekaloConverter.modifyCanonical!\n";
constexpr Severity kInternalErrorSeverity = 0.9;
// The function the record walk of the corners' coordinates names when a
// mesh, face, corner or vertex is not a RECORD.
constexpr std::string_view kRecordWalkFunction = "in function wrapInRECORD";

// Every image record of the scene through f, in list order.
template <class F>
MeklValue mapImages(const CanonicalContext& ctx, const MeklValue& scene, F&& f) {
    auto images = [&](const MeklList& list) {
        MeklSeqBuilder out(list.size());
        for (const MeklValue& image : list) out.add(wrapRECORD(ctx.access.bugTarget, image, f));
        return out.finish();
    };
    return MeklValue::RECORD(updateListField(scene.asRecord(), kImages, images, ctx.access.bugTarget));
}

// The image name as text for the platform, with its root and extension
// replaced, read back into a neutral file name.
MeklFields rewriteFileName(const CanonicalContext& ctx, const ConversionSettings& s, const MeklFields& neutral) {
    std::string name = neutralToPlatform(ctx.access, neutral, s.operatingSystemType, ctx.cells.errorTarget);
    if (name.compare(0, s.fromTextureRoot.size(), s.fromTextureRoot) == 0)
        name = s.toTextureRoot + name.substr(s.fromTextureRoot.size());
    name = replaceFileExtension(s.textureExtension, name);
    BFields fields = anyFileNameToMeklNeutral(ctx.cells.lineTarget, ctx.cells.lineTarget, name);
    return neutralFileNameRecord(fields).asRecord();
}

MeklValue transformScene(const CanonicalContext& ctx, const MeklValue& scene, const MeklValue& step) {
    MeklValue moved = MeklTransformMesh::transformMeshObject(scene, ctx.cells.errorTarget, ctx.access, step);
    return MeklTransformMesh::transformMeshTextures(moved, ctx.cells.errorTarget, step);
}

// The scale and then the user's rotations, each on the mesh and then on the
// textures.
MeklValue transformAll(const CanonicalContext& ctx, const MeklValue& scene, const std::vector<MeklValue>& steps) {
    MeklValue current = scene;
    for (const MeklValue& step : steps) current = transformScene(ctx, current, step);
    return current;
}

}  // namespace

MeklValue modifyCanonical(const CanonicalContext& ctx, const MeklValue& scene, const ConversionSettings& settings,
                          double scale, double defaultWidth, double defaultHeight) {
    MeklValue current = scene;

    if (!current.isRecord()) {
        reportMessage(kInternalErrorSeverity, ctx.cells.lineTarget, kNotARecord);
    } else {
        current = mapImages(ctx, current, [&](const MeklFields& image) {
            MeklFields neutral = getRecordField(ctx.access, image, kFileName, MeklFields());
            return updateRecordField(image, kFileName, rewriteFileName(ctx, settings, neutral), ctx.access.bugTarget);
        });
        current = mapImages(ctx, current, [&](const MeklFields& image) {
            MeklFields neutral = getRecordField(ctx.access, image, kFileName, MeklFields());
            MeklValue resolution = ImageResolutions::makeImageResolution(ctx.progress, ctx.cells.errorTarget,
                                                                         settings.autoDetectTextureResolution,
                                                                         defaultWidth, defaultHeight, ctx.access,
                                                                         neutral, settings.operatingSystemType);
            return setRecordField(image, kResolution, resolution.asRecord(), ctx.access.bugTarget);
        });
    }

    std::vector<MeklValue> steps{MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({scale, scale, scale}))};
    for (const MeklValue& step : parseCoordinateTransformation(settings.coordinateTransformationText, ""))
        steps.push_back(step);
    current = transformAll(ctx, current, steps);

    MeklFields fields = updateField(current.asRecord(), kMesh, ctx.access.bugTarget, [&](const MeklValue& mesh) {
        return moveCornerStsToVertices(ctx.access, ctx.cells.bugTarget, mesh);
    });
    return MeklValue::RECORD(fields);
}

namespace {

// The packed mesh with every corner that has coordinates of its own moved
// onto a copy of its vertex, as the record walk below does it: the copies'
// points and coordinates appended to the vertices' columns, the corners'
// vertex numbers in a new column, everything else shared.
MeklValue moveCornerStsOfPackedMesh(const FieldAccess& access, TargetCell& bugTarget, const MeklValue& mesh,
                                    const MeklValue& verticesList, const PackedVertices& vertices,
                                    const PackedFaces& faces) {
    const PlainMesh m = plainMesh(vertices, faces);
    if (!m.cornerSts.anyEntries()) return mesh;

    PoolVector<Point3> points;
    PoolVector<std::int32_t> corners;
    StColumnsBuilder sts;
    bool changed = false;
    for (std::size_t c = 0; c < m.cornerCount(); ++c) {
        const std::span<const StPair> entries = m.cornerSts.entries(c);
        if (entries.empty()) continue;
        const std::int32_t i = m.cornerVertices[c];
        if (i < 0 || static_cast<std::size_t>(i) >= m.vertexCount()) throw Subscript();
        if (!m.vertexSts.carriesField(i)) {
            // The copy takes the corner's "sts" in place of its vertex's, and
            // this vertex has none to replace: it fails as its record does.
            const MeklValue vertex = verticesList.asList()[static_cast<std::size_t>(i)];
            (void)updateArrayField(
                access, vertex.asRecord(), kSts, [](const MeklArray& a) { return a; }, bugTarget);
        }
        if (!changed) {
            changed = true;
            points.assign(m.points.begin(), m.points.end());
            corners.assign(m.cornerVertices.begin(), m.cornerVertices.end());
            for (std::size_t v = 0; v < m.vertexCount(); ++v)
                sts.add(m.vertexSts.carriesField(v), m.vertexSts.entries(v));
        }
        if (points.size() > static_cast<std::size_t>(INT32_MAX)) throw Overflow();
        corners[c] = static_cast<std::int32_t>(points.size());
        points.push_back(m.points[static_cast<std::size_t>(i)]);
        sts.add(true, entries);
    }
    if (!changed) return mesh;
    PackedFaces moved = faces;
    moved.vertices = makeColumn(std::move(corners));
    const MeklValue newVertices = packedVerticesList({makeColumn(std::move(points)), sts.finish()});
    const MeklValue newFaces = packedFacesList(std::move(moved));
    // Both lists replaced as the record walk replaces them: every field of
    // the name, which must be a LIST and the only one.
    auto replaceList = [&](const MeklFields& fields, FieldName name, const MeklValue& list) {
        return updateField(fields, name, bugTarget, [&](const MeklValue& old) {
            if (!old.isList()) throw Match();
            return list;
        });
    };
    const MeklFields withVertices = replaceList(mesh.asRecord(), kVertices, newVertices);
    return MeklValue::RECORD(replaceList(withVertices, kFaces, newFaces));
}

MeklFields recordFields(const FieldAccess& access, const MeklValue& v) {
    return matchRECORD(MatchContext{access.bugTarget, kRecordWalkFunction}, v);
}

// The copies of vertices that corners moved onto, numbered after the mesh's
// own vertices.
struct VertexCopies {
    const MeklList& vertices;
    std::vector<MeklValue> copies;

    std::int32_t nextIndex() const {
        std::size_t k = vertices.size() + copies.size();
        if (k > static_cast<std::size_t>(INT32_MAX)) throw Overflow();
        return static_cast<std::int32_t>(k);
    }
};

// The face with every corner that has coordinates of its own moved onto a
// new copy of its vertex; none when no corner has any.
std::optional<MeklValue> moveCornerStsOfFace(const FieldAccess& access, TargetCell& bugTarget,
                                             const MeklFields& faceFields, VertexCopies& copies) {
    const MeklArray noSts;
    const MeklList corners = access.forceGetCorners(faceFields);
    std::vector<MeklValue> newCorners;  // filled from the first moved corner on
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const MeklValue& corner = corners[c];
        MeklFields cornerFields = recordFields(access, corner);
        std::int32_t i = access.forceGetVertex(cornerFields);
        MeklArray sts = getArrayField(access, cornerFields, kSts, noSts);
        if (sts.empty()) {
            if (!newCorners.empty()) newCorners.push_back(corner);
            continue;
        }
        MeklFields vertexFields = recordFields(access, copies.vertices.at(i));
        MeklFields copy = updateArrayField(
            access, vertexFields, kSts, [&](const MeklArray&) { return sts; }, bugTarget);
        std::int32_t newIndex = copies.nextIndex();
        copies.copies.push_back(MeklValue::RECORD(copy));
        if (newCorners.empty()) newCorners.assign(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(c));
        newCorners.push_back(MeklValue::RECORD(updateIntegerField(
            access, cornerFields, kVertex, [&](std::int32_t) { return newIndex; }, bugTarget)));
    }
    if (newCorners.empty()) return std::nullopt;
    MeklList moved(newCorners);
    return MeklValue::RECORD(updateListField(
        faceFields, kCorners, [&](const MeklList&) { return moved; }, bugTarget));
}

}  // namespace

MeklValue moveCornerStsToVertices(const FieldAccess& access, TargetCell& bugTarget, const MeklValue& mesh) {
    const MeklFields meshFields = recordFields(access, mesh);
    const MeklField* packedVertices = meshFields.find(kVertices);
    const MeklField* packedFaces = meshFields.find(kFaces);
    if (packedVertices && packedFaces && packedVerticesOf(packedVertices->value()) &&
        packedFacesOf(packedFaces->value()))
        return moveCornerStsOfPackedMesh(access, bugTarget, mesh, packedVertices->value(),
                                         *packedVerticesOf(packedVertices->value()),
                                         *packedFacesOf(packedFaces->value()));

    const MeklList vertices = access.forceGetVertices(meshFields);
    const MeklList faces = access.forceGetFaces(meshFields);

    // Faces are rebuilt only when one of their corners moves; the others are
    // shared as they are.
    VertexCopies copies{vertices, {}};
    std::vector<MeklValue> newFaces;
    bool changed = false;
    for (std::size_t j = 0; j < faces.size(); ++j) {
        const MeklValue& face = faces[j];
        std::optional<MeklValue> moved = moveCornerStsOfFace(access, bugTarget, recordFields(access, face), copies);
        if (!moved) {
            if (changed) newFaces.push_back(face);
            continue;
        }
        if (!changed) {
            newFaces.assign(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(j));
            changed = true;
        }
        newFaces.push_back(std::move(*moved));
    }
    if (!changed) return mesh;

    MeklSeqBuilder allVertices(vertices.size() + copies.copies.size());
    for (const MeklValue& v : vertices) allVertices.add(v);
    for (const MeklValue& v : copies.copies) allVertices.add(v);
    MeklList newVertexList = allVertices.finish();
    MeklList newFaceList(newFaces);
    MeklFields withVertices = updateListField(
        meshFields, kVertices, [&](const MeklList&) { return newVertexList; }, bugTarget);
    return MeklValue::RECORD(updateListField(
        withVertices, kFaces, [&](const MeklList&) { return newFaceList; }, bugTarget));
}

}  // namespace mekalo::MekaloConverter
