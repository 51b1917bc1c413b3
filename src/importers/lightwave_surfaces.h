#pragma once
// What both LightWave readers (LWOB and LWO2) do alike to every surface and
// every texture on the way into the scene: the texture's placement as a
// transform list, and the surface's opacity made from its transparency.

#include <cstdint>
#include <string>
#include <string_view>

#include "values/building_value.h"
#include "values/point3.h"

namespace mekalo::LightWaveSurfaces {

// The placement of one texture, mapping texture space to object space, as a
// building LIST of transform steps, first step first:
//   "TranslateXYZ" center,
//   "RotateY" rotation.x (heading), "RotateX" rotation.y (pitch),
//   "RotateZ" rotation.z (bank),
//   "ScaleXYZ" size,
//   the axis rotation: axis 0 (X) "RotateY" -pi/2, axis 1 (Y) "RotateX" +pi/2,
//     any other axis none,
//   "TranslateXYZ" (-0.5, -0.5, 0).
// Angles are REALs in radians; translations and the scale carry POINTs.
BList makeTextureTransforms(const Point3& rotation, const Point3& size, const Point3& center, std::int32_t axis);

// The surface with every "transparency" field removed and "opacity" added as
// a COLOR (o, o, o): o = 1 - t for the REAL transparency t (0.0 when absent),
// 1.0 when t < 0 and 0.0 when t > 1. A transparency of another kind raises
// Match.
BFields opacityFromTransparency(const BFields& surface);

// The warning for a texture left out because it shows no image (an LWO2
// image map without one, an LWOB procedural texture): "Warning: A texture of
// the surface named \"" + name + "\" has no image and is left out!\n".
std::string textureWithoutImageWarning(std::string_view surfaceName);

}  // namespace mekalo::LightWaveSurfaces
