#pragma once
// The RIB scene writer: one converted scene as one RIB file, with one ".sl"
// surface shader per surface of the scene.
//
// The file holds a fixed light and camera header, one texture per image of
// the scene, and one frame with one world and one transform block in which
// the polygons without a surface come first, then every surface's attribute
// statements followed by the polygons that use it.
//
// Usage (the conversion run, once per output file):
//   ExportRIB::RIBExportContext context{cells, access, routes, tokens, progress, slTables, "Unix"};
//   ExportRIB::exportRIB(scene, "ship.rib", context);

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "errors/progress_route.h"
#include "errors/report.h"
#include "renderman/rib_output.h"
#include "renderman/rib_tokens.h"
#include "renderman/sl_types.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::ExportRI {
class ShaderNames;
}

namespace mekalo::ExportRIB {

// Everything one RIB export needs besides the scene and the file name.
struct RIBExportContext {
    // textTarget: the shader warnings and the shading-language check's
    // messages (they show and the export goes on); errorTarget: the failures
    // of the writer and of the shader generation (they raise). The RIB routes
    // keep their own cell for their errors.
    ReportCells& cells;
    const FieldAccess& access;
    RibRoutes& routes;
    RibTokenSet& tokens;
    // "Writing RenderMan RIB file ...", "Writing RenderMan shader file ...".
    ProgressRoute& progress;
    const SlTables& slTables;
    // "Unix" or "Windows": how image file names are written.
    std::string platform;
    // Where the ".sl" files go. None: the directory of the RIB file (the
    // working directory when the RIB file name has no directory part).
    std::optional<std::filesystem::path> shaderDirectory = std::nullopt;
    // The shader names given so far, shared by every export of one
    // conversion, so that the shaders of one source never overwrite those of
    // another that shares a surface name. None: this export's names alone.
    ExportRI::ShaderNames* shaderNames = nullptr;
    // The file the scene was read from, which neither the RIB file nor a
    // shader file may replace.
    std::string sourceName = {};
};

// Writes the scene into the RIB file `fileName` and the surfaces' shader
// files, each opened by openOutputFile (errors/output_file.h), so each is
// written whole or not at all. Any failure after the progress line discards
// the RIB file and is raised as "Error: Could not write output file " +
// fileName + "\n" with the failure as its cause (through cells.errorTarget);
// the shader files finished by then stay.
//
// Each polygon statement (one per surface that faces use, one for the faces
// without a surface) lists exactly the points its faces use, in ascending
// order of their place in the mesh, and every point lists every
// texture-coordinate set that any vertex has. A scene for which those lists
// would exceed 2^25 numbers plus 16 times the numbers the scene holds (3 per
// vertex, 2 per coordinate pair, 1 per corner) fails with "Error: The RIB file
// would be far larger than this object: every point of a polygon statement
// lists every texture-coordinate set!\n" before any texture or polygon is
// written.
void exportRIB(const MeklValue& scene, const std::string& fileName, RIBExportContext& context);

}  // namespace mekalo::ExportRIB
