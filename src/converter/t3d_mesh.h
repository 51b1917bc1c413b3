#pragma once
// The mesh of the scene as the brush writer reads it: a packed mesh through
// its own columns, a mesh of records through the checked accessors, both
// seen through one plain view (values/packed_mesh.h).
//
// Failures (to cells.errorTarget unless said otherwise):
//   "Internal Error: Scene does not contain expected mesh and surface data in
//     function unpackPolygonMeshTop!\n" (a scene that is no record, or lacks
//     "mesh", "surfaces" or "images");
//   "Internal Error: Scene does not contain expected face and vertex data in
//     function unpackPolygonMeshTop!\n" and the mesh record printed;
//   "Error: Face F refers to the vertex V, which does not exist (the object
//     has N vertices)!\n", for the first such corner in face order;
//   the accessors' kind and missing-field failures for a mesh of records.

#include <cstddef>
#include <cstdint>
#include <span>

#include "converter/t3d_writer_context.h"
#include "values/mekl_value.h"
#include "values/packed_mesh.h"
#include "values/point3.h"

namespace mekalo::ExportUnrealT3D {

// The mesh a file is written from: a packed mesh's own columns, or what is
// read from a mesh of records with the checked accessors (its faces at once,
// its vertices as the polygons need them).
struct T3DMesh {
    MeklSeq surfaces;
    MeklSeq images;
    PlainMesh plain;
    std::size_t vertexCount = 0;
    bool packed = false;
    MeklSeq vertexRecords;  // a mesh of records: its vertices
    PlainMeshArrays read;   // a mesh of records: its faces, then the positions read
};

// The scene's mesh, surfaces and images, every corner checked against the
// vertices.
T3DMesh unpackPolygonMeshTop(const T3DWriterContext& context, const MeklValue& scene);

// The position of every vertex a written polygon can use: a packed mesh's
// points column; from records, the points read one by one, where the
// vertices of two-corner faces are never read, since those faces are dropped.
std::span<const Point3> readPositions(const T3DWriterContext& context, T3DMesh& mesh);

// The coordinates of texture-coordinate set `set` at a vertex, as the point
// (s, t, 0). A vertex that no map of the set names has no entry for it (no
// "sts", or an "sts" that ends before the set, or no set at all): it stands
// at (0, 0), as a gap before a later set does.
Point3 textureCoordinates(const T3DWriterContext& context, const T3DMesh& mesh, std::size_t v, std::int32_t set);

}  // namespace mekalo::ExportUnrealT3D
