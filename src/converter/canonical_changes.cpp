#include "converter/canonical_changes.h"

#include <vector>

#include "geometry/mesh_transforms.h"
#include "importers/image_resolutions.h"
#include "importers/neutral_file_names.h"

namespace mekalo::MekaloConverter {

namespace {

constexpr std::string_view kNotARecord =
    "Internal error: Expected RECORD type not found in MekaloConverter.modifyCanonical!\n";
constexpr Severity kInternalErrorSeverity = 0.9;

struct Names {
    FieldName mesh{"mesh"}, images{"images"}, fileName{"fileName"}, resolution{"resolution"};
    FieldName vertices{"vertices"}, faces{"faces"}, corners{"corners"}, vertex{"vertex"}, sts{"sts"};
};

const Names& names() {
    static const Names n;
    return n;
}

// Every image record of the scene through f, in list order.
template <class F>
MeklValue mapImages(const CanonicalContext& ctx, const MeklValue& scene, F&& f) {
    const Names& n = names();
    auto images = [&](const MeklList& list) {
        MeklSeqBuilder out(list.size());
        for (const MeklValue& image : list) out.add(wrapRECORD(ctx.access.bugTarget, image, f));
        return out.finish();
    };
    return MeklValue::RECORD(updateListField(scene.asRecord(), n.images, images, ctx.access.bugTarget));
}

// The image name as text for the platform, with its root and extension
// replaced, read back into a neutral file name.
MeklFields rewriteFileName(const CanonicalContext& ctx, const ConversionSettings& s, const MeklFields& neutral) {
    std::string name = neutralToPlatform(ctx.access, neutral, s.operatingSystemType, ctx.cells.errorTarget);
    if (name.compare(0, s.fromTextureRoot.size(), s.fromTextureRoot) == 0)
        name = s.toTextureRoot + name.substr(s.fromTextureRoot.size());
    name = replaceFileExtension(s.textureExtension, name);
    BFields fields = anyFileNameToMeklNeutral(ctx.cells.textTarget, ctx.cells.textTarget, name);
    return neutralFileNameRecord(fields).asRecord();
}

MeklValue transformScene(const CanonicalContext& ctx, const MeklValue& scene, const MeklValue& step) {
    MeklValue moved = MeklTransformMesh::transformMeshObject(scene, ctx.cells.errorTarget, ctx.access, step);
    return MeklTransformMesh::transformMeshTextures(moved, ctx.cells.errorTarget, step);
}

}  // namespace

MeklValue modifyCanonical(const CanonicalContext& ctx, const MeklValue& scene, const ConversionSettings& settings,
                          double scale, double defaultWidth, double defaultHeight) {
    const Names& n = names();
    MeklValue current = scene;

    if (!current.isRecord()) {
        reportMessage(kInternalErrorSeverity, ctx.cells.lineTarget, kNotARecord);
    } else {
        current = mapImages(ctx, current, [&](const MeklFields& image) {
            MeklFields neutral = getRecordField(ctx.access, image, n.fileName, MeklFields());
            return updateRecordField(image, n.fileName, rewriteFileName(ctx, settings, neutral),
                                     ctx.access.bugTarget);
        });
        current = mapImages(ctx, current, [&](const MeklFields& image) {
            MeklFields neutral = getRecordField(ctx.access, image, n.fileName, MeklFields());
            MeklValue resolution = ImageResolutions::makeImageResolution(
                ctx.progress, ctx.cells.errorTarget, settings.autoDetectTextureResolution, defaultWidth,
                defaultHeight, ctx.access, neutral, settings.operatingSystemType);
            return setRecordField(image, n.resolution, resolution.asRecord(), ctx.access.bugTarget);
        });
    }

    current = transformScene(ctx, current, MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({scale, scale, scale})));
    for (const MeklValue& step : parseCoordinateTransformation(settings.coordinateTransformationText, ""))
        current = transformScene(ctx, current, step);

    MeklFields fields = detail::updateWalk(current.asRecord(), n.mesh, ctx.access.bugTarget, [&](const MeklValue& mesh) {
        return moveCornerStsToVertices(ctx.access, ctx.cells.bugTarget, mesh);
    });
    return MeklValue::RECORD(fields);
}

MeklValue moveCornerStsToVertices(const FieldAccess& access, TargetCell& bugTarget, const MeklValue& mesh) {
    const Names& n = names();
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
        MeklFields faceFields = matchRECORD(MatchContext{access.bugTarget, "in function wrapInRECORD"}, face);
        MeklList corners = access.forceGetCorners(faceFields);
        std::vector<MeklValue> newCorners;  // filled from the first moved corner on
        for (std::size_t c = 0; c < corners.size(); ++c) {
            const MeklValue& corner = corners[c];
            MeklFields cornerFields = matchRECORD(MatchContext{access.bugTarget, "in function wrapInRECORD"}, corner);
            std::int32_t i = access.forceGetVertex(cornerFields);
            MeklArray sts = getArrayField(access, cornerFields, n.sts, noSts);
            if (sts.empty()) {
                if (!newCorners.empty()) newCorners.push_back(corner);
                continue;
            }
            const MeklValue& vertex = vertices.at(i);
            MeklFields vertexFields = matchRECORD(MatchContext{access.bugTarget, "in function wrapInRECORD"}, vertex);
            MeklFields copy = updateArrayField(access, vertexFields, n.sts, [&](const MeklArray&) { return sts; },
                                               bugTarget);
            std::int32_t newIndex = nextIndex();
            copies.push_back(MeklValue::RECORD(copy));
            if (newCorners.empty()) newCorners.assign(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(c));
            newCorners.push_back(MeklValue::RECORD(
                updateIntegerField(access, cornerFields, n.vertex, [&](std::int32_t) { return newIndex; }, bugTarget)));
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
            updateListField(faceFields, n.corners, [&](const MeklList&) { return moved; }, bugTarget)));
    }
    if (!changed) return mesh;

    MeklSeqBuilder allVertices(vertices.size() + copies.size());
    for (const MeklValue& v : vertices) allVertices.add(v);
    for (const MeklValue& v : copies) allVertices.add(v);
    MeklList newVertexList = allVertices.finish();
    MeklList newFaceList(newFaces);
    MeklFields withVertices =
        updateListField(meshFields, n.vertices, [&](const MeklList&) { return newVertexList; }, bugTarget);
    return MeklValue::RECORD(
        updateListField(withVertices, n.faces, [&](const MeklList&) { return newFaceList; }, bugTarget));
}

}  // namespace mekalo::MekaloConverter
