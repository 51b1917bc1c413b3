#include "geometry/mesh_transforms.h"

#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"

namespace mekalo {

namespace {

constexpr std::string_view kSceneNotRecord =
    "Expected RECORD type not found in function MeklTransformMesh.transformMeshObject!\n";
constexpr std::string_view kTexturesSceneNotRecord =
    "Expected RECORD type not found in function MeklTransformMesh.transformMeshTextures!\n";
constexpr std::string_view kSurfaceNotRecord =
    "Expected RECORD type not found in function MeklTransformMesh.transformTextures\n";
constexpr std::string_view kTextureNotRecord =
    "Expected RECORD type not found in function MeklTransformMesh.transformTexture!\n";
constexpr std::string_view kLayerNotBuildingRecord =
    "Expected BUILDINGRECORD type not found in function BMeklTransformMesh.transformMeshObject!\n";

struct Names {
    FieldName mesh{"mesh"}, vertices{"vertices"}, point{"point"}, x{"x"}, y{"y"}, z{"z"};
    FieldName surfaces{"surfaces"}, textures{"textures"}, transforms{"transforms"};
};

const Names& names() {
    static const Names n;
    return n;
}

// The list with f applied to every element, in order.
template <class F>
MeklList mapList(const MeklList& list, F& f) {
    MeklSeqBuilder out(list.size());
    for (const MeklValue& v : list) out.add(f(v));
    return out.finish();
}

// The point record with x, y and z replaced, in one walk. Each name must occur
// exactly once; the first that does not (in the order x, y, z) fails as its
// update would, and the field names it lists are the same.
MeklFields writePoint(const MeklFields& fields, const Point3& p, TargetCell& target) {
    const Names& n = names();
    MeklFieldsBuilder out(fields.size());
    int count[3] = {0, 0, 0};
    for (const MeklField& f : fields) {
        FieldName name = f.name();
        if (name == n.x) {
            ++count[0];
            out.add(MeklField(name, MeklValue::REAL(p.x)));
        } else if (name == n.y) {
            ++count[1];
            out.add(MeklField(name, MeklValue::REAL(p.y)));
        } else if (name == n.z) {
            ++count[2];
            out.add(MeklField(name, MeklValue::REAL(p.z)));
        } else {
            out.add(f);
        }
    }
    const FieldName written[3] = {n.x, n.y, n.z};
    for (int k = 0; k < 3; ++k)
        if (count[k] != 1) detail::updateCountFailure(target, fields, written[k]);
    return out.finish();
}

}  // namespace

namespace MeklTransformMesh {

MeklValue transformMeshObject(const MeklValue& scene, TargetCell& failureTarget, const FieldAccess& access,
                              const MeklValue& step) {
    if (!scene.isRecord()) reportFailure(kSeverityError, failureTarget, kSceneNotRecord);
    const Names& n = names();
    const MatchContext recordUpdate{access.bugTarget, "function updateRecordField"};
    const MeklCoordTransforms::TransformContext context{access.bugTarget, access.errorTarget};
    std::optional<Matrix4x4> matrix;  // built at the first vertex

    auto moveVertex = [&](const MeklValue& vertex) {
        MeklFields vertexFields = vertex.asRecord();
        return MeklValue::RECORD(detail::updateWalk(vertexFields, n.point, access.bugTarget, [&](const MeklValue& old) {
            MeklFields point = matchRECORD(recordUpdate, old);
            Point3 p{getRealField(access, point, n.x, 0.0), getRealField(access, point, n.y, 0.0),
                     getRealField(access, point, n.z, 0.0)};
            if (!matrix) matrix = MeklCoordTransforms::transformToMatrix4x4(context, step);
            return MeklValue::RECORD(writePoint(point, Matrix4x4::Trans::transformPoint(*matrix, p), access.bugTarget));
        }));
    };
    auto moveVertices = [&](const MeklList& vertices) { return mapList(vertices, moveVertex); };
    MeklFields fields = detail::updateWalk(scene.asRecord(), n.mesh, access.bugTarget, [&](const MeklValue& old) {
        MeklFields mesh = matchRECORD(recordUpdate, old);
        return MeklValue::RECORD(updateListField(mesh, n.vertices, moveVertices, access.bugTarget));
    });
    return MeklValue::RECORD(fields);
}

MeklValue transformMeshTextures(const MeklValue& scene, TargetCell& target, const MeklValue& step) {
    if (!scene.isRecord()) reportFailure(kSeverityError, target, kTexturesSceneNotRecord);
    const Names& n = names();

    auto prependStep = [&](const MeklList& transforms) {
        MeklSeqBuilder out(transforms.size() + 1);
        out.add(step);
        for (const MeklValue& t : transforms) out.add(t);
        return out.finish();
    };
    auto texture = [&](const MeklValue& t) {
        if (!t.isRecord()) reportFailure(kSeverityError, target, kTextureNotRecord);
        return MeklValue::RECORD(updateListField(t.asRecord(), n.transforms, prependStep, target));
    };
    auto textures = [&](const MeklList& list) { return mapList(list, texture); };
    auto surface = [&](const MeklValue& s) {
        if (!s.isRecord()) reportFailure(kSeverityError, target, kSurfaceNotRecord);
        return MeklValue::RECORD(updateListField(s.asRecord(), n.textures, textures, target));
    };
    auto surfaces = [&](const MeklList& list) { return mapList(list, surface); };
    return MeklValue::RECORD(updateListField(scene.asRecord(), n.surfaces, surfaces, target));
}

}  // namespace MeklTransformMesh

namespace BMeklTransformMesh {

BLV transformMeshObject(TargetCell& target, const BLV& layer, const Point3& offset) {
    if (!layer.isRecord()) reportFailure(kSeverityError, target, kLayerNotBuildingRecord);
    const Names& n = names();
    const BFields fields = layer.asRecord();
    const BFields mesh = buildingRecordField(fields, n.mesh, BFields());
    const BList vertices = buildingListField(mesh, n.vertices);

    std::optional<Matrix4x4> matrix;  // built at the first vertex
    std::vector<BLV> moved;
    for (const BLV& vertex : vertices) {
        BFields v = vertex.asRecord();
        Point3 p{buildingRealField(v, n.x, 0.0), buildingRealField(v, n.y, 0.0), buildingRealField(v, n.z, 0.0)};
        if (!matrix)
            matrix = BMeklCoordTransforms::transformToMatrix4x4(
                target, BLV::SUMVALUE("TranslateXYZ", BLV::POINT(offset)));
        Point3 q = Matrix4x4::Trans::transformPoint(*matrix, p);
        v = addRealField(v, n.x, q.x);
        v = addRealField(v, n.y, q.y);
        v = addRealField(v, n.z, q.z);
        moved.push_back(BLV::BUILDINGRECORD(v));
    }
    BFields newMesh = addListField(mesh, n.vertices, BList::fromVector(moved));
    return BLV::BUILDINGRECORD(addRecordField(fields, n.mesh, newMesh));
}

}  // namespace BMeklTransformMesh

BLV transformMeshObjectB(TargetCell& target, const std::optional<Point3>& pivot, const BLV& layer) {
    if (!pivot) return layer;
    return BMeklTransformMesh::transformMeshObject(target, layer, {-pivot->x, -pivot->y, -pivot->z});
}

}  // namespace mekalo
