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
};

// color PlanarTextureMap(string textureName; point Pbug; string whichSpace;
// matrix xForm): the texture at the s-t position xForm gives the point once
// it is in whichSpace.
SLSourceDefinition planarTextureMapFunction();

// color UVTextureMap(string textureName; float ss; float tt): the texture at
// (ss, 1 - tt).
SLSourceDefinition uvTextureMapFunction();

// The matrix a planar texture hands to PlanarTextureMap: it takes a point of
// the texture's coordinate system to the texture's s-t plane, whose s and t
// the map reads as x and y. The texture's placement puts the s-t plane into
// its coordinate system (after turning t upside down, since images run
// downwards); this is the inverse of that. The 16 numbers are listed as the
// shading language reads a matrix: it multiplies row vectors, so the matrix
// that acts on columns is listed column by column.
std::array<double, 16> planarTextureMatrix(const ShaderBodyContext& context, const MeklList& transforms);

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
std::vector<SLSourceStatement> shadingStatements(SLSourceExpr bumpColor, SLSourceExpr specColor,
                                                 SLSourceExpr color);

}  // namespace mekalo::ExportRI
