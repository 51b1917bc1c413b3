/*
 * Tests how the converter turns form controls into checked settings and parses the pieces it
 * depends on. checkConversionSettings either returns a ConversionSettings or throws InputError
 * after showing a message dialog through the ConverterHarness. parseCoordinateTransformation turns
 * comma-separated rotation commands into a list: whole degrees stay as integer rotations, and real
 * degrees become radians. readRealSetting reads the number at the start of a text.
 * formatKeyOfDisplayName and extensionOfFormat map format names to keys and file extensions.
 */
#include "converter/conversion_settings.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "converter/converter_harness.h"
#include "values/mekl_print.h"

namespace mekalo::test {
namespace {

using MekaloConverter::checkConversionSettings;
using MekaloConverter::ConversionControls;
using MekaloConverter::ConversionSettings;
using MekaloConverter::parseCoordinateTransformation;

// One table row: a trace name, an edit applied to valid default controls, and the only dialog text
// expected.
struct CheckCase {
    const char* name;
    std::function<void(ConversionControls&)> change;
    std::string message;
};

// Each case starts from valid controls (one source, LWO2) and breaks them;
// where several things are wrong, the first problem in the check's order wins.
TEST(CheckConversionSettings, ReportsTheFirstProblemOnceAndEndsQuietly) {
    const std::vector<CheckCase> cases = {
        {"no source selected, a destination given",
         [](ConversionControls& c) {
             // Listed but unselected sources count as no input, so the destination name is never
             // reached.
             c.sourcefiles.selectableitems = {false, false};
             c.sourcefiles.strings = {"a.lwo", "b.lwo"};
             c.destfilename.text = "out.lwo";
         },
         "No input files specified!"},
        {"no sources at all", [](ConversionControls& c) { c.sourcefiles = {}; }, "No input files specified!"},
        {"two sources and a destination",
         [](ConversionControls& c) {
             // The destination name appears twice in the expected text, once in each sentence.
             c.sourcefiles.strings = {"a.lwo", "b.lwo"};
             c.sourcefiles.selectableitems = {true, true};
             c.destfilename.text = "out.lwo";
         },
         "You are trying to convert several files and yet you want all files to be called out.lwo.\n"
         "This is a bad idea, so please remove the destination filename out.lwo or specify only 1 file to be "
         "converted."},
        {"no format selected, everything else wrong too",
         [](ConversionControls& c) {
             // Scale, transformation and operating-system index are also invalid here, yet the
             // format error is the one shown, so the format is checked before all three.
             c.outputformats.selectedindex = -1;
             c.scale.text = "abc";
             c.coordtransformslh.text = "q";
             c.toostype.selectedindex = 7;
         },
         "No output format specified!"},
        {"format index past the list", [](ConversionControls& c) { c.outputformats.selectedindex = 3; },
         "No output format specified!"},
        {"unknown format entry",
         [](ConversionControls& c) {
             // An entry that is not a known display name shows up verbatim in the message, as
             // formatKeyOfDisplayName leaves it unchanged.
             c.outputformats.strings = {"Wavefront OBJ"};
             c.outputformats.selectedindex = 0;
         },
         "Unsupported format Wavefront OBJ"},
        {"scale not a number", [](ConversionControls& c) { c.scale.text = "abc"; },
         "Value for scale must be a real value."},
        {"empty scale", [](ConversionControls& c) { c.scale.text = ""; }, "Value for scale must be a real value."},
        // Numbers beyond the range of a 64-bit real read only as infinities.
        {"scale beyond the reals", [](ConversionControls& c) { c.scale.text = "1e999"; },
         "Value for scale must be a real value."},
        {"negative scale beyond the reals", [](ConversionControls& c) { c.scale.text = "-2e308cm"; },
         "Value for scale must be a real value."},
        {"real degrees beyond the reals", [](ConversionControls& c) { c.coordtransformslh.text = "rx1e999"; },
         "Value for coordinate transformation=rx must be a real value."},
        {"real degrees whose radians overflow",
         [](ConversionControls& c) { c.coordtransformslh.text = "ry90,rz-1e308"; },
         "Value for coordinate transformation=rz must be a real value."},
        {"texture width beyond the reals", [](ConversionControls& c) { c.texturewidth.text = "1e400"; },
         "Value for texture width must be a real value."},
        {"texture height beyond the reals", [](ConversionControls& c) { c.textureheight.text = "9.9e9999"; },
         "Value for texture height must be a real value."},
        {"blank after the comma", [](ConversionControls& c) { c.coordtransformslh.text = "rx90, ry45"; },
         "Invalid transform command:  ry45"},
        {"unknown command", [](ConversionControls& c) { c.coordtransformslh.text = "tx5"; },
         "Invalid transform command: tx5"},
        {"command in upper case", [](ConversionControls& c) { c.coordtransformslh.text = "RX90"; },
         "Invalid transform command: RX90"},
        {"value not a number", [](ConversionControls& c) { c.coordtransformslh.text = "rx=90"; },
         "Value for coordinate transformation=rx must be a real value."},
        {"command without value", [](ConversionControls& c) { c.coordtransformslh.text = "ry"; },
         "Value for coordinate transformation=ry must be a real value."},
        {"one-character piece", [](ConversionControls& c) { c.coordtransformslh.text = "r"; },
         "Invalid coordinate transformation settings!"},
        {"whole degrees beyond 32 bits", [](ConversionControls& c) { c.coordtransformslh.text = "rx99999999999"; },
         "Invalid coordinate transformation settings!"},
        {"texture width not a number", [](ConversionControls& c) { c.texturewidth.text = "wide"; },
         "Value for texture width must be a real value."},
        {"texture height not a number", [](ConversionControls& c) { c.textureheight.text = "x1"; },
         "Value for texture height must be a real value."},
        {"no operating system", [](ConversionControls& c) { c.toostype.selectedindex = -1; },
         "No operating system type specified!"},
        {"unknown operating system",
         [](ConversionControls& c) {
             // As with formats, an unknown operating-system entry is quoted as it stands.
             c.toostype.strings = {"Amiga"};
             c.toostype.selectedindex = 0;
         },
         "Unsupported operating system type Amiga"},
    };
    // A fresh harness and fresh controls per case keep dialogs from earlier cases out of the
    // recorded lists.
    for (const CheckCase& k : cases) {
        SCOPED_TRACE(k.name);
        ConverterHarness h;
        ConversionControls c = defaultControls({"a.lwo"}, "LWO2");
        k.change(c);
        // The dialog is shown before the throw, and exactly one of them, with no internal-error
        // dialog alongside.
        EXPECT_THROW(checkConversionSettings(c, h.cells.textTarget), InputError);
        EXPECT_EQ(h.messageDialogs.shown, std::vector<std::string>{k.message});
        EXPECT_TRUE(h.internalDialogs.shown.empty());
    }
}

// Starts from valid controls and checks that every control lands in its matching settings field.
TEST(CheckConversionSettings, ReadsEveryField) {
    ConverterHarness h;
    ConversionControls c = defaultControls({"a.lwo", "skip.lwo", "b.t3d"}, "RIB");
    // The unselected middle source is dropped and the order of the others is kept.
    c.sourcefiles.selectableitems = {true, false, true};
    c.scale.text = "2.5";
    // The empty piece between the two commas is skipped rather than rejected.
    c.coordtransformslh.text = "rx90,,rz180";
    // A width of zero is accepted, so the real check rejects only unreadable or infinite text.
    c.texturewidth.text = "0";
    c.textureheight.text = "256";
    c.autodetecttextureres.ischecked = true;
    // In the default controls, index 0 of the operating-system list reads as "Windows".
    c.toostype.selectedindex = 0;
    c.fromtextureroot.text = "/home/a/";
    c.totextureroot.text = "/data/";
    c.textureextension.text = "tga";  // not checked: no replacement

    ConversionSettings s = checkConversionSettings(c, h.cells.textTarget);
    EXPECT_EQ(s.sourceFiles, (std::vector<std::string>{"a.lwo", "b.t3d"}));
    // With no destination text, the name is empty, so each source keeps its own name.
    EXPECT_EQ(s.destinationName, "");
    EXPECT_EQ(s.outputFormat, "RIB");
    EXPECT_EQ(s.outputExtension, "rib");
    EXPECT_EQ(s.scale, 2.5);
    EXPECT_EQ(printMeklValue(MeklValue::LIST(s.coordinateTransformation)),
              "[\n  IntDegRotateX(90)\n  IntDegRotateZ(180)\n]\n");
    EXPECT_EQ(s.textureWidth, 0.0);
    EXPECT_EQ(s.textureHeight, 256.0);
    EXPECT_TRUE(s.autoDetectTextureResolution);
    EXPECT_EQ(s.operatingSystemType, "Windows");
    EXPECT_EQ(s.fromTextureRoot, "/home/a/");
    EXPECT_EQ(s.toTextureRoot, "/data/");
    EXPECT_EQ(s.textureExtension, "");
    EXPECT_TRUE(h.messageDialogs.shown.empty());

    // Ticking the replace box on the same controls is enough to make the extension come through.
    c.replacetextureextension.ischecked = true;
    EXPECT_EQ(checkConversionSettings(c, h.cells.textTarget).textureExtension, "tga");
}

// A format key is accepted in place of a display name, and its extension is still found.
TEST(CheckConversionSettings, OneSourceMayHaveADestinationAndFormatKeysAreAccepted) {
    ConverterHarness h;
    ConversionControls c = defaultControls({"a.lwo"}, "LWO2");
    c.destfilename.text = "out";
    c.outputformats.strings = {"Unreal.T3D"};
    c.outputformats.selectedindex = 0;
    ConversionSettings s = checkConversionSettings(c, h.cells.textTarget);
    EXPECT_EQ(s.destinationName, "out");
    EXPECT_EQ(s.outputFormat, "Unreal.T3D");
    EXPECT_EQ(s.outputExtension, "t3d");
}

TEST(ParseCoordinateTransformation, WholeDegreesExactRealDegreesInRadians) {
    struct Case {
        std::string text;
        std::string printed;
    };
    // "-90" and "~90" both give a negative angle, printed with "~". A decimal point or exponent
    // makes the value real, so 180.0 becomes pi, 3.14159265359. 1e-999 underflows to 0.0, and
    // 1e307 gives 1e307*pi/180, about 1.745e305.
    const std::vector<Case> cases = {
        {"", "[]\n"},
        {",,,", "[]\n"},
        {"rx90,ry45", "[\n  IntDegRotateX(90)\n  IntDegRotateY(45)\n]\n"},
        {"rz-90", "[\n  IntDegRotateZ(~90)\n]\n"},
        {"rz~90", "[\n  IntDegRotateZ(~90)\n]\n"},
        {"rx+0", "[\n  IntDegRotateX(0)\n]\n"},
        {"rx180.0", "[\n  RotateX(3.14159265359)\n]\n"},
        {"ry90.5", "[\n  RotateY(1.57952297305)\n]\n"},
        {"rz1e-999", "[\n  RotateZ(0.0)\n]\n"},
        {"rx1e307", "[\n  RotateX(1.74532925199e+305)\n]\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(printMeklValue(MeklValue::LIST(parseCoordinateTransformation(k.text, "ctx"))), k.printed);
    }
    // The radians are value * pi / 180, in that order.
    MeklList half = parseCoordinateTransformation("rx90.5", "");
    // Exact equality depends on computing (90.5*pi)/180 left to right, since another grouping can
    // differ in the last bit.
    EXPECT_EQ(half[0].sumArg().asReal(), 90.5 * 3.141592653589793 / 180.0);
}

// With an empty context, the message starts "Value for =", so the context goes in front of the
// '='.
TEST(ParseCoordinateTransformation, FailuresCarryTheContext) {
    try {
        parseCoordinateTransformation("rx90,rzx", "");
        FAIL() << "no failure";
    } catch (const CLOptionsError& e) {
        EXPECT_EQ(e.message, "Value for =rz must be a real value.");
    }
    // A one-character piece fails with Subscript here, while checkConversionSettings reports the
    // same input as invalid settings.
    EXPECT_THROW(parseCoordinateTransformation("rx90,z", ""), Subscript);
}

// Any text after the leading number, such as a unit, is ignored.
TEST(ReadRealSetting, ReadsTheNumberAtTheStart) {
    EXPECT_EQ(MekaloConverter::readRealSetting("0", "scale"), 0.0);
    EXPECT_EQ(MekaloConverter::readRealSetting("-2.5e1", "scale"), -25.0);
    EXPECT_EQ(MekaloConverter::readRealSetting("1.5cm", "scale"), 1.5);
    // Values close to the largest finite 64-bit real are read exactly; only infinities are
    // refused.
    EXPECT_EQ(MekaloConverter::readRealSetting("1.7e308", "scale"), 1.7e308);
    // Too small for a 64-bit real reads as zero, the default scale.
    EXPECT_EQ(MekaloConverter::readRealSetting("1e-999", "scale"), 0.0);
    try {
        // Text with no leading number fails, and the field name given is quoted in the message.
        MekaloConverter::readRealSetting("cm", "texture width");
        FAIL() << "no failure";
    } catch (const CLOptionsError& e) {
        EXPECT_EQ(e.message, "Value for texture width must be a real value.");
    }
}

// Display names match only in their exact case. An unknown name is returned unchanged, while an
// unknown key gives no extension.
TEST(OutputFormats, DisplayNamesKeysAndExtensions) {
    using MekaloConverter::extensionOfFormat;
    using MekaloConverter::formatKeyOfDisplayName;
    EXPECT_EQ(formatKeyOfDisplayName("RenderMan RIB"), "RIB");
    EXPECT_EQ(formatKeyOfDisplayName("LightWave 6 and above"), "LWO2");
    EXPECT_EQ(formatKeyOfDisplayName("Unreal Brush T3D"), "Unreal.T3D");
    EXPECT_EQ(formatKeyOfDisplayName("lightwave 6 and above"), "lightwave 6 and above");
    EXPECT_EQ(extensionOfFormat("RIB"), "rib");
    EXPECT_EQ(extensionOfFormat("LWO2"), "lwo");
    EXPECT_EQ(extensionOfFormat("Unreal.T3D"), "t3d");
    EXPECT_EQ(extensionOfFormat("lwo2"), std::nullopt);
}

}  // namespace
}  // namespace mekalo::test
