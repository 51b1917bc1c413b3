/*
 * Tests two LightWave surface helpers. makeTextureTransforms builds a list of transform steps that
 * is printed through buildingValueToMekl and printMeklValue and compared as text.
 * opacityFromTransparency turns a surface's transparency field into an opacity colour.
 */
#include "importers/lightwave_surfaces.h"

#include <gtest/gtest.h>

#include <string>

#include "values/building_value.h"
#include "values/mekl_print.h"

using namespace mekalo;
using LightWaveSurfaces::makeTextureTransforms;
using LightWaveSurfaces::opacityFromTransparency;

namespace {

// Wraps the list as LIST and prints it; the printer writes a minus sign as "~".
std::string listText(const BList& l) { return printMeklValue(buildingValueToMekl(BLV::LIST(l))); }

TEST(TextureTransforms, AxisRotationSitsBetweenScaleAndFinalShift) {
    const Point3 rot{0.25, 0.5, 0.75};
    const Point3 size{1.0, 2.0, 3.0};
    const Point3 center{4.0, -5.0, 6.0};
    // Expected order: translate to the center, RotateY, RotateX and RotateZ with rot's x, y and z,
    // scale by size, then the optional axis step and a final shift by (-0.5, -0.5, 0).
    const std::string head =
        "[\n"
        "  TranslateXYZ(POINT(4.0, ~5.0, 6.0))\n"
        "  RotateY(0.25)\n"
        "  RotateX(0.5)\n"
        "  RotateZ(0.75)\n"
        "  ScaleXYZ(POINT(1.0, 2.0, 3.0))\n";
    const std::string tail = "  TranslateXYZ(POINT(~0.5, ~0.5, 0.0))\n]\n";
    struct Case {
        std::int32_t axis;
        std::string axisStep;
    };
    // Axis 0 adds RotateY by -π/2 and axis 1 adds RotateX by +π/2; axis 2 and any other value,
    // such as 7 or -1, add no step.
    const Case cases[] = {
        {0, "  RotateY(~1.57079632679)\n"}, {1, "  RotateX(1.57079632679)\n"}, {2, ""}, {7, ""}, {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        EXPECT_EQ(listText(makeTextureTransforms(rot, size, center, c.axis)), head + c.axisStep + tail);
    }
}

TEST(TextureTransforms, AxisAnglesAreExactQuarterTurns) {
    BList x = makeTextureTransforms({}, {}, {}, 0);
    BList y = makeTextureTransforms({}, {}, {}, 1);
    // Steps five times from the start to the axis step, which follows the translate, three
    // rotations and scale.
    auto sixth = [](const BList& l) {
        auto it = l.begin();
        for (int i = 0; i < 5; ++i) ++it;
        return *it;
    };
    EXPECT_EQ(sixth(x).sumName().view(), "RotateY");
    // Exact equality with the double nearest π/2 checks the stored angle itself, not its printed
    // digits.
    EXPECT_EQ(sixth(x).sumArg().asReal(), -1.5707963267948966);
    EXPECT_EQ(sixth(y).sumName().view(), "RotateX");
    EXPECT_EQ(sixth(y).sumArg().asReal(), 1.5707963267948966);
}

TEST(OpacityFromTransparency, ClampsAndReplacesEveryTransparency) {
    struct Case {
        const char* what;
        BFields surface;
        std::string expected;
    };
    const BFields named = addStringField(BFields(), "name", "Skin");
    // Opacity is 1 minus the transparency clamped to [0, 1], in all three channels: 0.25 gives
    // 0.75, 1.5 gives 0, -0.5 gives 1, and no field gives 1; the transparency field is dropped.
    const Case cases[] = {
        {"absent", named, "{\n  name: \"Skin\"\n  opacity: COLOR(1.0, 1.0, 1.0)\n}\n"},
        {"quarter", addRealField(named, "transparency", 0.25),
         "{\n  name: \"Skin\"\n  opacity: COLOR(0.75, 0.75, 0.75)\n}\n"},
        {"above one", addRealField(named, "transparency", 1.5),
         "{\n  name: \"Skin\"\n  opacity: COLOR(0.0, 0.0, 0.0)\n}\n"},
        {"below zero", addRealField(named, "transparency", -0.5),
         "{\n  name: \"Skin\"\n  opacity: COLOR(1.0, 1.0, 1.0)\n}\n"},
        {"one", addRealField(named, "transparency", 1.0), "{\n  name: \"Skin\"\n  opacity: COLOR(0.0, 0.0, 0.0)\n}\n"},
        // The newest transparency counts, and no older one survives.
        {"twice", addRealField(addRealField(named, "transparency", 0.9), "transparency", 0.5),
         "{\n  name: \"Skin\"\n  opacity: COLOR(0.5, 0.5, 0.5)\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BFields out = opacityFromTransparency(c.surface);
        EXPECT_EQ(printMeklValue(buildingValueToMekl(BLV::BUILDINGRECORD(out))), c.expected);
    }
}

TEST(OpacityFromTransparency, TransparencyOfAnotherKindIsAMatchFailure) {
    // A string where a real transparency is expected raises Match.
    BFields s = addStringField(BFields(), "transparency", "half");
    EXPECT_THROW(opacityFromTransparency(s), Match);
}

}  // namespace
