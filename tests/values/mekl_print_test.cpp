/*
 * Checks the text produced for Mekl values: field-name lists, scalars and primitive forms each on
 * one line, and nested records, lists and arrays laid out one field or element per line with
 * two-space indentation. Every expected string ends in a newline.
 */
#include "values/mekl_print.h"

#include <gtest/gtest.h>

namespace mekalo {
namespace {

TEST(MeklPrint, FieldNames) {
    // Names keep their order, including duplicates and the empty name, and are joined by a comma
    // and a space.
    EXPECT_EQ(printFieldNames(MeklFields()), "{}\n");
    EXPECT_EQ(printFieldNames({{"a", MeklValue::INT(1)}}), "{a}\n");
    EXPECT_EQ(printFieldNames({{"a", MeklValue::INT(1)}, {"a", MeklValue::INT(2)}}), "{a, a}\n");
    EXPECT_EQ(printFieldNames({{"x", MeklValue()}, {"", MeklValue()}, {"z", MeklValue()}}), "{x, , z}\n");
}

TEST(MeklPrint, ScalarsOnOneLine) {
    struct Case {
        MeklValue value;
        const char* text;
    };
    // Negative numbers and exponents print with a leading tilde; reals show a fractional part or
    // an exponent, so 1 prints as 1.0, keep twelve significant digits as for 1/3, and negative
    // zero prints as 0.0. Strings are quoted with backslash escapes and the three raw bytes come
    // out as two-digit hex escapes; arrays print as FORM(elements), sums as name(argument), and
    // empty records, lists and arrays as {}, [] and #[].
    const Case cases[] = {
        {MeklValue::INT(0), "0\n"},
        {MeklValue::INT(-3), "~3\n"},
        {MeklValue::INT(-2147483647 - 1), "~2147483648\n"},
        {MeklValue::REAL(1.0), "1.0\n"},
        {MeklValue::REAL(-30.0), "~30.0\n"},
        {MeklValue::REAL(0.0), "0.0\n"},
        {MeklValue::REAL(-0.0), "0.0\n"},
        {MeklValue::REAL(0.5), "0.5\n"},
        {MeklValue::REAL(1e-5), "1e~05\n"},
        {MeklValue::REAL(1e20), "1e+20\n"},
        {MeklValue::REAL(1.0 / 3.0), "0.333333333333\n"},
        {MeklValue::REAL(__builtin_nan("")), "nan\n"},
        {MeklValue::REAL(-__builtin_inf()), "~inf\n"},
        {MeklValue::BOOL(true), "true\n"},
        {MeklValue::STRING(""), "\"\"\n"},
        {MeklValue::STRING("a \"q\" \\ b\n\t\r"), "\"a \\\"q\\\" \\\\ b\\n\\t\\r\"\n"},
        {MeklValue::STRING(std::string_view("\x00\x7F\xE9", 3)), "\"\\x00\\x7F\\xE9\"\n"},
        {MeklValue::POINT({1, -2, 0.25}), "POINT(1.0, ~2.0, 0.25)\n"},
        {MeklValue::COLOR({1, 0.5, 0.5}), "COLOR(1.0, 0.5, 0.5)\n"},
        {MeklValue::REALARRAY({}), "REALARRAY()\n"},
        {MeklValue::primitive(MeklPrimitive::INTARRAY({1, -1})), "INTARRAY(1, ~1)\n"},
        {MeklValue::primitive(MeklPrimitive::BYTEARRAY({0, 255})), "BYTEARRAY(0, 255)\n"},
        {MeklValue::primitive(MeklPrimitive::BLANKARRAY(3)), "BLANKARRAY(3)\n"},
        {MeklValue::primitive(MeklPrimitive::EMPTYARRAY(0)), "EMPTYARRAY(0)\n"},
        {MeklValue::primitive(MeklPrimitive::POINTLIST({{0, 0, 0}, {1, 1, 1}})),
         "POINTLIST(POINT(0.0, 0.0, 0.0), POINT(1.0, 1.0, 1.0))\n"},
        {MeklValue::primitive(MeklPrimitive::REALARRAYLIST({MeklRealArray{1}, MeklRealArray{}})),
         "REALARRAYLIST(REALARRAY(1.0), REALARRAY())\n"},
        {MeklValue::primitive(MeklPrimitive::REALARRAYARRAY({MeklRealArray{2.5}})), "REALARRAYARRAY(REALARRAY(2.5))\n"},
        {MeklValue::SUMVALUE("RotateX", MeklValue::REAL(1.5)), "RotateX(1.5)\n"},
        {MeklValue::SUMVALUE("IntDegRotateY", MeklValue::INT(-90)), "IntDegRotateY(~90)\n"},
        {MeklValue::RECORD({}), "{}\n"},
        {MeklValue::LIST({}), "[]\n"},
        {MeklValue::ARRAY({}), "#[]\n"},
        {MeklValue::primitive(MeklPrimitive::REFLIST({})), "REFLIST []\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(printMeklValue(c.value), c.text);
}

TEST(MeklPrint, SceneOneFieldPerLine) {
    const MeklValue point = MeklValue::RECORD(
        {{"x", MeklValue::REAL(1.0)}, {"y", MeklValue::REAL(2.0)}, {"z", MeklValue::REAL(-3.0)}});
    const MeklValue corner = MeklValue::RECORD(
        {{"vertex", MeklValue::INT(0)},
         {"sts", MeklValue::ARRAY({MeklValue::RECORD({{"s", MeklValue::REAL(0.5)}, {"t", MeklValue::REAL(0)}})})}});
    // The scene nests lists of records several levels deep, puts an ARRAY inside a record and ends
    // with a REFARRAY field, so each way the layout opens a new line is covered.
    const MeklValue scene = MeklValue::RECORD(
        {{"mesh",
          MeklValue::RECORD({{"vertices", MeklValue::LIST({MeklValue::RECORD({{"point", point}})})},
                             {"faces", MeklValue::LIST({MeklValue::RECORD({{"corners", MeklValue::LIST({corner})},
                                                                           {"surface", MeklValue::INT(-1)}})})}})},
         {"images", MeklValue::LIST({})},
         {"surfaces",
          MeklValue::LIST({MeklValue::RECORD(
              {{"name", MeklValue::STRING("Default")},
               {"textures", MeklValue::LIST({MeklValue::RECORD(
                                {{"transforms", MeklValue::LIST({MeklValue::SUMVALUE(
                                                    "TranslateXYZ", MeklValue::POINT({0, -0.5, -0.5}))})}})})}})})},
         {"odd name", MeklValue::primitive(MeklPrimitive::REFARRAY({MeklValue::INT(1)}))}});
    // Non-empty lists and arrays open their bracket on the field line and put each element on its
    // own deeper-indented line, while an empty one stays as []; a field name containing a space,
    // like odd name, is quoted, and REFARRAY prints its form name before the bracket.
    EXPECT_EQ(printMeklValue(scene), R"({
  mesh: {
    vertices: [
      {
        point: {
          x: 1.0
          y: 2.0
          z: ~3.0
        }
      }
    ]
    faces: [
      {
        corners: [
          {
            vertex: 0
            sts: #[
              {
                s: 0.5
                t: 0.0
              }
            ]
          }
        ]
        surface: ~1
      }
    ]
  }
  images: []
  surfaces: [
    {
      name: "Default"
      textures: [
        {
          transforms: [
            TranslateXYZ(POINT(0.0, ~0.5, ~0.5))
          ]
        }
      ]
    }
  ]
  "odd name": REFARRAY [
    1
  ]
}
)");
    // Printing the fields directly gives the same text as printing the record that holds them.
    EXPECT_EQ(printRecord(scene.asRecord()), printMeklValue(scene));
}

}  // namespace
}  // namespace mekalo
