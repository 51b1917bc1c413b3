#pragma once
// The settings of one conversion: the main window's control values as they
// arrive, the checked settings the run works from, and the readers of the
// number and coordinate-transformation texts.
//
// Usage:
//   ConversionControls c;                       // filled from the main window
//   c.sourcefiles.strings = {"a.lwo"};
//   c.sourcefiles.selectableitems = {true};
//   c.outputformats.strings = {"RenderMan RIB", "LightWave 6 and above", "Unreal Brush T3D"};
//   c.outputformats.selectedindex = 1;
//   ...
//   ConversionSettings s = checkConversionSettings(c, cells.textTarget);  // or InputError
//
// The members of ConversionControls are named after the controls and their
// attributes, so the window fills them without translation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/exceptions.h"
#include "errors/report.h"
#include "values/mekl_value.h"

namespace mekalo {

// A settings reader's refusal, carrying the ready message the check shows.
class CLOptionsError final : public ExnOf<CLOptionsError> {
public:
    explicit CLOptionsError(std::string m) : message(std::move(m)) {}
    const char* name() const noexcept override { return "CLOptionsError"; }
    std::string message;
};

namespace MekaloConverter {

// ---------------------------------------------------------------------------
// Output formats.

// The format keys.
inline constexpr std::string_view kFormatRIB = "RIB";
inline constexpr std::string_view kFormatLWO2 = "LWO2";
inline constexpr std::string_view kFormatT3D = "Unreal.T3D";

// "RenderMan RIB" -> "RIB", "LightWave 6 and above" -> "LWO2",
// "Unreal Brush T3D" -> "Unreal.T3D"; any other text is taken as the key.
std::string formatKeyOfDisplayName(std::string_view displayName);

// "RIB" -> "rib", "LWO2" -> "lwo", "Unreal.T3D" -> "t3d"; none for another key.
std::optional<std::string> extensionOfFormat(std::string_view formatKey);

// ---------------------------------------------------------------------------
// The control values.

struct TextControl {
    std::string text;
};
struct CheckControl {
    bool ischecked = false;
};
struct ChoiceControl {
    std::vector<std::string> strings;
    std::int32_t selectedindex = -1;  // outside the strings: nothing selected
};
struct FileListControl {
    std::vector<std::string> strings;
    std::vector<bool> selectableitems;  // the selection flag of each entry
};

struct ConversionControls {
    FileListControl sourcefiles;
    TextControl destfilename;
    ChoiceControl outputformats;
    TextControl scale;
    TextControl coordtransformslh;
    TextControl texturewidth;
    TextControl textureheight;
    CheckControl autodetecttextureres;
    ChoiceControl toostype;
    TextControl fromtextureroot;
    TextControl totextureroot;
    CheckControl replacetextureextension;
    TextControl textureextension;
};

// ---------------------------------------------------------------------------
// The checked settings.

struct ConversionSettings {
    std::vector<std::string> sourceFiles;  // in list order
    std::string destinationName;           // "" for none
    std::string outputFormat;              // a format key
    double scale = 0.0;
    MeklList coordinateTransformation;  // transform SUMVALUEs, in text order
    std::string coordinateTransformationText;
    double textureWidth = 0.0;
    double textureHeight = 0.0;
    bool autoDetectTextureResolution = false;
    std::string operatingSystemType;  // "Windows" or "Unix"
    std::string fromTextureRoot;
    std::string toTextureRoot;
    std::string textureExtension;  // "" unless replacement is checked
    std::string outputExtension;
};

// The real at the start of the text; CLOptionsError "Value for " + name +
// " must be a real value." when the text does not begin with one, or when
// its number is beyond the range of a 64-bit real (it would read only as an
// infinity). A number too small for that range reads as zero.
double readRealSetting(std::string_view text, std::string_view name);

// The transform list of a coordinate-transformation text such as "rx90,ry45"
// (pieces split at commas, empty pieces dropped, nothing trimmed; a command
// rx, ry or rz directly followed by whole degrees or by real degrees, the
// latter turned into radians). An unknown command or a value that is no
// number raises CLOptionsError, as does real degrees whose number or radians
// are beyond the range of a 64-bit real; a piece shorter than two characters
// raises Subscript.
MeklList parseCoordinateTransformation(std::string_view text, std::string_view context);

// Reads and checks the settings in a fixed order. The first problem is
// reported (severity 1.0) to messageTarget and InputError is raised.
ConversionSettings checkConversionSettings(const ConversionControls& controls, TargetCell& messageTarget);

}  // namespace MekaloConverter

}  // namespace mekalo
