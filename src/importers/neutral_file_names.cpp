/*
 * Converts image file names between platform text and a neutral record with "absolute", "path"
 * and, when made from a platform name, "volume" fields. anyFileNameToMeklNeutral takes Unix or
 * Windows text and lightWaveFileNameToMeklNeutral takes LightWave text; both build fields that
 * neutralFileNameRecord finishes into a record. neutralToPlatform later reads that record through
 * the two getters and writes it as Unix or Windows text. Names in unsupported forms are still
 * converted, but refuse reports them through the two target cells. The separator and extension
 * helpers are plain string functions.
 */
#include "importers/neutral_file_names.h"
#include "importers/support_address.h"
#include "values/scene_schema.h"

namespace mekalo {

namespace {

using MeklScene::kAbsolute;
using MeklScene::kPath;
using MeklScene::kVolume;

// The add functions return the extended fields rather than changing f, so each result must be
// assigned back; the building order is absolute, path, volume.
BFields neutralFields(bool absolute, std::string_view path, std::string_view volume) {
    BFields f;
    f = addBoolField(f, kAbsolute, absolute);
    f = addStringField(f, kPath, path);
    return addStringField(f, kVolume, volume);
}

// The error names the file and goes to refusalTarget; the general notice on filename limits goes
// separately to noticeTarget as a warning.
void refuse(TargetCell& noticeTarget, TargetCell& refusalTarget, std::string_view name) {
    reportMessage(kSeverityError, refusalTarget, "The filename " + std::string(name) + " is not supported!\n");
    reportMessage(kSeverityWarning, noticeTarget,
                  "The program have the following limitations on filenames:\n"
                  "1) Filenames may not contain '/', '\\' or ':'.\n"
                  "2) DOS filenames may not refer to the empty volume (i.e. '').\n"
                  "3) DOS filenames may not contain relative paths including a volume name.\n"
                  "Please write to " +
                      std::string(kSupportAddress) +
                      " if this gives you any problems.\n"
                      "The program will continue to run, but it may cause problems.\n");
}

}  // namespace

// Only the first occurrence splits: "a:b:c" gives ("a", "b:c"), and "abc" gives ("abc", "").
std::pair<std::string, std::string> splitAtFirst(char c, std::string_view text) {
    std::size_t at = text.find(c);
    if (at == std::string_view::npos) return {std::string(text), std::string()};
    return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

// Each character changes at most once, so with both flags set "\\" and "/" swap places rather than
// both ending up the same.
std::string mapPathSeparators(bool backslashToSlash, bool slashToBackslash, std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (backslashToSlash && c == '\\') {
            c = '/';
        } else if (slashToBackslash && c == '/') {
            c = '\\';
        }
    }
    return out;
}

// The leading "/" test runs before the ":" test, so "/a:b" is a rooted Unix name whose path keeps
// the ":".
BFields anyFileNameToMeklNeutral(TargetCell& noticeTarget, TargetCell& refusalTarget, std::string_view name) {
    auto toSlashes = [](std::string_view t) { return mapPathSeparators(true, false, t); };
    if (!name.empty() && name[0] == '/') return neutralFields(true, toSlashes(name.substr(1)), "");
    // "C:\\dir\\f.png" gives before "C" and rest "/dir/f.png", which is rooted, so the path is
    // "dir/f.png" with volume "C"; "C:f.png" is drive-relative and refused, though its fields are
    // still built as absolute.
    if (name.find(':') != std::string_view::npos) {
        auto [before, after] = splitAtFirst(':', name);
        std::string rest = toSlashes(after);
        const bool rooted = !rest.empty() && rest[0] == '/';
        // find_first_not_of returns npos when rest is all slashes, and std::min turns that into
        // rest.size(), giving an empty path instead of an out-of-range substr.
        std::string path = rest.substr(std::min(rest.find_first_not_of('/'), rest.size()));
        BFields fields = neutralFields(true, path, toSlashes(before));
        if (!rooted) refuse(noticeTarget, refusalTarget, name);
        return fields;
    }
    // A name rooted on the current drive, such as "\\dir\\f", is kept as absolute with an empty
    // volume but still refused.
    if (!name.empty() && name[0] == '\\') {
        BFields fields = neutralFields(true, toSlashes(name.substr(1)), "");
        refuse(noticeTarget, refusalTarget, name);
        return fields;
    }
    return neutralFields(false, toSlashes(name), "");
}

// "Work:dir/f" becomes absolute path "Work/dir/f", so the volume is stored as the first directory
// and no "volume" field is added; neutralToPlatform relies on that missing field to recognise
// these names.
BFields lightWaveFileNameToMeklNeutral(std::string_view name) {
    BFields f;
    if (name.find(':') != std::string_view::npos) {
        auto [before, after] = splitAtFirst(':', name);
        f = addBoolField(f, kAbsolute, true);
        return addStringField(f, kPath, before + "/" + after);
    }
    f = addBoolField(f, kAbsolute, false);
    return addStringField(f, kPath, name);
}

MeklValue neutralFileNameRecord(const BFields& fields) { return buildingValueToMekl(BLV::BUILDINGRECORD(fields)); }

bool getFileNameAbsolute(const FieldAccess& access, const MeklFields& neutral, TargetCell& reportTarget) {
    if (!hasField(neutral, kAbsolute))
        reportFailure(kSeverityError, reportTarget, "Field absolute not found in getFileNameAbsolute");
    return getBooleanField(access, neutral, kAbsolute, false);
}

std::string getFileNamePath(const FieldAccess& access, const MeklFields& neutral, TargetCell& reportTarget) {
    if (!hasField(neutral, kPath))
        reportFailure(kSeverityError, reportTarget, "Field path not found in getFileNamePath");
    return getStringField(access, neutral, kPath).str();
}

std::string neutralToPlatform(const FieldAccess& access, const MeklFields& neutral, std::string_view platform,
                              TargetCell& reportTarget) {
    const bool absolute = getFileNameAbsolute(access, neutral, reportTarget);
    const std::optional<MeklString> volume = findStringField(neutral, kVolume);
    const std::string path = getFileNamePath(access, neutral, reportTarget);

    if (platform == "Windows") {
        std::string p = mapPathSeparators(false, true, path);
        if (!absolute) return p;
        // A Windows or Unix name stored with an empty volume is written on drive C.
        if (volume) return (volume->empty() ? std::string("C") : volume->str()) + ":\\" + p;
        // A LightWave name: its first directory is the drive.
        if (path.find('/') != std::string::npos) {
            // A LightWave path "Work/dir/f" becomes "Work:\\dir\\f".
            auto [drive, rest] = splitAtFirst('/', path);
            return drive + ":\\" + mapPathSeparators(false, true, rest);
        }
        // A one-character path such as "D" is taken to be a bare drive and written as "D:\\".
        if (path.size() == 1) return p + ":\\";
        return "C:\\" + p;
    }
    if (platform == "Unix") {
        // A volume becomes the first directory on Unix: volume "C" with path "dir/f.png" gives
        // "/C/dir/f.png" when absolute.
        std::string t = volume && !volume->empty() ? volume->str() + "/" + path : path;
        return absolute ? "/" + t : t;
    }
    reportFailure(kSeverityError, reportTarget,
                  "Unknown platform " + std::string(platform) + " in neutralToPlatform\n");
}

std::string removeFileExtension(std::string_view name) {
    // Both separators count, so the extension is always looked for only in the last component: the
    // dot in "a.b/c" is not an extension.
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t componentStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::string_view component = name.substr(componentStart);
    // An extension needs a "." inside the component, neither first nor last;
    // it is then the text after the last ".".
    const bool hasExtension = component.size() > 2 &&
                              component.substr(1, component.size() - 2).find('.') != std::string_view::npos;
    if (!hasExtension) return std::string(name);
    return std::string(name.substr(0, componentStart + component.rfind('.')));
}

std::string replaceFileExtension(std::string_view extension, std::string_view name) {
    if (extension.empty()) return std::string(name);
    return removeFileExtension(name) + "." + std::string(extension);
}

}  // namespace mekalo
