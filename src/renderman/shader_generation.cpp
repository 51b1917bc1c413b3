/*
 * Turns one surface record into its RIB statements and its own shading-language file.
 * generateSurface takes a unique shader name from ShaderNames, writes Declare, Color, Opacity and
 * a Surface statement with Kd, Ks, luminosity and one file parameter per image, then builds the
 * shader from the shader_body pieces, checks it and prints it to name + ".sl". The RIB and shader
 * file parameters come from the same texture order with the same skipping and duplicate test.
 * ShaderNames remembers every name given out and the next suffix per base name.
 */
#include "renderman/shader_generation.h"

#include <span>

#include "errors/number_text.h"
#include "errors/out_stream.h"
#include "errors/output_file.h"
#include "renderman/rib_statements.h"
#include "renderman/shader_body.h"
#include "renderman/sl_check.h"
#include "renderman/sl_print.h"
#include "values/scene_schema.h"
#include "values/string_map.h"

namespace mekalo::ExportRI {

namespace {

using MeklScene::kColor;
using MeklScene::kDiffusion;
using MeklScene::kImage;
using MeklScene::kLuminosity;
using MeklScene::kName;
using MeklScene::kOpacity;
using MeklScene::kProjection;
using MeklScene::kReflectivity;
using MeklScene::kSpecularity;
using MeklScene::kStIndex;
using MeklScene::kTextures;

// Names a shader cannot have: the language's keywords, and the two functions
// every shader file defines beside the shader.
constexpr std::string_view kReservedNames[] = {
    "PlanarTextureMap", "UVTextureMap", "float",    "string",         "color",       "point",  "vector",  "normal",
    "matrix",           "void",         "uniform",  "varying",        "output",      "extern", "surface", "light",
    "displacement",     "volume",       "imager",   "transformation", "if",          "else",   "for",     "while",
    "return",           "break",        "continue", "illuminate",     "illuminance", "solar",  "texture", "environment",
    "shadow",           "bump",
};

// Messages go to textTarget and failures to errorTarget, matching where the export sends shader
// warnings and failures.
ShaderBodyContext bodyContext(const ShaderContext& context, const MeklList& images) {
    return ShaderBodyContext{context.cells.textTarget, context.cells.errorTarget, context.access, images};
}

// Both the shader parameter and the RIB parameter are named by this, so image 4 gives "fileTex4"
// on both sides and the two bind.
std::string textureFileName(std::int32_t image) { return "fileTex" + intToString(image); }

// Kd, Ks and luminosity, each 0 unless the RIB passes a value; one string
// per distinct texture file, "" unless the RIB names it; and the s and t of
// every "st" texture, varying, which the mesh's vertex variables fill in.
std::vector<SLSourceDeclaration> shaderParameters(const ShaderBodyContext& body, const MeklList& textures) {
    std::vector<SLSourceDeclaration> parameters;
    // These three appear in every shader, so the RIB parameters always include Kd, Ks and
    // luminosity to match.
    for (const char* name : {"Kd", "Ks", "luminosity"})
        parameters.push_back(SLSourceDeclaration{kSLFloatCode, false, {SLSourceName{name, true, std::nullopt}}});

    TernaryStringMap<bool> files;
    for (const MeklValue& texture : textures) {
        if (!texture.isRecord()) continue;
        std::int32_t image = -1;
        if (std::optional<std::int32_t> i = findIntegerField(body.access, texture.asRecord(), kImage)) {
            image = *i;
        } else {
            warnMissing(body, kImage.view());
        }
        if (image < 0) continue;  // no image: nothing to look up
        const std::string name = textureFileName(image);
        // Two textures on image 2 share one "fileTex2" parameter; the map is replaced by insert's
        // result rather than changed in place.
        if (files.contains(name)) continue;
        files = files.insert(name, true);
        parameters.push_back(SLSourceDeclaration{kSLStringCode, false, {SLSourceName{name, false, std::string()}}});
    }

    TernaryStringMap<bool> coordinates;
    for (const MeklValue& texture : textures) {
        if (!texture.isRecord()) continue;
        const MeklFields fields = texture.asRecord();
        std::string projection;
        if (std::optional<MeklString> p = findStringField(fields, kProjection)) {
            projection = p->str();
        } else {
            warnMissing(body, kProjection.view());
        }
        if (projection != "st") continue;
        std::int32_t stIndex = -1;
        if (std::optional<std::int32_t> i = findIntegerField(body.access, fields, kStIndex)) {
            stIndex = *i;
        } else {
            warnMissing(body, kStIndex.view());
        }
        if (!isLookedUp(body, fields)) continue;  // no set or no image: no coordinates to pass
        const std::string s = "s" + intToString(stIndex);
        // Deduplicated by the s name, so two textures on set 1 declare t1 and s1 once; t is pushed
        // before s.
        if (coordinates.contains(s)) continue;
        coordinates = coordinates.insert(s, true);
        parameters.push_back(
            SLSourceDeclaration{kSLFloatCode, true, {SLSourceName{"t" + intToString(stIndex), true, {}}}});
        parameters.push_back(SLSourceDeclaration{kSLFloatCode, true, {SLSourceName{s, true, {}}}});
    }
    return parameters;
}

std::vector<SLSourceDeclaration> shaderLocals(std::size_t textureCount) {
    // One colorTex local per list position, even for textures that get no lookup, so every index
    // the lookups and mixes use has a declaration.
    std::vector<SLSourceDeclaration> locals;
    auto local = [&](SLTypeCode type, std::string name) {
        locals.push_back(SLSourceDeclaration{type, false, {SLSourceName{std::move(name), false, std::nullopt}}});
    };
    // Nn, Nnf, bumpedP, bumpColor and specColor are the variables shadingStatements assigns.
    local(kSLNormalCode, "Nn");
    local(kSLNormalCode, "Nnf");
    local(kSLPointCode, "bumpedP");
    local(kSLColorCode, "bumpColor");
    local(kSLColorCode, "specColor");
    local(kSLColorCode, "transColor");
    for (std::size_t n = 0; n < textureCount; ++n)
        local(kSLColorCode, "colorTex" + intToString(static_cast<std::int64_t>(n)));
    return locals;
}

std::vector<SLSourceStatement> shaderStatements(const ShaderBodyContext& body, const MeklList& textures) {
    std::vector<SLSourceStatement> statements;
    std::size_t n = 0;
    for (const MeklValue& texture : textures) {
        // Lookup assignments come first, so every colorTex is set before the mixes read it.
        if (std::optional<SLSourceStatement> s = textureMapStatement(body, texture, n)) statements.push_back(*s);
        ++n;
    }
    // Bump starts from black, so with no bump texture bumpedP equals P; specular starts from grey
    // Ks; colour starts from the surface colour Cs.
    SLSourceExpr bump = selectChannelTextures(
        body, textures, slCast(kSLColorCode, slTuple({slFloatConst(0.0), slFloatConst(0.0), slFloatConst(0.0)})),
        "bump");
    // Each of the three channel passes walks the whole list again, so a texture's missing-field
    // warnings repeat per pass.
    SLSourceExpr specular = selectChannelTextures(
        body, textures, slCast(kSLColorCode, slTuple({slVarRef("Ks"), slVarRef("Ks"), slVarRef("Ks")})), "specularity");
    SLSourceExpr color = selectChannelTextures(body, textures, slVarRef("Cs"), "color");
    for (SLSourceStatement& s : shadingStatements(std::move(bump), std::move(specular), std::move(color)))
        statements.push_back(std::move(s));
    return statements;
}

}  // namespace

std::string safeShaderName(std::string_view surfaceName) {
    // Examples: "" gives "unnamed", "3d wall" gives "_3d_wall", "Glass-1" gives "Glass_1"; each
    // byte of a non-ASCII character becomes one underscore.
    if (surfaceName.empty()) return "unnamed";
    std::string name;
    name.reserve(surfaceName.size() + 1);
    // A leading digit gets an underscore in front, so the result never starts with a digit.
    if (surfaceName.front() >= '0' && surfaceName.front() <= '9') name += '_';
    for (char ch : surfaceName) {
        const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
        name += kept ? ch : '_';
    }
    return name;
}

namespace {

// Two shader files whose names differ only in letter case are one file where
// the file system ignores case, so names are compared in one case. Shader
// names are ASCII.
std::string foldCase(std::string_view name) {
    std::string folded(name);
    for (char& ch : folded)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return folded;
}

}  // namespace

ShaderNames::ShaderNames() {
    // Reserved names are stored folded, so a surface called "Color" or "SURFACE" is also refused
    // its bare name.
    for (std::string_view reserved : kReservedNames) taken_.insert(foldCase(reserved));
}

std::string ShaderNames::take(std::string_view surfaceName) {
    const std::string base = safeShaderName(surfaceName);
    std::string name = base;
    // Only a taken name gets a suffix; a free one is returned as it stands.
    if (taken_.contains(foldCase(name))) {
        // The suffix counter is keyed by the folded base and starts at 1; it persists across
        // calls, so surfaces "Color" then "color" become "Color_1" then "color_2" without
        // retesting suffix 1.
        std::int64_t& k = nextSuffix_.try_emplace(foldCase(base), 1).first->second;
        do {
            name = base + "_" + intToString(k++);
        } while (taken_.contains(foldCase(name)));
    }
    // The result is recorded folded, so a later name differing only in case collides with it.
    taken_.insert(foldCase(name));
    return name;
}

std::vector<RIBParameter> makeTextureParam(const ShaderContext& context, const MeklList& textures) {
    std::vector<RIBParameter> parameters;
    TernaryStringMap<bool> met;
    for (const MeklValue& texture : textures) {
        const MeklFields fields = texture.asRecord();  // Match for anything else
        const std::optional<std::int32_t> image = findIntegerField(context.access, fields, kImage);
        if (!image)
            reportFailure(kSeverityError, context.cells.errorTarget,
                          "Internal Error: Expected texture image index not found in ExportRI.makeTextureParam!\n");
        // Negative images and repeats are skipped as in shaderParameters, keeping the two lists in
        // step.
        if (*image < 0) continue;  // no image: the shader has no parameter for it
        const std::string name = textureFileName(*image);
        if (met.contains(name)) continue;
        met = met.insert(name, true);
        // The name is registered as a RIB token before it becomes the parameter's key.
        parameters.push_back(RIBParameter{ribTokenInsert(context.tokens, name), RIBString{name}});
    }
    return parameters;
}

void generateSurface(const MeklValue& surface, const MeklList& images, const ShaderContext& context, ShaderNames& names,
                     const std::filesystem::path& shaderDirectory) {
    TargetCell& errorTarget = context.cells.errorTarget;
    RibRoutes& routes = context.routes;
    if (!surface.isRecord())
        reportFailure(kSeverityError, errorTarget,
                      "Internal error: Expected RECORD type not found in ExportRI.generateSurface!\n");
    const MeklFields fields = surface.asRecord();
    const FieldAccess& access = context.access;
    const MeklRealArray white{1.0, 1.0, 1.0};
    const MeklString surfaceName = getStringField(access, fields, kName);
    const MeklRealArray color = getColorField(access, fields, kColor, white);
    const MeklRealArray opacity = getColorField(access, fields, kOpacity, white);
    const double luminosity = getRealField(access, fields, kLuminosity, 0.0);
    const double diffusion = getRealField(access, fields, kDiffusion, 0.0);
    const double specularity = getRealField(access, fields, kSpecularity, 0.0);
    (void)getRealField(access, fields, kReflectivity, 0.0);  // read for its kind check only
    const MeklList textures = getListField(access, fields, kTextures);
    // The name is taken before anything is written, so the Surface statement and the .sl file use
    // the same unique name.
    const std::string shaderName = names.take(surfaceName.view());

    // The surface's statements in the RIB file.
    ExportRIB::outDeclare(routes, context.tokens, "Kd", "float");
    // Declared for every surface; a repeated declaration keeps the tokens' existing numbers.
    ExportRIB::outDeclare(routes, context.tokens, "Ks", "float");
    ExportRIB::outDeclare(routes, context.tokens, "luminosity", "float");
    // Kd carries the surface's diffusion and Ks its specularity; the file parameters follow in
    // texture order.
    std::vector<RIBParameter> parameters = {{"Kd", RIBFloat{diffusion}},
                                            {"Ks", RIBFloat{specularity}},
                                            {"luminosity", RIBFloat{luminosity}}};
    for (RIBParameter& p : makeTextureParam(context, textures)) parameters.push_back(std::move(p));
    ExportRIB::writeColorStatement(routes, "Color", std::span<const double>(color.data(), color.size()));
    ExportRIB::writeColorStatement(routes, "Opacity", std::span<const double>(opacity.data(), opacity.size()));
    outF(routes, "Surface");
    outSPF(routes);
    ribQuoted(routes, ribTokenInsert(context.tokens, shaderName));
    ribParameterList(routes, parameters);
    outNLF(routes);

    // The shader.
    const ShaderBodyContext body = bodyContext(context, images);
    SLSourceDefinition planar = planarTextureMapFunction();
    SLSourceDefinition uv = uvTextureMapFunction();
    if (!findStringField(fields, kName))
        reportMessage(kSeverityWarning, context.cells.textTarget, "Internal Error: Expected surface name not found!\n");
    std::vector<SLSourceDeclaration> shaderParams = shaderParameters(body, textures);
    std::vector<SLSourceDeclaration> locals = shaderLocals(textures.size());
    std::vector<SLSourceStatement> statements = shaderStatements(body, textures);
    const SLSourceProgram program = {std::move(planar), std::move(uv),
                                     SLSourceDefinition::ShaderDef{shaderName, std::move(shaderParams),
                                                                   std::move(locals), std::move(statements)}};
    // The check reports to textTarget, where messages show and the export goes on; the checked
    // program is what gets printed.
    const SLProgram checked = slCheckProgram(program, context.slTables, context.cells.textTarget);

    if (!findStringField(fields, kName))
        reportFailure(kSeverityError, errorTarget,
                      "Internal Error: Expected name not found for surface description!\n");
    outF(context.progress, "Writing RenderMan shader file " + shaderName + ".sl\n");
    // The file sits in shaderDirectory under the shader name plus ".sl"; sourceName is passed so
    // the open cannot replace the scene's source file.
    std::unique_ptr<OutStream> file = openOutputFile((shaderDirectory / (shaderName + ".sl")).string(),
                                                     context.sourceName, errorTarget);
    slPrintProgram(*file, checked);
}

}  // namespace mekalo::ExportRI
