#pragma once
// The pieces of a generated surface shader: the two texture-map functions,
// one texture lookup per usable texture, and the fixed lighting model that
// mixes the colour, bump and specular textures over the surface's values.
//
// Everything here builds source trees (renderman/sl_tree.h); the checker and
// the printer turn them into text.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/report.h"
#include "renderman/sl_tree.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::ExportRI {

// Where the body builder reports: missing texture fields are warnings (the
// build goes on with a replacement), a texture that is not a record fails.
struct ShaderBodyContext {
    TargetCell& messageTarget;
    TargetCell& errorTarget;
    const FieldAccess& access;
    MeklList images;  // the scene's images, for the pixel size of a planar texture
};

// Warns that a texture lacks a field; the caller goes on with a replacement.
void warnMissing(const ShaderBodyContext& context, std::string_view field);

// The pixel width and height of the scene's image number `image`, from its
// "resolution" record; 512 by 512 where the image or the record is missing,
// as for the brush writer's default texture.
std::pair<double, double> imageResolution(const ShaderBodyContext& context, std::int32_t image);

// True when the texture can be looked up: a "planar" texture with an image,
// or an "st" texture with an image and a texture-coordinate set. A texture
// without an image (a negative or missing "image") or an "st" texture whose
// map has no set ("stIndex" -1) has nothing to look up and is left out of
// the shader, so that no name like "fileTex~1" or "s~1" is made.
bool isLookedUp(const ShaderBodyContext& context, const MeklFields& texture);

// color PlanarTextureMap(string textureName; point Pbug; string whichSpace;
// matrix xForm): the texture at the s-t position xForm gives the point once
// it is in whichSpace.
SLSourceDefinition planarTextureMapFunction();

// color UVTextureMap(string textureName; float ss; float tt): the texture at
// (ss, 1 - tt).
SLSourceDefinition uvTextureMapFunction();

// The matrix a planar texture hands to PlanarTextureMap: it takes a point of
// the texture's coordinate system to the texture's s-t plane, whose s and t
// the map reads as x and y. s and t are the texel coordinates the brush
// writer's planar mapping gives the point, divided by the image's width w and
// height h, so a RIB render and a brush show the texture at the same place.
// That mapping puts texel (u, v) at the placement's (u / w, (1 - v) / h); this
// is its inverse followed by the division. The 16 numbers are listed as the
// shading language reads a matrix: it multiplies row vectors, so the matrix
// that acts on columns is listed column by column.
std::array<double, 16> planarTextureMatrix(const ShaderBodyContext& context, const MeklList& transforms, double w,
                                           double h);

// "colorTex" + n := the texture's lookup, for a "planar" or "st" texture at
// position n of the surface's list; none for any other projection.
std::optional<SLSourceStatement> textureMapStatement(const ShaderBodyContext& context, const MeklValue& texture,
                                                     std::size_t n);

// `start` with every usable texture of the channel mixed over it, first match
// innermost; a bump texture weighs opacity × value ÷ 35, any other opacity.
SLSourceExpr selectChannelTextures(const ShaderBodyContext& context, const MeklList& textures, SLSourceExpr start,
                                   const std::string& channel);

// (comp(x, 0) + (comp(x, 1) + comp(x, 2))) / 3.
SLSourceExpr averageOfComponents(const std::string& variable);

// The lighting model: normal, bump, specular colour, opacity and the final
// colour, given the mixed bump, specular and colour expressions.
std::vector<SLSourceStatement> shadingStatements(SLSourceExpr bumpColor, SLSourceExpr specColor, SLSourceExpr color);

}  // namespace mekalo::ExportRI
