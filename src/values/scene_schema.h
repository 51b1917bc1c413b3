#pragma once
// The canonical scene: the one value every importer returns and every scene
// change and writer reads. Its field names are constants here, interned ahead
// of every other name, so that code on any path names a field without a
// lookup and the names are written once in the program.
//
// Shape (field order as the importers build it; a reader takes the first
// field of a name and ignores fields it does not know):
//
//   scene     RECORD  "mesh" RECORD, "surfaces" LIST, "images" LIST
//                     (LWOB: mesh, surfaces, images; LWO2 and T3D: mesh,
//                     images, surfaces)
//   mesh      RECORD  "vertices" LIST of vertices, "faces" LIST of faces
//   vertex    RECORD  "point" RECORD {"x", "y", "z" REAL}, then "sts" in the
//                     vertices of LWO2 layers that have texture-coordinate sets
//   face      RECORD  "corners" LIST of corners, "surface" INT (an index into
//                     "surfaces", -1 for none)
//   corner    RECORD  "vertex" INT (an index into "vertices", not checked),
//                     then "sts" in every LWO2 corner
//   sts       ARRAY of st RECORDs {"s", "t" REAL}, entry k for set k
//   surface   RECORD  "name", "source" (LWO2), "color", "luminosity",
//                     "diffusion", "specularity", "reflectivity",
//                     "translucency" (LWO2), "textures" LIST, "opacity" COLOR
//   texture   RECORD  "textureChannel", "projection", "transforms" LIST of
//                     steps, "coordinateSystem", "image" INT, "stIndex" INT
//                     (LWO2), "opacity" REAL, "value" REAL; LWOB textures
//                     also "frequency", "falloff", "velocity", "color" and
//                     "param0" .. "param9"
//   image     RECORD  "fileName" RECORD (a neutral file name: "absolute",
//                     "volume", "path"), and after the scene changes
//                     "resolution" RECORD {"w", "h" REAL}
//
// The mesh's "vertices" and "faces" are held packed by every importer
// (values/packed_mesh.h): columns of plain numbers that generic field access
// sees as exactly these records.

#include <cstddef>
#include <string_view>

#include "values/field_name.h"

namespace mekalo::MeklScene {

// Every name of the scene, in the order of their ids: the name pool interns
// them right after "" (id 0), so the name at position i has the id i + 1.
inline constexpr std::string_view kFieldNames[] = {
    // scene, mesh, vertices, faces, corners
    "mesh", "surfaces", "images", "vertices", "faces", "point", "x", "y", "z", "sts", "s", "t", "corners", "vertex",
    "surface",
    // surfaces
    "name", "source", "color", "luminosity", "diffusion", "specularity", "reflectivity", "translucency", "transparency",
    "opacity", "textures",
    // textures
    "textureChannel", "projection", "transforms", "coordinateSystem", "image", "stIndex", "value", "frequency",
    "falloff", "velocity", "param0", "param1", "param2", "param3", "param4", "param5", "param6", "param7", "param8",
    "param9",
    // images
    "fileName", "absolute", "volume", "path", "resolution", "w", "h"};

// A name given twice would take the id of its first place and shift the ids
// of every name after it.
consteval bool namesAreDistinct() {
    for (std::size_t i = 0; i < std::size(kFieldNames); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (kFieldNames[i] == kFieldNames[j] || kFieldNames[i].empty()) return false;
    return true;
}
static_assert(namesAreDistinct());

// The interned name of one of the scene's names; a text that is not one of
// them does not compile where a constant is made of it.
consteval FieldName fieldName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kFieldNames); ++i)
        if (kFieldNames[i] == name) return FieldName::fromId(static_cast<std::uint32_t>(i + 1));
    throw "not a field name of the scene";
}

inline constexpr FieldName kMesh = fieldName("mesh");
inline constexpr FieldName kSurfaces = fieldName("surfaces");
inline constexpr FieldName kImages = fieldName("images");
inline constexpr FieldName kVertices = fieldName("vertices");
inline constexpr FieldName kFaces = fieldName("faces");
inline constexpr FieldName kPoint = fieldName("point");
inline constexpr FieldName kX = fieldName("x");
inline constexpr FieldName kY = fieldName("y");
inline constexpr FieldName kZ = fieldName("z");
inline constexpr FieldName kSts = fieldName("sts");
inline constexpr FieldName kS = fieldName("s");
inline constexpr FieldName kT = fieldName("t");
inline constexpr FieldName kCorners = fieldName("corners");
inline constexpr FieldName kVertex = fieldName("vertex");
inline constexpr FieldName kSurface = fieldName("surface");

inline constexpr FieldName kName = fieldName("name");
inline constexpr FieldName kSource = fieldName("source");
inline constexpr FieldName kColor = fieldName("color");
inline constexpr FieldName kLuminosity = fieldName("luminosity");
inline constexpr FieldName kDiffusion = fieldName("diffusion");
inline constexpr FieldName kSpecularity = fieldName("specularity");
inline constexpr FieldName kReflectivity = fieldName("reflectivity");
inline constexpr FieldName kTranslucency = fieldName("translucency");
// Read from a surface while it is built; the scene holds "opacity" instead.
inline constexpr FieldName kTransparency = fieldName("transparency");
inline constexpr FieldName kOpacity = fieldName("opacity");
inline constexpr FieldName kTextures = fieldName("textures");

inline constexpr FieldName kTextureChannel = fieldName("textureChannel");
inline constexpr FieldName kProjection = fieldName("projection");
inline constexpr FieldName kTransforms = fieldName("transforms");
inline constexpr FieldName kCoordinateSystem = fieldName("coordinateSystem");
inline constexpr FieldName kImage = fieldName("image");
inline constexpr FieldName kStIndex = fieldName("stIndex");
inline constexpr FieldName kValue = fieldName("value");
inline constexpr FieldName kFrequency = fieldName("frequency");
inline constexpr FieldName kFalloff = fieldName("falloff");
inline constexpr FieldName kVelocity = fieldName("velocity");
// "param0" .. "param9": kParams[digit].
inline constexpr FieldName kParams[10] = {fieldName("param0"), fieldName("param1"), fieldName("param2"),
                                          fieldName("param3"), fieldName("param4"), fieldName("param5"),
                                          fieldName("param6"), fieldName("param7"), fieldName("param8"),
                                          fieldName("param9")};

inline constexpr FieldName kFileName = fieldName("fileName");
inline constexpr FieldName kAbsolute = fieldName("absolute");
inline constexpr FieldName kVolume = fieldName("volume");
inline constexpr FieldName kPath = fieldName("path");
inline constexpr FieldName kResolution = fieldName("resolution");
inline constexpr FieldName kW = fieldName("w");
inline constexpr FieldName kH = fieldName("h");

}  // namespace mekalo::MeklScene
