/*
 * Turns the main window's raw control values into checked ConversionSettings, stopping at the
 * first bad value. checkConversionSettings walks the controls in a fixed order, and every failure
 * goes through refuse, which reports the message and throws InputError, so no later check runs.
 * Number texts pass through readFiniteReal, which wraps readReal and turns an infinity into no
 * number. The transformation text goes through parseCoordinateTransformation, and checkedRead
 * turns the readers' exceptions into the step's message. The format table maps a display name to
 * its key, and a key to its file extension.
 */
#include "converter/conversion_settings.h"

#include <array>
#include <cmath>

#include "errors/number_reading.h"

namespace mekalo::MekaloConverter {

namespace {

// One output format: the name shown in the format choice, the key the run uses, and the extension
// of its output files.
struct FormatEntry {
    std::string_view displayName;
    std::string_view key;
    std::string_view extension;
};

// Searched in order by formatKeyOfDisplayName and extensionOfFormat; the three keys differ, so
// each lookup matches at most one entry.
constexpr std::array<FormatEntry, 3> kFormats{{
    {"RenderMan RIB", kFormatRIB, "rib"},
    {"LightWave 6 and above", kFormatLWO2, "lwo"},
    {"Unreal Brush T3D", kFormatT3D, "t3d"},
}};

constexpr double kPi = 3.141592653589793;

// The entry at the selected index, or none when the index is outside the list.
std::optional<std::string> selectedEntry(const ChoiceControl& choice) {
    // The negative test comes first, so the cast to size_t never turns -1 into a huge value. An
    // index equal to the count, such as 3 for three strings, also gives none.
    if (choice.selectedindex < 0 || static_cast<std::size_t>(choice.selectedindex) >= choice.strings.size())
        return std::nullopt;
    return choice.strings[static_cast<std::size_t>(choice.selectedindex)];
}

// A setting's real. A text beyond the range of a 64-bit real reads only as
// an infinity, which no user means and which would reach every coordinate of
// the output; such a text reads as no number.
std::optional<double> readFiniteReal(std::string_view text) {
    std::optional<double> r = readReal(text);
    if (r && std::isinf(*r)) return std::nullopt;
    return r;
}

// Real degrees in radians, or none where the radians overflow (degrees near
// the largest double) and the rotation would make every coordinate NaN.
std::optional<double> readRealRadians(std::string_view text) {
    std::optional<double> degrees = readFiniteReal(text);
    if (!degrees) return std::nullopt;
    // Example: 90 degrees gives 90 * kPi / 180 = kPi / 2. Multiplying by kPi before dividing can
    // overflow for finite degrees near the largest double, and the next test catches that.
    const double radians = *degrees * kPi / 180.0;
    if (std::isinf(radians)) return std::nullopt;
    return radians;
}

// Reports at error severity and always throws, so nothing after a refuse call runs; [[noreturn]]
// also lets checkedRead end without a return after its handlers.
[[noreturn]] void refuse(TargetCell& messageTarget, std::string_view message) {
    reportMessage(kSeverityError, messageTarget, message);
    throw InputError();
}

// A reading step of the check: its own CLOptionsError message, or the step's
// fixed message for the other failures of a reading (a transformation piece
// too short to cut, a whole number beyond 32 bits). A fault of the program
// or memory running out is not a bad setting and goes on up.
template <class Read>
auto checkedRead(TargetCell& messageTarget, std::string_view fixedMessage, Read&& read) {
    // Each handler only records its message, and the single refuse after the try reports it. That
    // point is reached only when read() threw one of the three caught kinds; any other exception
    // passes through untouched.
    std::string message;
    try {
        return read();
    } catch (const CLOptionsError& e) {
        message = e.message;
    } catch (const Subscript&) {
        message = fixedMessage;
    } catch (const Overflow&) {
        message = fixedMessage;
    }
    refuse(messageTarget, message);
}

}  // namespace

// An unknown display name is returned unchanged as the key, so "RIB" stays "RIB". Whether that key
// is supported is decided afterwards by extensionOfFormat.
std::string formatKeyOfDisplayName(std::string_view displayName) {
    for (const FormatEntry& f : kFormats)
        if (f.displayName == displayName) return std::string(f.key);
    return std::string(displayName);
}

std::optional<std::string> extensionOfFormat(std::string_view formatKey) {
    for (const FormatEntry& f : kFormats)
        if (f.key == formatKey) return std::string(f.extension);
    return std::nullopt;
}

double readRealSetting(std::string_view text, std::string_view name) {
    std::optional<double> r = readFiniteReal(text);
    if (!r) throw CLOptionsError("Value for " + std::string(name) + " must be a real value.");
    return *r;
}

MeklList parseCoordinateTransformation(std::string_view text, std::string_view context) {
    MeklSeqBuilder out;
    std::size_t start = 0;
    // The test is <= so that empty text, or text ending in a comma, gets one last pass with start
    // at text.size(); that piece is empty and skipped. Example: "rx90,,ry45" gives "rx90", "" and
    // "ry45", and the middle piece is dropped.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view piece = text.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty()) continue;
        // A one-character piece such as "r" cannot hold a two-letter command. Subscript is thrown
        // here, and checkedRead reports it with its fixed message rather than with a
        // CLOptionsError text.
        if (piece.size() < 2) throw Subscript();

        std::string_view command = piece.substr(0, 2);
        std::string_view value = piece.substr(2);
        char axis;
        if (command == "rx") {
            axis = 'X';
        } else if (command == "ry") {
            axis = 'Y';
        } else if (command == "rz") {
            axis = 'Z';
        } else {
            throw CLOptionsError("Invalid transform command: " + std::string(piece));
        }
        // Whole degrees are tried first, so "rx90" becomes IntDegRotateX 90. If the value is not a
        // whole number, the real reading is tried next: "rx90.5" becomes RotateX with about 1.5795
        // radians.
        if (std::optional<std::int32_t> degrees = readWholeNumber(value)) {
            out.add(MeklValue::SUMVALUE(std::string("IntDegRotate") + axis, MeklValue::INT(*degrees)));
        } else if (std::optional<double> radians = readRealRadians(value)) {
            out.add(MeklValue::SUMVALUE(std::string("Rotate") + axis, MeklValue::REAL(*radians)));
        } else {
            throw CLOptionsError("Value for " + std::string(context) + "=" + std::string(command) +
                                 " must be a real value.");
        }
    }
    return out.finish();
}

ConversionSettings checkConversionSettings(const ConversionControls& c, TargetCell& messageTarget) {
    ConversionSettings s;

    // A file counts as selected only when it has a flag and that flag is true. Entries beyond the
    // end of the flags vector are unselected, and the selected files keep their list order.
    for (std::size_t i = 0; i < c.sourcefiles.strings.size(); ++i)
        if (i < c.sourcefiles.selectableitems.size() && c.sourcefiles.selectableitems[i])
            s.sourceFiles.push_back(c.sourcefiles.strings[i]);
    if (s.sourceFiles.empty()) refuse(messageTarget, "No input files specified!");

    s.destinationName = c.destfilename.text;
    // A destination name is allowed only with a single selected file, since every output would
    // otherwise get that same name.
    if (!s.destinationName.empty() && s.sourceFiles.size() > 1)
        refuse(messageTarget,
               "You are trying to convert several files "
               "and yet you want all files to be called " +
                   s.destinationName +
                   ".\nThis is a bad idea, so "
                   "please remove the destination filename " +
                   s.destinationName + " or specify only 1 file to be converted.");

    std::optional<std::string> format = selectedEntry(c.outputformats);
    if (!format) refuse(messageTarget, "No output format specified!");
    // The chosen text is mapped to a key, and a key with no extension in the table is refused, so
    // outputExtension is set only for a format in kFormats.
    s.outputFormat = formatKeyOfDisplayName(*format);
    std::optional<std::string> extension = extensionOfFormat(s.outputFormat);
    if (!extension) refuse(messageTarget, "Unsupported format " + s.outputFormat);

    // Scale, transformation, width and height are read in this order. Only the first of them to
    // fail is reported, because refuse throws.
    s.scale = checkedRead(messageTarget, "Invalid scale value!",
                          [&] { return readRealSetting(c.scale.text, "scale"); });
    s.coordinateTransformationText = c.coordtransformslh.text;
    s.coordinateTransformation = checkedRead(messageTarget, "Invalid coordinate transformation settings!", [&] {
        return parseCoordinateTransformation(c.coordtransformslh.text, "coordinate transformation");
    });
    s.textureWidth = checkedRead(messageTarget, "Invalid texture width!",
                                 [&] { return readRealSetting(c.texturewidth.text, "texture width"); });
    s.textureHeight = checkedRead(messageTarget, "Invalid texture height!",
                                  [&] { return readRealSetting(c.textureheight.text, "texture height"); });
    s.autoDetectTextureResolution = c.autodetecttextureres.ischecked;

    std::optional<std::string> os = selectedEntry(c.toostype);
    if (!os) refuse(messageTarget, "No operating system type specified!");
    // Only the exact texts "Windows" and "Unix" pass; case and spacing are not adjusted.
    if (*os != "Windows" && *os != "Unix") refuse(messageTarget, "Unsupported operating system type " + *os);
    s.operatingSystemType = *os;

    s.fromTextureRoot = c.fromtextureroot.text;
    s.toTextureRoot = c.totextureroot.text;
    // The replacement extension is taken only when its box is checked. Otherwise the setting is an
    // empty string, whatever the text control holds.
    s.textureExtension = c.replacetextureextension.ischecked ? c.textureextension.text : std::string();
    s.outputExtension = *extension;
    return s;
}

}  // namespace mekalo::MekaloConverter
