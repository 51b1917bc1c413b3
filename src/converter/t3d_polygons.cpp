#include "converter/t3d_polygons.h"

#include <string_view>

#include "errors/report.h"

namespace mekalo::ExportUnrealT3D {

namespace {

constexpr std::string_view kDegeneratePolygon = "Degenerate convex polygon found!\n";

constexpr std::size_t kMaxCorners = 16;

void addConvex(const T3DWriterContext& context, PolygonItems& out, std::int32_t surface,
               std::span<const PolygonSplit::VertexIndex> polygon) {
    if (polygon.size() <= kMaxCorners) {
        out.add(surface, polygon);
        return;
    }
    for (const PolygonSplit::IndexPolygon& piece : PolygonSplit::splitTo16Vertices(polygon, context.cells.errorTarget))
        out.add(surface, piece);
}

// The pieces of a concave face. A polygon that no diagonal splits comes back
// whole and is then cut like a convex one, so no piece exceeds 16 corners.
void addConcave(const T3DWriterContext& context, PolygonItems& out, std::int32_t surface,
                std::span<const PolygonSplit::VertexIndex> face, std::span<const Point3> positions,
                const PolygonSplit::SplitTargets& targets, PolygonSplit::SplitBudget& budget) {
    for (const PolygonSplit::IndexPolygon& piece : PolygonSplit::fixConvex(face, positions, targets, budget)) {
        if (piece.size() == 2) {
            reportMessage(kSeverityWarning, context.cells.lineTarget, kDegeneratePolygon);
            continue;
        }
        addConvex(context, out, surface, piece);
    }
}

}  // namespace

PolygonItems preparePolygons(const T3DWriterContext& context, const PlainMesh& plain,
                             std::span<const Point3> positions) {
    using PolygonSplit::Convexity;
    PolygonItems out;
    out.items.reserve(plain.faceCount());
    out.corners.reserve(plain.cornerCount());
    // Every face is classified, so a face that no diagonal splits (a
    // self-intersecting sliver, common in real objects) is an everyday
    // event: its notice and vertex listing go to the warning stream with the
    // writer's other warnings, not one dialog per line.
    TargetCell splitNotices(target::ToStream{&context.warnings});
    const PolygonSplit::SplitTargets targets{context.cells.bugTarget, splitNotices};
    PolygonSplit::SplitBudget budget(plain.cornerCount());
    for (std::size_t f = 0; f < plain.faceCount(); ++f) {
        const std::int32_t surface = plain.faceSurfaces[f];
        const std::span<const PolygonSplit::VertexIndex> face = plain.cornersOf(f);
        if (face.size() == 2) {
            reportMessage(kSeverityWarning, context.cells.lineTarget, kDegeneratePolygon);
            continue;
        }
        if (face.size() < 3) {
            // Too few corners for a normal: the writing step passes it over.
            out.add(surface, face);
            continue;
        }
        switch (PolygonSplit::classifyPolygon(face, positions)) {
            case Convexity::Degenerate:
                // Not split; the normal search decides whether it is written.
                // A face without turns in its projection can still have a
                // normal in space (stacked vertices, a coordinate that is not
                // a number), so a large one is cut all the same: Unreal takes
                // no polygon of more than 16 corners.
                addConvex(context, out, surface, face);
                break;
            case Convexity::Concave: addConcave(context, out, surface, face, positions, targets, budget); break;
            default: addConvex(context, out, surface, face); break;
        }
    }
    return out;
}

}  // namespace mekalo::ExportUnrealT3D
