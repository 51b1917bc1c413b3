#pragma once
// The polygons a brush file lists: every face of the mesh made convex and cut
// to at most 16 corners, since Unreal takes nothing else.
//
// A face of two corners is dropped with "Degenerate convex polygon found!\n"
// to cells.lineTarget (so is a piece of two corners that the splitting
// gives); the notices of faces that no diagonal splits go to the warning
// stream. The splitting's failures are raised through cells.bugTarget and
// cells.errorTarget.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "converter/t3d_writer_context.h"
#include "geometry/convex_split.h"
#include "values/packed_mesh.h"
#include "values/point3.h"

namespace mekalo::ExportUnrealT3D {

struct PolygonItem {
    std::int32_t surface;
    std::size_t start;  // into PolygonItems::corners
    std::size_t count;
};

// The polygons in the order they are written, their corners in one array.
struct PolygonItems {
    std::vector<PolygonItem> items;
    std::vector<PolygonSplit::VertexIndex> corners;

    void add(std::int32_t surface, std::span<const PolygonSplit::VertexIndex> polygon) {
        items.push_back({surface, corners.size(), polygon.size()});
        corners.insert(corners.end(), polygon.begin(), polygon.end());
    }
    std::span<const PolygonSplit::VertexIndex> cornersOf(const PolygonItem& item) const {
        return std::span(corners.data() + item.start, item.count);
    }
};

// The faces in mesh order, each convex and of at most 16 corners, or cut
// into such pieces; a face of fewer than two corners is kept as it is (the
// writing passes over it, having no normal).
PolygonItems preparePolygons(const T3DWriterContext& context, const PlainMesh& mesh, std::span<const Point3> positions);

}  // namespace mekalo::ExportUnrealT3D
