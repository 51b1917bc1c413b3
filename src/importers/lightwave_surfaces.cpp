/*
 * Builds the transform steps and the opacity field shared by the LightWave readers. Each builder
 * takes its inputs and returns a new value without changing them.
 */
#include "importers/lightwave_surfaces.h"

#include <numbers>

#include "values/scene_schema.h"

namespace mekalo::LightWaveSurfaces {

namespace {

using MeklScene::kOpacity;
using MeklScene::kTransparency;

BLV rotation(const char* name, double radians) { return BLV::SUMVALUE(name, BLV::REAL(radians)); }
BLV vectorStep(const char* name, const Point3& p) { return BLV::SUMVALUE(name, BLV::POINT(p)); }

}  // namespace

BList makeTextureTransforms(const Point3& rotationAngles, const Point3& size, const Point3& center, std::int32_t axis) {
    // Built back to front: a building list grows at its head.
    BList steps;
    // Prepended first, this centering step ends up last in the returned list, and the center
    // translation, prepended last, ends up first.
    steps = steps.prepend(vectorStep("TranslateXYZ", Point3{-0.5, -0.5, 0.0}));
    if (axis == 0) {
        steps = steps.prepend(rotation("RotateY", -(std::numbers::pi / 2.0)));
    } else if (axis == 1) {
        steps = steps.prepend(rotation("RotateX", std::numbers::pi / 2.0));
    }
    steps = steps.prepend(vectorStep("ScaleXYZ", size));
    steps = steps.prepend(rotation("RotateZ", rotationAngles.z));
    // The components cross over: rotationAngles.y drives RotateX and rotationAngles.x drives
    // RotateY, while z stays with RotateZ.
    steps = steps.prepend(rotation("RotateX", rotationAngles.y));
    steps = steps.prepend(rotation("RotateY", rotationAngles.x));
    steps = steps.prepend(vectorStep("TranslateXYZ", center));
    return steps;
}

BFields opacityFromTransparency(const BFields& surface) {
    const double t = buildingRealField(surface, kTransparency, 0.0);
    double o;
    // Clamps opacity to [0, 1]; for example t = 0.25 gives o = 0.75, and t = 1.5 gives o = 0.0.
    if (t < 0.0) {
        o = 1.0;
    } else if (t > 1.0) {
        o = 0.0;
    } else {
        o = 1.0 - t;
    }
    // The transparency field goes before opacity is added, so the returned surface holds only the
    // derived grey opacity.
    return addColorField(removeBuildingField(surface, kTransparency), kOpacity, MeklRealArray{o, o, o});
}

std::string textureWithoutImageWarning(std::string_view surfaceName) {
    return "Warning: A texture of the surface named \"" + std::string(surfaceName) +
           "\" has no image and is left out!\n";
}

}  // namespace mekalo::LightWaveSurfaces
