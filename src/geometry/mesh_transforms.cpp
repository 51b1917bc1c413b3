/*
 * Rewrites scene values so that a mesh moves under a transform step. For Mekl scenes,
 * transformMeshObject replaces the point of each vertex under mesh.vertices. A packed column of
 * points is moved in one pass and vertex records one by one, and any vertex or packed list whose
 * points come back bit-for-bit unchanged is kept as given. transformMeshTextures puts the step at
 * the front of the transforms list of each texture of each surface. The building-value path
 * translates each vertex's x, y and z by an offset, and transformMeshObjectB uses it to move a
 * pivot to the origin.
 */
#include "geometry/mesh_transforms.h"

#include <bit>
#include <cstdint>

#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo {

namespace {

using MeklScene::kMesh;
using MeklScene::kPoint;
using MeklScene::kSurfaces;
using MeklScene::kTextures;
using MeklScene::kTransforms;
using MeklScene::kVertices;
using MeklScene::kX;
using MeklScene::kY;
using MeklScene::kZ;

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
    MeklFieldsBuilder out(fields.size());
    // Counts how often each of x, y and z was met; a record with a duplicate or missing coordinate
    // field fails after the walk, not during it.
    int count[3] = {0, 0, 0};
    for (const MeklField& f : fields) {
        FieldName name = f.name();
        if (name == kX) {
            ++count[0];
            out.add(MeklField(name, MeklValue::REAL(p.x)));
        } else if (name == kY) {
            ++count[1];
            out.add(MeklField(name, MeklValue::REAL(p.y)));
        } else if (name == kZ) {
            ++count[2];
            out.add(MeklField(name, MeklValue::REAL(p.z)));
        } else {
            out.add(f);
        }
    }
    const FieldName written[3] = {kX, kY, kZ};
    // Checked in the order x, y, z, so the first bad name is the one reported; the rebuilt record
    // keeps the fields in their original order.
    for (int k = 0; k < 3; ++k)
        if (count[k] != 1) updateCountFailure(target, fields, written[k]);
    return out.finish();
}

bool sameBits(const Point3& a, const Point3& b) {
    // Compares bit patterns, not values: 0.0 and -0.0 differ here although == calls them equal,
    // and a NaN equals a NaN with the same bits.
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
           std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
}

// Packed vertices with every point moved by the matrix, their coordinates
// shared. Where no point changes in a bit (a scale of 1) the list is kept as
// it is, and no column is made.
MeklValue movePackedPoints(const MeklValue& list, const PackedVertices& packed, const Matrix4x4& m) {
    const PoolVector<Point3>& points = *packed.points;
    PoolVector<Point3> moved;
    bool changed = false;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point3 q = Matrix4x4::Trans::transformPoint(m, points[k]);
        // Copy on first change: nothing is allocated while points stay the same. Example: if the
        // first point is unchanged and the second moves, at k = 1 the first point is copied in,
        // and from then on every result, changed or not, is appended.
        if (!changed) {
            if (sameBits(points[k], q)) continue;
            changed = true;
            moved.reserve(points.size());
            moved.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(k));
        }
        moved.push_back(q);
    }
    if (!changed) return list;
    // The new point column is paired with the existing sts of the packed vertices.
    return packedVerticesList({makeColumn(std::move(moved)), packed.sts});
}

}  // namespace

namespace MeklTransformMesh {

MeklValue transformMeshObject(const MeklValue& scene, TargetCell& failureTarget, const FieldAccess& access,
                              const MeklValue& step) {
    if (!scene.isRecord()) reportFailure(kSeverityError, failureTarget, kSceneNotRecord);
    const MatchContext recordUpdate{access.bugTarget, "function updateRecordField"};
    const MeklCoordTransforms::TransformContext context{access.bugTarget, access.errorTarget};
    // Decoding waits until a point is reached, so a scene with no vertex points never decodes the
    // step or reports on it.
    std::optional<Matrix4x4> matrix;  // built at the first vertex

    // A vertex whose point comes back the same in every bit (a scale of 1)
    // is kept as it is: the record written back would equal it.
    auto moveVertex = [&](const MeklValue& vertex) {
        MeklFields vertexFields = vertex.asRecord();
        // Set to false when any point update changes a bit; a vertex left the same is returned as
        // the original value, not as a rebuilt record.
        bool same = true;
        MeklFields moved = updateField(vertexFields, kPoint, access.bugTarget, [&](const MeklValue& old) {
            MeklFields point = matchRECORD(recordUpdate, old);
            Point3 p{getRealField(access, point, kX, 0.0), getRealField(access, point, kY, 0.0),
                     getRealField(access, point, kZ, 0.0)};
            if (!matrix) matrix = MeklCoordTransforms::transformToMatrix4x4(context, step);
            const Point3 q = Matrix4x4::Trans::transformPoint(*matrix, p);
            MeklFields written = writePoint(point, q, access.bugTarget);
            same = same && sameBits(p, q);
            return MeklValue::RECORD(std::move(written));
        });
        return same ? vertex : MeklValue::RECORD(std::move(moved));
    };
    // Packed vertices move as a column; records one by one, each as read.
    auto moveVertices = [&](const MeklValue& old) {
        if (const PackedVertices* packed = packedVerticesOf(old)) {
            // An empty column is returned untouched without decoding the step.
            if (packed->points->empty()) return old;
            // Built unconditionally here, once per packed list, since the whole column moves in
            // one call.
            matrix = MeklCoordTransforms::transformToMatrix4x4(context, step);
            return movePackedPoints(old, *packed, *matrix);
        }
        return MeklValue::LIST(mapList(old.asList(), moveVertex));
    };
    MeklFields fields = updateField(scene.asRecord(), kMesh, access.bugTarget, [&](const MeklValue& old) {
        MeklFields mesh = matchRECORD(recordUpdate, old);
        return MeklValue::RECORD(updateField(mesh, kVertices, access.bugTarget, moveVertices));
    });
    return MeklValue::RECORD(fields);
}

MeklValue transformMeshTextures(const MeklValue& scene, TargetCell& target, const MeklValue& step) {
    if (!scene.isRecord()) reportFailure(kSeverityError, target, kTexturesSceneNotRecord);

    auto prependStep = [&](const MeklList& transforms) {
        MeklSeqBuilder out(transforms.size() + 1);
        // The new step goes first; because a list stands for M1·…·Mn with its last step acting
        // first, it is applied after the texture's existing transforms.
        out.add(step);
        for (const MeklValue& t : transforms) out.add(t);
        return out.finish();
    };
    auto texture = [&](const MeklValue& t) {
        if (!t.isRecord()) reportFailure(kSeverityError, target, kTextureNotRecord);
        return MeklValue::RECORD(updateListField(t.asRecord(), kTransforms, prependStep, target));
    };
    auto textures = [&](const MeklList& list) { return mapList(list, texture); };
    // Nesting runs scene.surfaces, then each surface's textures, then each texture's transforms;
    // each level checks that its element is a record before updating it.
    auto surface = [&](const MeklValue& s) {
        if (!s.isRecord()) reportFailure(kSeverityError, target, kSurfaceNotRecord);
        return MeklValue::RECORD(updateListField(s.asRecord(), kTextures, textures, target));
    };
    auto surfaces = [&](const MeklList& list) { return mapList(list, surface); };
    return MeklValue::RECORD(updateListField(scene.asRecord(), kSurfaces, surfaces, target));
}

}  // namespace MeklTransformMesh

namespace BMeklTransformMesh {

BLV transformMeshObject(TargetCell& target, const BLV& layer, const Point3& offset) {
    if (!layer.isRecord()) reportFailure(kSeverityError, target, kLayerNotBuildingRecord);
    const BFields fields = layer.asRecord();
    // A layer without a mesh record is read as if it had an empty one.
    const BFields mesh = buildingRecordField(fields, kMesh, BFields());
    const BList vertices = buildingListField(mesh, kVertices);

    std::optional<Matrix4x4> matrix;  // built at the first vertex
    std::vector<BLV> moved;
    for (const BLV& vertex : vertices) {
        BFields v = vertex.asRecord();
        // A vertex missing x, y or z is read with 0.0 in its place.
        Point3 p{buildingRealField(v, kX, 0.0), buildingRealField(v, kY, 0.0), buildingRealField(v, kZ, 0.0)};
        // The offset is wrapped as a TranslateXYZ building SUMVALUE and decoded once, at the first
        // vertex; an empty vertex list never builds it.
        if (!matrix)
            matrix = BMeklCoordTransforms::transformToMatrix4x4(target,
                                                                BLV::SUMVALUE("TranslateXYZ", BLV::POINT(offset)));
        Point3 q = Matrix4x4::Trans::transformPoint(*matrix, p);
        v = addRealField(v, kX, q.x);
        v = addRealField(v, kY, q.y);
        v = addRealField(v, kZ, q.z);
        moved.push_back(BLV::BUILDINGRECORD(v));
    }
    BFields newMesh = addListField(mesh, kVertices, BList::fromVector(moved));
    return BLV::BUILDINGRECORD(addRecordField(fields, kMesh, newMesh));
}

}  // namespace BMeklTransformMesh

BLV transformMeshObjectB(TargetCell& target, const std::optional<Point3>& pivot, const BLV& layer) {
    if (!pivot) return layer;
    // Translating by the negated pivot moves the pivot to the origin. Example: pivot (1, 2, 3)
    // sends a vertex at (1, 2, 3) to (0, 0, 0) and one at (2, 2, 3) to (1, 0, 0).
    return BMeklTransformMesh::transformMeshObject(target, layer, {-pivot->x, -pivot->y, -pivot->z});
}

}  // namespace mekalo
