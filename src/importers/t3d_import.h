#pragma once
// The Unreal T3D importer: the probe and the reader of brush files (text).
// The reader keeps the geometry only: every polygon becomes a face with
// vertices of its own, "surface" -1 and no texture coordinates; the scene
// has no surfaces and no images.

#include <string>
#include <string_view>
#include <vector>

#include "importers/binary_input.h"
#include "importers/import_context.h"
#include "importers/t3d_parsers.h"
#include "values/mekl_value.h"

namespace mekalo::T3DImport {

// After optional white space "Begin PolyList", then after optional white
// space "Begin Polygon"; any failure means no.
bool probeT3D(std::string_view text);

// The scene of the polygons (file order): "mesh" {"vertices", "faces"},
// "images" [], "surfaces" [], the mesh packed (values/packed_mesh.h). The
// vertices stand in file order, the faces in reverse file order; each face is
// {"corners", "surface" -1}, corner i of a polygon naming the vertex of its
// i-th line.
MeklValue t3dSceneFromPolygons(const std::vector<T3DParsers::T3DPolygon>& polygons);

// Writes "Reading Unreal T3D Brush file " + fileName + " \n" to the progress
// route and reads the text. A syntax error writes "Syntax error: " + message
// + "\n" to ctx.standardOutput (flushed), then every parse failure is reported
// under "Error: Could not read input file " + fileName + "\n" and a failure
// while the scene is built under "Error: Could not read the input file " +
// fileName + "\n", both to ctx.cells.errorTarget with the failure as cause.
MeklValue readT3D(const std::string& fileName, std::string_view text, ImportContext& ctx);
// The same over a file's bytes, whose pages go once the text is parsed.
MeklValue readT3D(const std::string& fileName, const InputPosition& start, ImportContext& ctx);

}  // namespace mekalo::T3DImport
