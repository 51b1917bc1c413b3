#include "converter/canonical_changes.h"

#include <bit>
#include <optional>
#include <span>
#include <vector>

#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"
#include "geometry/mesh_transforms.h"
#include "importers/image_resolutions.h"
#include "importers/neutral_file_names.h"
#include "values/scene_schema.h"

namespace mekalo::MekaloConverter {

namespace {

using MeklScene::kCorners;
using MeklScene::kFaces;
using MeklScene::kFileName;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kPoint;
using MeklScene::kResolution;
using MeklScene::kSts;
using MeklScene::kVertex;
using MeklScene::kVertices;
using MeklScene::kX;
using MeklScene::kY;
using MeklScene::kZ;

constexpr std::string_view kNotARecord =
    "Internal error: Expected RECORD type not found in MekaloConverter.modifyCanonical!\n";
constexpr Severity kInternalErrorSeverity = 0.9;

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

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The one field of the name, or null when there is none or more than one.
const MeklField* onlyField(std::span<const MeklField> fields, FieldName name) {
    const MeklField* found = nullptr;
    for (const MeklField& f : fields) {
        if (f.name() != name) continue;
        if (found) return nullptr;
        found = &f;
    }
    return found;
}

// The mesh steps for a mesh whose records all have the plain shape (one
// "vertices" LIST; every vertex a RECORD with one "point" RECORD holding one
// REAL each of "x", "y" and "z"): every point goes through all steps in one
// visit, with the same matrices and the same arithmetic as one step after the
// other, and a vertex whose point comes out bit for bit the same is kept as
// it is. A scale of 1 thus costs no new records. None when some record is not
// plain or a step fails: the caller then takes the general way, step by step,
// which reports what it meets.
std::optional<MeklValue> transformPlainMesh(const CanonicalContext& ctx, const MeklValue& scene,
                                            const std::vector<MeklValue>& steps) {
    try {
        const MeklFields sceneFields = scene.asRecord();
        const MeklField* meshField = onlyField({sceneFields.begin(), sceneFields.size()}, kMesh);
        if (!meshField || !meshField->value().isRecord()) return std::nullopt;
        const MeklFields mesh = meshField->value().asRecord();
        const MeklField* verticesField = onlyField({mesh.begin(), mesh.size()}, kVertices);
        if (!verticesField || !verticesField->value().isList()) return std::nullopt;
        const MeklList vertices = verticesField->value().asList();
        if (vertices.empty()) return scene;

        const MeklCoordTransforms::TransformContext context{ctx.access.bugTarget, ctx.access.errorTarget};
        std::vector<Matrix4x4> matrices;
        for (const MeklValue& step : steps) matrices.push_back(MeklCoordTransforms::transformToMatrix4x4(context, step));

        std::vector<MeklValue> moved;  // filled from the first vertex that changes on
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            const MeklValue& vertex = vertices[k];
            if (!vertex.isRecord()) return std::nullopt;
            const std::span<const MeklField> vertexFields = vertex.fieldsView();
            const MeklField* pointField = onlyField(vertexFields, kPoint);
            if (!pointField || !pointField->value().isRecord()) return std::nullopt;
            const std::span<const MeklField> pointFields = pointField->value().fieldsView();
            const MeklField* xs[3] = {onlyField(pointFields, kX), onlyField(pointFields, kY),
                                      onlyField(pointFields, kZ)};
            for (const MeklField* c : xs)
                if (!c || !c->value().isReal()) return std::nullopt;
            const Point3 p{xs[0]->value().asReal(), xs[1]->value().asReal(), xs[2]->value().asReal()};
            Point3 q = p;
            for (const Matrix4x4& m : matrices) q = Matrix4x4::Trans::transformPoint(m, q);

            if (sameBits(p.x, q.x) && sameBits(p.y, q.y) && sameBits(p.z, q.z)) {
                if (!moved.empty()) moved.push_back(vertex);
                continue;
            }
            if (moved.empty()) {
                moved.reserve(vertices.size());
                moved.assign(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(k));
            }
            MeklFieldsBuilder point(pointFields.size());
            for (const MeklField& f : pointFields) {
                if (f.name() == kX) {
                    point.add(kX, MeklValue::REAL(q.x));
                } else if (f.name() == kY) {
                    point.add(kY, MeklValue::REAL(q.y));
                } else if (f.name() == kZ) {
                    point.add(kZ, MeklValue::REAL(q.z));
                } else {
                    point.add(f);
                }
            }
            MeklValue newPoint = MeklValue::RECORD(point.finish());
            MeklFieldsBuilder v(vertexFields.size());
            for (const MeklField& f : vertexFields) {
                if (f.name() == kPoint) {
                    v.add(kPoint, newPoint);
                } else {
                    v.add(f);
                }
            }
            moved.push_back(MeklValue::RECORD(v.finish()));
        }
        if (moved.empty()) return scene;

        MeklList newVertices(moved);
        MeklFieldsBuilder newMesh(mesh.size());
        for (const MeklField& f : mesh) newMesh.add(f.name() == kVertices ? MeklField(kVertices, MeklValue::LIST(newVertices)) : f);
        MeklValue meshValue = MeklValue::RECORD(newMesh.finish());
        MeklFieldsBuilder newScene(sceneFields.size());
        for (const MeklField& f : sceneFields) newScene.add(f.name() == kMesh ? MeklField(kMesh, meshValue) : f);
        return MeklValue::RECORD(newScene.finish());
    } catch (...) {
        return std::nullopt;
    }
}

// The scale and then the user's rotations, each on the mesh and then on the
// textures.
MeklValue transformAll(const CanonicalContext& ctx, const MeklValue& scene, const std::vector<MeklValue>& steps) {
    if (scene.isRecord()) {
        if (std::optional<MeklValue> moved = transformPlainMesh(ctx, scene, steps)) {
            // The plain mesh cannot fail, so doing the textures after all mesh
            // steps shows the same as interleaving them.
            MeklValue current = *moved;
            for (const MeklValue& step : steps)
                current = MeklTransformMesh::transformMeshTextures(current, ctx.cells.errorTarget, step);
            return current;
        }
    }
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
            return updateRecordField(image, kFileName, rewriteFileName(ctx, settings, neutral),
                                     ctx.access.bugTarget);
        });
        current = mapImages(ctx, current, [&](const MeklFields& image) {
            MeklFields neutral = getRecordField(ctx.access, image, kFileName, MeklFields());
            MeklValue resolution = ImageResolutions::makeImageResolution(
                ctx.progress, ctx.cells.errorTarget, settings.autoDetectTextureResolution, defaultWidth,
                defaultHeight, ctx.access, neutral, settings.operatingSystemType);
            return setRecordField(image, kResolution, resolution.asRecord(), ctx.access.bugTarget);
        });
    }

    std::vector<MeklValue> steps{MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({scale, scale, scale}))};
    for (const MeklValue& step : parseCoordinateTransformation(settings.coordinateTransformationText, ""))
        steps.push_back(step);
    current = transformAll(ctx, current, steps);

    MeklFields fields = detail::updateWalk(current.asRecord(), kMesh, ctx.access.bugTarget, [&](const MeklValue& mesh) {
        return moveCornerStsToVertices(ctx.access, ctx.cells.bugTarget, mesh);
    });
    return MeklValue::RECORD(fields);
}

namespace {

// A face whose corners all keep their vertex, seen without taking handles:
// a RECORD whose first "corners" field is a LIST of RECORDs, each with an INT
// as its first "vertex" field and, as its first "sts" field, none or an
// empty ARRAY. The checked way would leave such a face as it is.
bool keepsItsCorners(const MeklValue& face) {
    const MeklField* corners = nullptr;
    for (const MeklField& f : face.fieldsView())
        if (f.name() == kCorners) {
            corners = &f;
            break;
        }
    if (!corners || !corners->value().isList()) return false;
    for (const MeklValue& corner : corners->value().elementsView()) {
        if (!corner.isRecord()) return false;
        const MeklValue* vertex = nullptr;
        const MeklValue* sts = nullptr;
        for (const MeklField& f : corner.fieldsView()) {
            if (!vertex && f.name() == kVertex) vertex = &f.value();
            if (!sts && f.name() == kSts) sts = &f.value();
        }
        if (!vertex || !vertex->isInt()) return false;
        if (sts && (!sts->isArray() || !sts->elementsView().empty())) return false;
    }
    return true;
}

}  // namespace

MeklValue moveCornerStsToVertices(const FieldAccess& access, TargetCell& bugTarget, const MeklValue& mesh) {
    const MeklFields meshFields = matchRECORD(MatchContext{access.bugTarget, "in function wrapInRECORD"}, mesh);
    const MeklList vertices = access.forceGetVertices(meshFields);
    const MeklList faces = access.forceGetFaces(meshFields);
    const MeklArray noSts;

    // Faces are rebuilt only when one of their corners moves; the others are
    // shared as they are.
    std::vector<MeklValue> copies;
    std::vector<MeklValue> newFaces;
    bool changed = false;
    const auto nextIndex = [&] {
        std::size_t k = vertices.size() + copies.size();
        if (k > static_cast<std::size_t>(INT32_MAX)) throw Overflow();
        return static_cast<std::int32_t>(k);
    };

    for (std::size_t j = 0; j < faces.size(); ++j) {
        const MeklValue& face = faces[j];
        if (keepsItsCorners(face)) {
            if (changed) newFaces.push_back(face);
            continue;
        }
        MeklFields faceFields = matchRECORD(MatchContext{access.bugTarget, "in function wrapInRECORD"}, face);
        MeklList corners = access.forceGetCorners(faceFields);
        std::vector<MeklValue> newCorners;  // filled from the first moved corner on
        for (std::size_t c = 0; c < corners.size(); ++c) {
            const MeklValue& corner = corners[c];
            MeklFields cornerFields = matchRECORD(MatchContext{access.bugTarget, "in function wrapInRECORD"}, corner);
            std::int32_t i = access.forceGetVertex(cornerFields);
            MeklArray sts = getArrayField(access, cornerFields, kSts, noSts);
            if (sts.empty()) {
                if (!newCorners.empty()) newCorners.push_back(corner);
                continue;
            }
            const MeklValue& vertex = vertices.at(i);
            MeklFields vertexFields = matchRECORD(MatchContext{access.bugTarget, "in function wrapInRECORD"}, vertex);
            MeklFields copy = updateArrayField(access, vertexFields, kSts, [&](const MeklArray&) { return sts; },
                                               bugTarget);
            std::int32_t newIndex = nextIndex();
            copies.push_back(MeklValue::RECORD(copy));
            if (newCorners.empty()) newCorners.assign(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(c));
            newCorners.push_back(MeklValue::RECORD(
                updateIntegerField(access, cornerFields, kVertex, [&](std::int32_t) { return newIndex; }, bugTarget)));
        }
        if (newCorners.empty()) {
            if (changed) newFaces.push_back(face);
            continue;
        }
        if (!changed) {
            newFaces.assign(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(j));
            changed = true;
        }
        MeklList moved(newCorners);
        newFaces.push_back(MeklValue::RECORD(
            updateListField(faceFields, kCorners, [&](const MeklList&) { return moved; }, bugTarget)));
    }
    if (!changed) return mesh;

    MeklSeqBuilder allVertices(vertices.size() + copies.size());
    for (const MeklValue& v : vertices) allVertices.add(v);
    for (const MeklValue& v : copies) allVertices.add(v);
    MeklList newVertexList = allVertices.finish();
    MeklList newFaceList(newFaces);
    MeklFields withVertices =
        updateListField(meshFields, kVertices, [&](const MeklList&) { return newVertexList; }, bugTarget);
    return MeklValue::RECORD(
        updateListField(withVertices, kFaces, [&](const MeklList&) { return newFaceList; }, bugTarget));
}

}  // namespace mekalo::MekaloConverter
