#pragma once
// Surface shaders of a RIB export: for one surface of the scene, its
// attribute statements in the open RIB file (declarations, Color, Opacity and
// the Surface call with the shader's parameter values), then the shader
// itself, checked and printed into its own ".sl" file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "errors/progress_route.h"
#include "errors/report.h"
#include "renderman/rib_output.h"
#include "renderman/rib_tokens.h"
#include "renderman/sl_types.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::ExportRI {

// What the shader generation of one RIB export works with.
struct ShaderContext {
    // textTarget: the shader warnings and the shading-language check's
    // messages; errorTarget: the failures.
    ReportCells& cells;
    const FieldAccess& access;
    // The open RIB file, which takes the surface's statements.
    RibRoutes& routes;
    RibTokenSet& tokens;
    // "Writing RenderMan shader file ...".
    ProgressRoute& progress;
    const SlTables& slTables;
    // The file the scene was read from, which no shader file may replace.
    const std::string& sourceName;
};

// A name the shading language and the file system both take: letters, digits
// and "_" stay, every other byte becomes "_", a leading digit gets a "_" in
// front, and the empty name becomes "unnamed".
std::string safeShaderName(std::string_view surfaceName);

// The shader names handed out within one RIB export, or within all RIB
// exports of one conversion. A shader name is its
// file name too, so two surfaces must never share one: a name already given
// (or one the language or the shader's own functions use), letter case not
// counted, gets "_1", "_2", ... until it is free.
class ShaderNames {
public:
    ShaderNames();
    // The distinct shader name of a surface, reserved from now on.
    std::string take(std::string_view surfaceName);

private:
    std::set<std::string, std::less<>> taken_;
    // Per base name, the suffix to try first: every smaller one is taken, so
    // many surfaces of one name cost one probe each, not one per earlier one.
    std::map<std::string, std::int64_t, std::less<>> nextSuffix_;
};

// The RIB parameters of the surface's textures: one "fileTex" + image index
// per distinct image, in order of first appearance (each name registered as a
// token).
std::vector<RIBParameter> makeTextureParam(const ShaderContext& context, const MeklList& textures);

// The surface's statements in the RIB file and its shader file, named after
// the surface, in shaderDirectory. `images` are the scene's images, whose
// pixel sizes place the planar textures.
void generateSurface(const MeklValue& surface, const MeklList& images, const ShaderContext& context, ShaderNames& names,
                     const std::filesystem::path& shaderDirectory);

}  // namespace mekalo::ExportRI
