#include "renderman/shader_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"
#include "renderman/rib_scene_test_support.h"

using namespace mekalo;
using namespace mekalo::test::rib;

namespace {

struct Body {
    StringOutput out;
    ReportCells cells{out};
    FieldAccess access{cells};
    ExportRI::ShaderBodyContext context{cells.textTarget, cells.errorTarget, access, {}};
    Body() {
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
    }
};

// The s and t a shader reads for the object point p: the language takes the
// 16 numbers row by row and multiplies the row vector (x, y, z, 1) by them.
std::pair<double, double> shaderST(const std::array<double, 16>& m, const Point3& p) {
    double out[4];
    for (int c = 0; c < 4; ++c) out[c] = p.x * m[c] + p.y * m[4 + c] + p.z * m[8 + c] + m[12 + c];
    return {out[0] / out[3], out[1] / out[3]};
}

// The s and t of the brush writer's planar mapping for the same placement:
// its texel coordinates divided by the texture's width and height. The
// placement steps are followed by the scale to texels, the turn of v and the
// move by one, and the point goes backwards through them.
std::pair<double, double> brushST(Body& b, const std::vector<MeklValue>& placement, double w, double h,
                                  const Point3& p) {
    std::vector<MeklValue> steps = placement;
    steps.push_back(step("ScaleXYZ", 1.0 / w, 1.0 / h, 1.0));
    steps.push_back(step("ScaleXYZ", 1.0, -1.0, 1.0));
    steps.push_back(step("TranslateXYZ", 0.0, -1.0, 0.0));
    const MeklCoordTransforms::TransformContext transforms{b.cells.bugTarget, b.cells.errorTarget};
    const Matrix4x4 toTexels = MeklCoordTransforms::inverseTransformListToMatrix4x4(transforms, MeklSeq(steps));
    const Point3 texel = Matrix4x4::Trans::transformPoint(toTexels, p);
    return {texel.x / w, texel.y / h};
}

// A placement as the importers build one and the scene changes extend it:
// centre, three rotations, size, an axis turn, the centring move, and then
// the conversion's own scale and rotations in front.
std::vector<MeklValue> randomPlacement(std::mt19937& rng) {
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0), angle(-3.2, 3.2), size(0.05, 20.0);
    std::uniform_int_distribution<int> pick(0, 3), degrees(-2, 2);
    std::vector<MeklValue> steps;
    const double s = size(rng);
    steps.push_back(step("ScaleXYZ", s, s, s));
    if (pick(rng) == 0) steps.push_back(MeklValue::SUMVALUE("IntDegRotateX", MeklValue::INT(90 * degrees(rng))));
    steps.push_back(step("TranslateXYZ", coordinate(rng), coordinate(rng), coordinate(rng)));
    steps.push_back(rotation("RotateY", angle(rng)));
    steps.push_back(rotation("RotateX", angle(rng)));
    steps.push_back(rotation("RotateZ", angle(rng)));
    steps.push_back(step("ScaleXYZ", size(rng), size(rng), size(rng)));
    if (int axis = pick(rng); axis == 0) steps.push_back(rotation("RotateY", -1.5707963267948966));
    else if (axis == 1) steps.push_back(rotation("RotateX", 1.5707963267948966));
    steps.push_back(step("TranslateXYZ", 0.0, -0.5, -0.5));
    return steps;
}

void expectClose(double a, double b, const char* what) { EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::abs(b))) << what; }

}  // namespace

// For any placement, image size and object point, the shader's s and t are
// those of the brush writer's mapping: its texel coordinates divided by the
// image's width and height.
TEST(ShaderBody, PlanarMatrixAgreesWithTheBrushMapping) {
    Body b;
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    const std::pair<double, double> resolutions[] = {{1.0, 1.0}, {256.0, 128.0}, {512.0, 512.0}, {64.0, 1024.0}};
    for (int trial = 0; trial < 200; ++trial) {
        const std::vector<MeklValue> placement = randomPlacement(rng);
        for (auto [w, h] : resolutions) {
            const std::array<double, 16> m = ExportRI::planarTextureMatrix(b.context, MeklSeq(placement), w, h);
            for (int k = 0; k < 5; ++k) {
                const Point3 p{coordinate(rng), coordinate(rng), coordinate(rng)};
                const auto [s, t] = shaderST(m, p);
                const auto [bs, bt] = brushST(b, placement, w, h, p);
                expectClose(s, bs, "s");
                expectClose(t, bt, "t");
            }
        }
    }
    EXPECT_EQ(b.out.text(), "");
}

// The pixel size of a planar texture comes from its image's "resolution"
// record; an image without one, or a texture index past the list, takes the
// brush writer's default of 512 by 512.
TEST(ShaderBody, ImageResolutionComesFromTheImageRecord) {
    Body b;
    const MeklValue withResolution = MeklValue::RECORD(
        {{"resolution", MeklValue::RECORD({{"w", MeklValue::REAL(64.0)}, {"h", MeklValue::REAL(32.0)}})}});
    const MeklValue without = MeklValue::RECORD({});
    b.context.images = MeklSeq({withResolution, without});
    EXPECT_EQ(ExportRI::imageResolution(b.context, 0), std::make_pair(64.0, 32.0));
    EXPECT_EQ(ExportRI::imageResolution(b.context, 1), std::make_pair(512.0, 512.0));
    EXPECT_EQ(ExportRI::imageResolution(b.context, 2), std::make_pair(512.0, 512.0));
    EXPECT_EQ(ExportRI::imageResolution(b.context, -1), std::make_pair(512.0, 512.0));
}

// The corners of the placed texture: its s-t square stands where the
// placement puts the unit square (after the centring move), t running down.
TEST(ShaderBody, PlanarMatrixOfAPlacedTexture) {
    Body b;
    // Centre (10, 0, 0), size (4, 2, 1), no rotation: the centring move acts
    // on y and z only, so the texture covers x in 10..14 and y in -1..1.
    // An image of one texel: texel coordinates are s and t themselves.
    const std::array<double, 16> m = ExportRI::planarTextureMatrix(
        b.context,
        MeklSeq({step("TranslateXYZ", 10, 0, 0), step("ScaleXYZ", 4, 2, 1), step("TranslateXYZ", 0.0, -0.5, -0.5)}),
        1.0, 1.0);
    const std::pair<Point3, std::pair<double, double>> corners[] = {
        {{10, 1, 0}, {0.0, 0.0}},  // top left: the image's first pixel
        {{14, 1, 7}, {1.0, 0.0}},  // z plays no part
        {{10, -1, 0}, {0.0, 1.0}},
        {{12, 0, 0}, {0.5, 0.5}},
    };
    for (const auto& [p, expected] : corners) {
        const auto [s, t] = shaderST(m, p);
        expectClose(s, expected.first, "s");
        expectClose(t, expected.second, "t");
    }
}

TEST(ShaderBody, ChannelSelectionNestsMatchesAndSkipsOtherProjections) {
    Body b;
    const MeklSeq textures({texture("color", "planar", 0), texture("bump", "st", 1, {}, 0, 0.5, 0.7),
                            texture("color", "spherical", 2), texture("color", "st", 3, {}, 0, 0.25)});
    auto printed = [&](const std::string& channel) {
        SLSourceExpr e = ExportRI::selectChannelTextures(b.context, textures, slVarRef("start"), channel);
        // Shape only: count the mixes and read their weights through a check-free walk.
        std::string text;
        std::function<void(const SLSourceExpr&)> walk = [&](const SLSourceExpr& x) {
            if (const auto* v = std::get_if<SLSourceExpr::VarRef>(&x.node())) text += v->name;
            if (const auto* f = std::get_if<SLSourceExpr::FloatConst>(&x.node())) text += std::to_string(f->value);
            if (const auto* c = std::get_if<SLSourceExpr::FunCall>(&x.node())) {
                text += c->name + "(";
                for (const SLSourceExpr& a : c->arguments) {
                    walk(a);
                    text += ",";
                }
                text += ")";
            }
        };
        walk(e);
        return text;
    };
    EXPECT_EQ(printed("color"), "mix(mix(start,colorTex0,1.000000,),colorTex3,0.250000,)");
    EXPECT_EQ(printed("bump"), "mix(start,colorTex1," + std::to_string(0.5 * 0.7 / 35.0) + ",)");
    EXPECT_EQ(printed("specularity"), "start");
    EXPECT_EQ(b.out.text(), "");
}

TEST(ShaderBody, ATextureThatIsNoRecordEndsTheShader) {
    Body b;
    const std::string message = "Internal Error: Expected record type not found for texture data!\n";
    try {
        ExportRI::textureMapStatement(b.context, MeklValue::INT(0), 0);
        ADD_FAILURE() << "no Error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, message);
    }
    try {
        ExportRI::selectChannelTextures(b.context, MeklSeq({MeklValue::STRING("x")}), slVarRef("Cs"), "color");
        ADD_FAILURE() << "no Error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, message);
    }
}
