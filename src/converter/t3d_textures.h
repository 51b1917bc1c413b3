#pragma once
// The texture of each surface as the brush writer places it: the surface's
// first color texture with a planar or "st" projection, its image's name
// and pixel size, and the axes a polygon's TextureU and TextureV come from.
//
// Warnings go to the warning stream and leave the file going: a surface or
// texture that is no record, and each field a texture lacks ("Internal
// Error: Expected field textureChannel not found in texture data!\n" ...);
// so do "Found badly UV-textured polygon!\n", "Could not invert affine
// polygon->object matrix!\n" and the two point-transformation warnings of an
// "st" polygon. An image that is looked up and cannot be read, and a transform
// list that cannot be turned into matrices, end the file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "converter/t3d_mesh.h"
#include "converter/t3d_writer_context.h"
#include "geometry/convex_split.h"
#include "geometry/matrix4x4.h"
#include "values/mekl_value.h"
#include "values/point3.h"

namespace mekalo::ExportUnrealT3D {

enum class Projection { Planar, St };

// What a polygon's texture placement is computed from: G maps object space
// to texture space (u along x, v along y, in texels), F the other way.
struct Mappings {
    Matrix4x4 forward;   // F
    Matrix4x4 backward;  // G
};

// The texture axes that follow from the two mappings.
struct TextureAxes {
    Point3 textureU;
    Point3 textureV;
    Point3 along;   // TextureU x TextureV, unit length unless it is zero
    Point3 origin;  // F(0, 0, 0)
};

inline constexpr double kDefaultResolution = 512.0;

// A surface's texture placement; without an accepted texture, a planar one
// of 512 x 512 texels and no name.
struct PreparedSurface {
    std::int32_t stIndex = -1;
    MeklList transforms;
    double w = kDefaultResolution;
    double h = kDefaultResolution;
    Projection projection = Projection::Planar;
    std::string textureName;

    // Worked out at the first polygon that needs them.
    std::optional<TextureAxes> planarAxes;
    std::optional<Mappings> stBase;  // Fst and Gst
};

// The surface's first texture of the "color" channel with a planar or "st"
// projection. Only that texture has its image looked up: a broken image
// reference in a texture that is passed over does not end the file.
PreparedSurface prepareSurface(const T3DWriterContext& context, const MeklValue& surface, const MeklSeq& images);

// The axes of every polygon of a planar surface, worked out at the first.
const TextureAxes& planarAxes(const T3DWriterContext& context, PreparedSurface& surface);

// The axes of one polygon of an "st" surface: the affine map that takes the
// texture coordinates of its first three corners to their positions. A
// polygon of fewer than three corners fails with "Polygons must have at least
// 3 vertices!\n".
TextureAxes stAxes(const T3DWriterContext& context, const T3DMesh& mesh, PreparedSurface& surface,
                   std::span<const PolygonSplit::VertexIndex> polygon, std::span<const Point3> positions);

}  // namespace mekalo::ExportUnrealT3D
