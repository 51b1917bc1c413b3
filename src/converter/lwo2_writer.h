#pragma once
// The LWO2 writer: one scene as a minimal LightWave object of one layer and
// one surface "default" that every polygon uses. Points and polygons are
// written as the scene has them; surfaces, textures, images and texture
// coordinates are not written.
//
// The file, chunk by chunk: TAGS ("default"), LAYR (layer 0, flags 0, pivot
// at the origin, name "layer1"), PNTS (a point per vertex), POLS ("FACE" and
// per face its corner count and corner indices), PTAG ("SURF" and per face
// its number and tag 0), SURF ("default", source "", no attributes).

#include <cstdint>
#include <string>
#include <vector>

#include "converter/iff_writer.h"
#include "errors/report.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::MeklToLWO2 {

struct WriterContext {
    TargetCell& errorTarget;  // the scene checks and the chunk contexts
    const FieldAccess& access;
    // The file the scene was read from, which the output must never replace.
    std::string sourceName = {};
};

// Most corners an LWO2 polygon can have (its count has ten bits), and most
// points or polygons a file can number (an index has 24 bits).
inline constexpr std::int64_t kMaxCorners = 1023;
inline constexpr std::int64_t kMaxItems = std::int64_t{1} << 24;

// Writes the scene to the file, a packed mesh (values/packed_mesh.h) straight
// from its columns. Before the file is opened the scene is checked: a scene
// without "mesh", "surfaces" or "images", a mesh without "vertices" or
// "faces", a malformed vertex or face, a corner that names no vertex of the
// scene, a polygon of more corners, or more vertices or faces, than the file
// can hold, and a finite coordinate that a 32-bit float cannot hold (an
// infinite or NaN coordinate is written as it is) each fail with a report to
// errorTarget, and no file is made. The file is opened by openOutputFile
// (errors/output_file.h): it is written whole or not at all. Failures while
// the file is written are chained under the chunk's context.
void translate(const WriterContext& ctx, const MeklValue& scene, const std::string& outputName);

// The chunk builders. Each polygon of outPolygons is a group of its own
// (context "Exception in outPolygon"); polygon p has the corners
// corners[starts[p] .. starts[p + 1]), as a packed mesh holds them.
IFFChunk outTAGS();
IFFChunk outLayer();
IFFChunk outSURF();
IFFChunk outPoints(SharedArrayView<Point3> points);  // written in single precision
IFFChunk outPolygons(SharedArrayView<std::uint32_t> starts, SharedArrayView<std::int32_t> corners);
IFFChunk outPTAG(std::int64_t faceCount);

}  // namespace mekalo::MeklToLWO2
