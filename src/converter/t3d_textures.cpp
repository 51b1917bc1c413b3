/*
 * Turns each surface record into the texture placement the brush writer uses, then the per-polygon
 * axes that placement yields. prepareSurface walks the surface's texture list through
 * getFirstColorTexture, keeps the first "color" texture with a "planar" or "st" projection, and
 * reads its image name, pixel size, st index and transform list, warning and keeping defaults
 * where a field is absent. planarAxes turns the transform list plus the texel steps into one
 * matrix pair and caches the resulting axes in the surface. stAxes builds a fresh pair for every
 * polygon from its first three corners, composed with a cached texel-only base, and axesOf reads
 * TextureU, TextureV, their unit cross product and the origin off either pair.
 */
#include "converter/t3d_textures.h"

#include <cmath>
#include <string_view>

#include "errors/exceptions.h"
#include "geometry/coord_transforms.h"
#include "geometry/vectors.h"
#include "importers/neutral_file_names.h"
#include "values/field_access.h"
#include "values/scene_schema.h"

namespace mekalo::ExportUnrealT3D {

namespace {

using MeklScene::kFileName;
using MeklScene::kH;
using MeklScene::kImage;
using MeklScene::kProjection;
using MeklScene::kResolution;
using MeklScene::kStIndex;
using MeklScene::kTextureChannel;
using MeklScene::kTextures;
using MeklScene::kTransforms;
using MeklScene::kW;

// Each of these messages goes to the warning stream through warn, except kTooFewStCorners, which
// is passed to reportFailure against errorTarget.
constexpr std::string_view kSurfaceNotRecord =
    "Internal Error: Expected RECORD type not found in ExportUnrealT3D.prepareSurface!\n";
// The misspelt module name is the message users have always seen.
constexpr std::string_view kNoTextures =
    "Internal Error: Expected field textures not found in ExportUnlrealT3D.prepareSurface!\n";
constexpr std::string_view kTextureNotRecord =
    "Internal error: Expected RECORD type not found in ExportUnrealT3D.getFirstColorTexture!\n";
constexpr std::string_view kNoTextureChannel =
    "Internal Error: Expected field textureChannel not found in texture data!\n";
constexpr std::string_view kNoProjection = "Internal Error: Expected field projection not found in texture data!\n";
constexpr std::string_view kNoImage = "Internal Error: Expected field image not found in texture data!\n";
constexpr std::string_view kNoStIndex = "Internal Error: Expected field stIndex not found in texture data!\n";
constexpr std::string_view kNoTransforms = "Internal Error: Expected field transforms not found in texture data!\n";
constexpr std::string_view kTooFewStCorners = "Polygons must have at least 3 vertices!\n";
constexpr std::string_view kBadlyUVTextured = "Found badly UV-textured polygon!\n";
constexpr std::string_view kSingularPolygonMatrix = "Could not invert affine polygon->object matrix!\n";
constexpr std::string_view kObjectToTexture = "Could not transform vertex from object space to texture space!\n";
constexpr std::string_view kTextureToObject = "Could not transform vertex from texture space to object space!\n";

// Flushing after every warning makes it visible at once, even when a later failure ends the file.
void warn(TextOutput& warnings, std::string_view message) {
    warnings.write(message);
    warnings.flush();
}

// Both separators are searched whatever platform rendered the name: "a/b\\c.png" gives "c.png",
// and a name with no separator comes back whole.
std::string_view baseName(std::string_view fileName) {
    std::size_t slash = fileName.find_last_of("/\\");
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

// The accepted texture's fields, or none.
std::optional<PreparedSurface> getFirstColorTexture(const T3DWriterContext& context, const MeklList& textures,
                                                    const MeklSeq& images) {
    const FieldAccess& access = context.access;
    // A non-record entry ends the search with no texture, even if a later entry would qualify; a
    // texture missing its channel or projection keeps an empty string there and is then skipped by
    // the test below.
    for (const MeklValue& textureValue : textures) {
        if (!textureValue.isRecord()) {
            warn(context.warnings, kTextureNotRecord);
            return std::nullopt;
        }
        const MeklFields texture = textureValue.asRecord();
        MeklString channel;
        if (hasField(texture, kTextureChannel)) channel = getStringField(access, texture, kTextureChannel);
        else warn(context.warnings, kNoTextureChannel);
        MeklString projection;
        if (hasField(texture, kProjection)) projection = getStringField(access, texture, kProjection);
        else warn(context.warnings, kNoProjection);
        const bool planar = projection == "planar";
        const bool st = projection == "st";
        // Only exact matches count: a projection of "cylindrical" or a channel of "bump" moves on
        // to the next texture.
        if (!(planar || st) || !(channel == "color")) continue;

        PreparedSurface prepared;
        prepared.projection = st ? Projection::St : Projection::Planar;
        std::int32_t imageIndex = -1;
        if (hasField(texture, kImage)) imageIndex = forceGetIntegerField(access, texture, kImage);
        else warn(context.warnings, kNoImage);
        const MeklValue& image = images.at(imageIndex);
        // The image's file name is rendered for the target platform, cut to its last path
        // component and passed through removeFileExtension; the resolution record gives w and h,
        // which texelSteps later divides by.
        wrapInRECORD(access.bugTarget, image, [&](const MeklFields& imageFields) {
            const MatchContext match{access.bugTarget, "function getFirstColorTexture"};
            const MeklFields neutral = matchRECORD(match, forceGetField(access, imageFields, kFileName));
            const std::string rendered = neutralToPlatform(access, neutral, context.operatingSystemType,
                                                           context.cells.errorTarget);
            prepared.textureName = removeFileExtension(baseName(rendered));
            const MeklFields resolution = matchRECORD(match, forceGetField(access, imageFields, kResolution));
            prepared.w = forceGetRealField(access, resolution, kW);
            prepared.h = forceGetRealField(access, resolution, kH);
        });
        // Only an "st" texture reads stIndex; a planar one keeps -1.
        if (st) {
            if (hasField(texture, kStIndex)) prepared.stIndex = forceGetIntegerField(access, texture, kStIndex);
            else warn(context.warnings, kNoStIndex);
        }
        if (hasField(texture, kTransforms)) prepared.transforms = getListField(access, texture, kTransforms);
        else warn(context.warnings, kNoTransforms);
        return prepared;
    }
    return std::nullopt;
}

}  // namespace

// A non-record surface and a surface with no accepted texture both end as the default placement; a
// missing textures field leaves the list empty, so the search finds nothing.
PreparedSurface prepareSurface(const T3DWriterContext& context, const MeklValue& surface, const MeklSeq& images) {
    if (!surface.isRecord()) {
        warn(context.warnings, kSurfaceNotRecord);
        return PreparedSurface();
    }
    const MeklFields fields = surface.asRecord();
    MeklList textures;
    if (hasField(fields, kTextures)) textures = getListField(context.access, fields, kTextures);
    else warn(context.warnings, kNoTextures);
    std::optional<PreparedSurface> accepted = getFirstColorTexture(context, textures, images);
    return accepted ? std::move(*accepted) : PreparedSurface();
}

namespace {

// Steps are built as tagged sum values carrying a point, the form the transform-list converter
// reads.
MeklValue scaleStep(double x, double y, double z) {
    return MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({x, y, z}));
}
MeklValue translateStep(double x, double y, double z) {
    return MeklValue::SUMVALUE("TranslateXYZ", MeklValue::POINT({x, y, z}));
}

// The steps that take texture coordinates from 0..1 to texels, with v
// running the other way: ScaleXYZ(1/w, 1/h, 1), ScaleXYZ(1, -1, 1),
// TranslateXYZ(0, -1, 0), after `leading`.
MeklList texelSteps(const MeklList& leading, double w, double h) {
    // The three texel steps come after every leading step; w = 256 and h = 128 give a first step
    // of ScaleXYZ(0.00390625, 0.0078125, 1).
    MeklSeqBuilder steps(leading.size() + 3);
    for (const MeklValue& step : leading) steps.add(step);
    steps.add(scaleStep(1.0 / w, 1.0 / h, 1.0));
    steps.add(scaleStep(1.0, -1.0, 1.0));
    steps.add(translateStep(0.0, -1.0, 0.0));
    return steps.finish();
}

// The backward matrix is computed separately by inverseTransformListToMatrix4x4, not by inverting
// the forward one; their failures go to bugTarget or errorTarget, never to the warnings.
Mappings listMappings(const T3DWriterContext& context, const MeklList& steps) {
    const MeklCoordTransforms::TransformContext transforms{context.cells.bugTarget, context.cells.errorTarget};
    return {MeklCoordTransforms::transformListToMatrix4x4(transforms, steps),
            MeklCoordTransforms::inverseTransformListToMatrix4x4(transforms, steps)};
}

// How a failed point transformation is handled: a mapping built from a
// transform list lets the failure end the file; an explicit matrix warns and
// goes on with a replacement point.
struct PointMapping {
    const Matrix4x4& matrix;
    TextOutput* warnings;  // null for a mapping built from a transform list
    std::string_view failure;

    Point3 operator()(const Point3& p, const Point3& replacement) const {
        // A mapping built from a transform list lets any exception pass straight up and end the
        // file.
        if (!warnings) return Matrix4x4::Trans::transformPoint(matrix, p);
        try {
            return Matrix4x4::Trans::transformPoint(matrix, p);
        } catch (const EGeneric&) {  // a point the matrix takes to infinity
            warn(*warnings, failure);
            return replacement;
        }
    }
};

// Each basis point is its own replacement, so a failed G(ex) makes dx = G(0) minus ex. Example: G
// doubling every coordinate gives dx = (-2,0,0), dy = (0,-2,0), dz = (0,0,-2), so textureU =
// (-2,0,0), textureV = (0,-2,0) and along = (0,0,4) scaled to (0,0,1).
TextureAxes axesOf(const Mappings& mappings, TextOutput* explicitWarnings) {
    const PointMapping G{mappings.backward, explicitWarnings, kObjectToTexture};
    const PointMapping F{mappings.forward, explicitWarnings, kTextureToObject};
    const Point3 zero{0.0, 0.0, 0.0};
    const Point3 ex{1.0, 0.0, 0.0}, ey{0.0, 1.0, 0.0}, ez{0.0, 0.0, 1.0};
    const Point3 p0 = G(zero, zero);
    const Point3 dx = vectorSub(p0, G(ex, ex));
    const Point3 dy = vectorSub(p0, G(ey, ey));
    const Point3 dz = vectorSub(p0, G(ez, ez));
    TextureAxes axes;
    axes.textureU = {dx.x, dy.x, dz.x};
    axes.textureV = {dx.y, dy.y, dz.y};
    const Point3 along = cross(axes.textureU, axes.textureV);
    const double length = std::sqrt(vectorDot(along, along));
    // Parallel or zero axes give a zero cross product, which is kept as it is instead of being
    // divided by zero.
    axes.along = length == 0.0 ? along : Point3{along.x / length, along.y / length, along.z / length};
    axes.origin = F(zero, zero);
    return axes;
}

// The three points become the columns of the 3x3 part, with no translation.
Matrix4x4 columnMatrix(const Point3& a, const Point3& b, const Point3& c) {
    Matrix4x4 m;
    m.rows[0] = {a.x, b.x, c.x, 0.0};
    m.rows[1] = {a.y, b.y, c.y, 0.0};
    m.rows[2] = {a.z, b.z, c.z, 0.0};
    m.rows[3] = {0.0, 0.0, 0.0, 1.0};
    return m;
}

// The offset sits in the fourth column, alongside the column layout of columnMatrix.
Matrix4x4 translation(const Point3& t) {
    Matrix4x4 m = Matrix4x4::identity();
    m.rows[0][3] = t.x;
    m.rows[1][3] = t.y;
    m.rows[2][3] = t.z;
    return m;
}

// A singular matrix warns and is returned uninverted, so the polygon is still written with some
// placement.
Matrix4x4 invertOr(const Matrix4x4& m, TextOutput& warnings, std::string_view failure) {
    try {
        return Matrix4x4Mult::invert(m);
    } catch (const EGeneric&) {
        warn(warnings, failure);
        return m;
    }
}

// The mappings of an "st" polygon: the affine map that takes the texture
// coordinates of its first three corners to their positions.
Mappings stMappings(const T3DWriterContext& context, const T3DMesh& mesh, PreparedSurface& surface,
                    std::span<const PolygonSplit::VertexIndex> polygon, std::span<const Point3> positions) {
    // Checked before the first three corners are indexed.
    if (polygon.size() < 3) reportFailure(kSeverityError, context.cells.errorTarget, kTooFewStCorners);
    // The base holds only the texel steps, not the surface's transforms, and is built once per
    // surface and shared by all its polygons.
    if (!surface.stBase) surface.stBase = listMappings(context, texelSteps(MeklList(), surface.w, surface.h));
    Point3 P[3], Q[3];
    for (int i = 0; i < 3; ++i) {
        const auto v = static_cast<std::size_t>(polygon[i]);
        P[i] = positions[v];
        Q[i] = textureCoordinates(context, mesh, v, surface.stIndex);
    }
    // Differences from the first corner; the cross product fills the third column, so S stays
    // invertible whenever d1 and d2 are not parallel, and three texture coordinates on one line
    // make it singular.
    const Point3 d1 = vectorSub(Q[0], Q[1]), d2 = vectorSub(Q[0], Q[2]);
    const Point3 e1 = vectorSub(P[0], P[1]), e2 = vectorSub(P[0], P[2]);
    const Matrix4x4 S = columnMatrix(d1, d2, cross(d1, d2));
    const Matrix4x4 O3 = columnMatrix(e1, e2, cross(e1, e2));
    const Matrix4x4 inverseS = invertOr(S, context.warnings, kBadlyUVTextured);
    const Matrix4x4 inverseO3 = invertOr(O3, context.warnings, kSingularPolygonMatrix);
    using Matrix4x4Mult::multiply;
    const Point3 minusQ1{-Q[0].x, -Q[0].y, -Q[0].z}, minusP1{-P[0].x, -P[0].y, -P[0].z};
    // A: s-t plane to object space; B: the way back.
    const Matrix4x4 A = multiply(translation(P[0]), multiply(O3, multiply(inverseS, translation(minusQ1))));
    const Matrix4x4 B = multiply(translation(Q[0]), multiply(S, multiply(inverseO3, translation(minusP1))));
    // Forward is A after the base's forward; backward is B followed by the base's backward, so
    // both include the texel steps.
    return {multiply(A, surface.stBase->forward), multiply(surface.stBase->backward, B)};
}

}  // namespace

// The transform-list mapping has no warnings stream, so a failed point transformation ends the
// file; the returned reference lives as long as the surface.
const TextureAxes& planarAxes(const T3DWriterContext& context, PreparedSurface& surface) {
    if (!surface.planarAxes)
        surface.planarAxes = axesOf(listMappings(context, texelSteps(surface.transforms, surface.w, surface.h)),
                                    nullptr);
    return *surface.planarAxes;
}

TextureAxes stAxes(const T3DWriterContext& context, const T3DMesh& mesh, PreparedSurface& surface,
                   std::span<const PolygonSplit::VertexIndex> polygon, std::span<const Point3> positions) {
    // Not cached, since every polygon has its own three corners; the warnings stream lets a failed
    // point transformation warn and go on.
    return axesOf(stMappings(context, mesh, surface, polygon, positions), &context.warnings);
}

}  // namespace mekalo::ExportUnrealT3D
