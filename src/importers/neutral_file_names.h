#pragma once
// Neutral file names: image file names kept apart from any platform, so that
// a scene read on one system can be written for another.
//
// A NeutralFileName is a RECORD with "absolute" (BOOL), "path" (STRING, the
// directories and the file joined by "/", the root left out) and, when it
// was made from a platform name, "volume" (STRING, the drive without its
// ":", "" for none). A name taken from a LightWave object has no "volume".

#include <string>
#include <string_view>
#include <utility>

#include "errors/report.h"
#include "values/building_value.h"
#include "values/field_access.h"

namespace mekalo {

// The text before the first `c` and the text after it; (text, "") when c
// does not occur.
std::pair<std::string, std::string> splitAtFirst(char c, std::string_view text);

// Every "\\" as "/" (backslashToSlash) and every "/" as "\\" (slashToBackslash).
std::string mapPathSeparators(bool backslashToSlash, bool slashToBackslash, std::string_view text);

// A Unix or Windows file name as the fields of a NeutralFileName ("absolute",
// "path", "volume", in that order of building). A name rooted on the current
// drive ("\\x") or drive-relative ("C:x") is refused: "The filename " + name
// + " is not supported!\n" goes to refusalTarget (severity 1.0), the
// limitation notice to noticeTarget (severity 0.25), and the fields are still
// returned.
BFields anyFileNameToMeklNeutral(TargetCell& noticeTarget, TargetCell& refusalTarget, std::string_view name);

// A LightWave file name ("Volume:dir/file" or "dir/file") as the fields of a
// NeutralFileName without "volume": the volume becomes the first directory.
BFields lightWaveFileNameToMeklNeutral(std::string_view name);

// The fields as the Mekl record they finish into.
MeklValue neutralFileNameRecord(const BFields& fields);

// The "absolute" and "path" fields; a record without them fails through
// reportTarget with "Field absolute not found in getFileNameAbsolute" or
// "Field path not found in getFileNamePath"; a field of another kind fails
// with the typed-access error.
bool getFileNameAbsolute(const FieldAccess& access, const MeklFields& neutral, TargetCell& reportTarget);
std::string getFileNamePath(const FieldAccess& access, const MeklFields& neutral, TargetCell& reportTarget);

// The name as text for "Unix" or "Windows"; any other platform fails through
// reportTarget with "Unknown platform " + platform + " in neutralToPlatform\n".
std::string neutralToPlatform(const FieldAccess& access, const MeklFields& neutral, std::string_view platform,
                              TargetCell& reportTarget);

// The name without the extension of its last component ("a/b.c" gives
// "a/b"); a component's extension follows a "." that is neither its first nor
// its last character. "/" separates components, and so does "\\".
std::string removeFileExtension(std::string_view name);

// removeFileExtension(name) + "." + extension; an empty extension gives the
// name unchanged.
std::string replaceFileExtension(std::string_view extension, std::string_view name);

}  // namespace mekalo
