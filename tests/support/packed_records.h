#pragma once
// A mesh of records (a "vertices" and a "faces" LIST, each record of the
// canonical shape) held packed, as every importer holds it: tests run the
// scene changes and the writers over both forms of one mesh. A record that
// is not of the canonical shape raises Match.

#include <cstdint>
#include <vector>

#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo::test {

inline const MeklValue& packedField(const MeklValue& record, FieldName name) {
    const MeklField* f = record.asRecord().find(name);
    if (!f) throw Match();
    return f->value();
}

// Adds the "sts" of a vertex or a corner record: absent, or an ARRAY of {s, t}.
inline void addRecordSts(StColumnsBuilder& sts, const MeklValue& record) {
    const MeklField* f = record.asRecord().find(MeklScene::kSts);
    if (!f) return sts.add(false);
    std::vector<StPair> entries;
    for (const MeklValue& e : f->value().asArray())
        entries.push_back({packedField(e, MeklScene::kS).asReal(), packedField(e, MeklScene::kT).asReal()});
    sts.add(true, entries);
}

inline MeklValue packedMesh(const MeklValue& recordMesh) {
    PoolVector<Point3> points;
    StColumnsBuilder vertexSts;
    for (const MeklValue& v : packedField(recordMesh, MeklScene::kVertices).asList()) {
        const MeklValue& p = packedField(v, MeklScene::kPoint);
        points.push_back({packedField(p, MeklScene::kX).asReal(), packedField(p, MeklScene::kY).asReal(),
                          packedField(p, MeklScene::kZ).asReal()});
        addRecordSts(vertexSts, v);
    }
    PoolVector<std::uint32_t> starts{0};
    PoolVector<std::int32_t> corners, surfaces;
    StColumnsBuilder cornerSts;
    for (const MeklValue& f : packedField(recordMesh, MeklScene::kFaces).asList()) {
        for (const MeklValue& c : packedField(f, MeklScene::kCorners).asList()) {
            corners.push_back(packedField(c, MeklScene::kVertex).asInt());
            addRecordSts(cornerSts, c);
        }
        starts.push_back(static_cast<std::uint32_t>(corners.size()));
        surfaces.push_back(packedField(f, MeklScene::kSurface).asInt());
    }
    return packedMeshRecord({makeColumn(std::move(points)), vertexSts.finish()},
                            {makeColumn(std::move(starts)), makeColumn(std::move(corners)),
                             makeColumn(std::move(surfaces)), cornerSts.finish()});
}

// The scene with its "mesh" held packed; every other field as it is.
inline MeklValue withPackedMesh(const MeklValue& scene) {
    MeklFieldsBuilder out(scene.asRecord().size());
    for (const MeklField& f : scene.asRecord())
        out.add(f.name() == MeklScene::kMesh ? MeklField(f.name(), packedMesh(f.value())) : f);
    return MeklValue::RECORD(out.finish());
}

}  // namespace mekalo::test
