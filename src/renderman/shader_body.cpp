/*
 * Builds the source trees of a generated surface shader from a surface's texture list: the two
 * texture-map functions, one lookup per texture that isLookedUp accepts, the channel mixes over
 * those lookups and the lighting statements. A texture at list position n owns the local colorTex
 * + n, and textureMapStatement and selectChannelTextures count n the same way, so a mix only reads
 * a lookup that was assigned. Missing fields warn and fall back; a non-record texture fails.
 */
#include "renderman/shader_body.h"

#include "errors/number_text.h"
#include "geometry/coord_transforms.h"
#include "values/scene_schema.h"

namespace mekalo::ExportRI {

namespace {

using MeklScene::kCoordinateSystem;
using MeklScene::kH;
using MeklScene::kImage;
using MeklScene::kOpacity;
using MeklScene::kProjection;
using MeklScene::kResolution;
using MeklScene::kStIndex;
using MeklScene::kTextureChannel;
using MeklScene::kTransforms;
using MeklScene::kValue;
using MeklScene::kW;

constexpr std::string_view kNotARecord = "Internal Error: Expected record type not found for texture data!\n";

// One plain name of the given type with no initial value, used for the function parameters and
// locals below.
SLSourceDeclaration declare(SLTypeCode type, std::string name) {
    return SLSourceDeclaration{type, false, {SLSourceName{std::move(name), false, std::nullopt}}};
}

// The texture's fields; a texture that is not a record ends the shader.
MeklFields textureFields(const ShaderBodyContext& context, const MeklValue& texture) {
    // reportFailure on errorTarget fails the build, so asRecord is only reached for a record.
    if (!texture.isRecord()) reportFailure(kSeverityError, context.errorTarget, kNotARecord);
    return texture.asRecord();
}

std::string stringOr(const ShaderBodyContext& context, const MeklFields& fields, FieldName field,
                     std::string_view replacement) {
    // A present string wins; otherwise the warning names the field and the caller's replacement is
    // used, e.g. a missing projection gives "", which no later test accepts.
    if (std::optional<MeklString> s = findStringField(fields, field)) return s->str();
    warnMissing(context, field.view());
    return std::string(replacement);
}

std::int32_t integerOr(const ShaderBodyContext& context, const MeklFields& fields, FieldName field,
                       std::int32_t replacement) {
    if (std::optional<std::int32_t> i = findIntegerField(context.access, fields, field)) return *i;
    warnMissing(context, field.view());
    return replacement;
}

bool isProjectionLookedUp(const std::string& projection) { return projection == "planar" || projection == "st"; }

}  // namespace

// Each call reports again, so one missing field can warn several times while one shader is built.
void warnMissing(const ShaderBodyContext& context, std::string_view field) {
    reportMessage(kSeverityWarning, context.messageTarget,
                  "Internal Error: Expected field " + std::string(field) + " not found in texture data!\n");
}

std::pair<double, double> imageResolution(const ShaderBodyContext& context, std::int32_t image) {
    constexpr double kDefault = 512.0;
    // The bounds test comes before indexing: image 3 in a list of two images, or image -1, returns
    // 512 by 512.
    if (image < 0 || static_cast<std::size_t>(image) >= context.images.size()) return {kDefault, kDefault};
    const MeklValue& record = context.images[static_cast<std::size_t>(image)];
    if (!record.isRecord()) return {kDefault, kDefault};
    const std::optional<MeklFields> resolution = findRecordField(record.asRecord(), kResolution);
    if (!resolution) return {kDefault, kDefault};
    return {getRealField(context.access, *resolution, kW, kDefault),
            getRealField(context.access, *resolution, kH, kDefault)};
}

bool isLookedUp(const ShaderBodyContext& context, const MeklFields& texture) {
    const std::optional<MeklString> projection = findStringField(texture, kProjection);
    // Reads its fields without warnings. Example: "planar" with image 0 passes whatever stIndex
    // holds; "st" with image 2 and stIndex -1 fails the last test.
    if (!projection || !isProjectionLookedUp(projection->str())) return false;
    if (findIntegerField(context.access, texture, kImage).value_or(-1) < 0) return false;
    return projection->view() != "st" || findIntegerField(context.access, texture, kStIndex).value_or(-1) >= 0;
}

SLSourceDefinition planarTextureMapFunction() {
    return SLSourceDefinition::FunctionDef{
        kSLColorCode,
        "PlanarTextureMap",
        {declare(kSLStringCode, "textureName"), declare(kSLPointCode, "Pbug"), declare(kSLStringCode, "whichSpace"),
         declare(kSLMatrixCode, "xForm")},
        {declare(kSLPointCode, "Pproj")},
        {
            SLSourceStatement::Assign{"Pproj", slFunCall("transform", {slVarRef("whichSpace"), slVarRef("Pbug")})},
            SLSourceStatement::Assign{"Pproj", slFunCall("transform", {slVarRef("xForm"), slVarRef("Pproj")})},
            SLSourceStatement::Return{
                slTextureCall({slFunCall("xcomp", {slVarRef("Pproj")}), slFunCall("ycomp", {slVarRef("Pproj")})})},
        }};
}

SLSourceDefinition uvTextureMapFunction() {
    return SLSourceDefinition::FunctionDef{
        kSLColorCode,
        "UVTextureMap",
        {declare(kSLStringCode, "textureName"), declare(kSLFloatCode, "ss"), declare(kSLFloatCode, "tt")},
        {},
        {SLSourceStatement::Return{slTextureCall({slVarRef("ss"), slBinOp(slFloatConst(1.0), "-", slVarRef("tt"))})}}};
}

std::array<double, 16> planarTextureMatrix(const ShaderBodyContext& context, const MeklList& transforms, double w,
                                           double h) {
    // From s-t to the texture's coordinate system: to texels, then the brush
    // writer's texel placement (v turned about texel row 1, scaled to the
    // unit square), then the texture's own placement. The inverse, built
    // from the inverted steps, takes a point back.
    MeklSeqBuilder steps(transforms.size() + 4);
    // The texture's own steps come first and the four fixed steps after; the builder is sized for
    // exactly those four extra steps.
    for (const MeklValue& step : transforms) steps.add(step);
    steps.add(MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({1.0 / w, 1.0 / h, 1.0})));
    steps.add(MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({1.0, -1.0, 1.0})));
    steps.add(MeklValue::SUMVALUE("TranslateXYZ", MeklValue::POINT({0.0, -1.0, 0.0})));
    steps.add(MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({w, h, 1.0})));
    const MeklCoordTransforms::TransformContext transformContext{context.access.bugTarget, context.errorTarget};
    // The whole list is turned into one matrix and inverted, so toPlane takes a point of the
    // texture's space back to the s-t plane.
    const Matrix4x4 toPlane = MeklCoordTransforms::inverseTransformListToMatrix4x4(transformContext, steps.finish());

    std::array<double, 16> numbers{};
    // Entry (row, column) goes to 4 * column + row, so row 0 of column 3 lands at index 12.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) numbers[static_cast<std::size_t>(4 * column + row)] = toPlane.at(row, column);
    return numbers;
}

std::optional<SLSourceStatement> textureMapStatement(const ShaderBodyContext& context, const MeklValue& texture,
                                                     std::size_t n) {
    const MeklFields fields = textureFields(context, texture);
    // Every field is read, and warned about when missing, before isLookedUp decides, so a texture
    // that yields no statement still reports its gaps.
    const std::string projection = stringOr(context, fields, kProjection, "");
    const std::int32_t image = integerOr(context, fields, kImage, -1);
    const std::string fileName = "fileTex" + intToString(image);
    const std::int32_t stIndex = projection == "st" ? integerOr(context, fields, kStIndex, -1) : -1;
    const std::string space = stringOr(context, fields, kCoordinateSystem, "unkown");
    MeklList transforms;
    if (std::optional<MeklList> l = findListField(context.access, fields, kTransforms)) {
        transforms = *l;
    } else {
        warnMissing(context, kTransforms.view());
    }
    if (!isLookedUp(context, fields)) return std::nullopt;

    // n is the texture's position in the whole list, skipped textures included, so the name
    // matches the local declared for that position.
    const std::string variable = "colorTex" + intToString(static_cast<std::int64_t>(n));
    if (projection == "planar") {
        std::vector<SLSourceExpr> matrix;
        matrix.reserve(16);
        const auto [w, h] = imageResolution(context, image);
        for (double x : planarTextureMatrix(context, transforms, w, h)) matrix.push_back(slFloatConst(x));
        return SLSourceStatement::Assign{variable, slFunCall("PlanarTextureMap",
                                                             {slVarRef(fileName), slVarRef("P"), slStringConst(space),
                                                              slTuple(std::move(matrix))})};
    }
    if (projection == "st") {
        // stIndex 1 reads the varying parameters s1 and t1 that the shader parameters declare for
        // that set.
        return SLSourceStatement::Assign{variable, slFunCall("UVTextureMap",
                                                             {slVarRef(fileName), slVarRef("s" + intToString(stIndex)),
                                                              slVarRef("t" + intToString(stIndex))})};
    }
    return std::nullopt;
}

SLSourceExpr selectChannelTextures(const ShaderBodyContext& context, const MeklList& textures, SLSourceExpr start,
                                   const std::string& channel) {
    SLSourceExpr e = std::move(start);
    std::size_t n = 0;
    for (const MeklValue& texture : textures) {
        const MeklFields fields = textureFields(context, texture);
        const std::string textureChannel = stringOr(context, fields, kTextureChannel, "");
        (void)stringOr(context, fields, kProjection, "");  // warns when missing
        // Opacity defaults to 1 and value to 0, so a bump texture without a value weighs 0 and the
        // mix leaves the expression as it was.
        const double opacity = getRealField(context.access, fields, kOpacity, 1.0);
        const double value = getRealField(context.access, fields, kValue, 0.0);
        // Only textures that also produced a lookup are mixed in; the channel text must match
        // exactly.
        if (textureChannel == channel && isLookedUp(context, fields)) {
            // Example: a bump texture with opacity 0.7 and value 5 weighs 0.7 * 5 / 35 = 0.1; a
            // colour texture with opacity 0.7 weighs 0.7.
            const double weight = channel == "bump" ? (opacity * value) / 35.0 : opacity;
            // Each match wraps the expression so far, so textures 0 and 2 give mix(mix(start,
            // colorTex0, w0), colorTex2, w2).
            e = slFunCall("mix",
                          {e, slVarRef("colorTex" + intToString(static_cast<std::int64_t>(n))), slFloatConst(weight)});
        }
        ++n;
    }
    return e;
}

SLSourceExpr averageOfComponents(const std::string& variable) {
    auto component = [&](double k) { return slFunCall("comp", {slVarRef(variable), slFloatConst(k)}); };
    return slBinOp(slBinOp(component(0.0), "+", slBinOp(component(1.0), "+", component(2.0))), "/", slFloatConst(3.0));
}

std::vector<SLSourceStatement> shadingStatements(SLSourceExpr bumpColor, SLSourceExpr specColor, SLSourceExpr color) {
    using Assign = SLSourceStatement::Assign;
    // light and specular name variables rather than holding values, so they are evaluated where Ci
    // is assigned, after Nnf and specColor have been set.
    const SLSourceExpr light = slBinOp(slBinOp(slFunCall("ambient", {}), "+", slVarRef("luminosity")), "+",
                                       slBinOp(slVarRef("Kd"), "*", slFunCall("diffuse", {slVarRef("Nnf")})));
    // The specular term uses roughness 0.1 and the average of specColor's three components as its
    // strength.
    const SLSourceExpr specular = slBinOp(averageOfComponents("specColor"), "*",
                                          slFunCall("specular", {slVarRef("Nnf"), slMinusI(), slFloatConst(0.1)}));
    // Order matters: Nn is normalised before bumpedP uses it, bumpedP moves P against Nn by the
    // average bump colour, N is recomputed from it and normalised again, and Nnf faces it toward
    // I.
    return {
        Assign{"Nn", slFunCall("normalize", {slVarRef("N")})},
        Assign{"bumpColor", std::move(bumpColor)},
        Assign{"bumpedP",
               slBinOp(slVarRef("P"), "-",
                       slCast(kSLPointCode, slBinOp(slVarRef("Nn"), "*", averageOfComponents("bumpColor"))))},
        Assign{"N", slCast(kSLNormalCode, slFunCall("calculatenormal", {slVarRef("bumpedP")}))},
        Assign{"Nn", slFunCall("normalize", {slVarRef("N")})},
        Assign{"Nnf", slFunCall("faceforward", {slVarRef("Nn"), slVarRef("I")})},
        Assign{"specColor", std::move(specColor)},
        Assign{"Oi", slVarRef("Os")},
        Assign{"Ci", slBinOp(slBinOp(slBinOp(slVarRef("Oi"), "*", std::move(color)), "*", light), "+", specular)},
    };
}

}  // namespace mekalo::ExportRI
