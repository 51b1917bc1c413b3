#pragma once
// The pixel resolution of a texture image, for the outputs that need it.

#include <string>
#include <string_view>

#include "errors/progress_route.h"
#include "errors/report.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::ImageResolutions {

// The image resolution record {"w", "h"} (REALs, pixels). With autoDetect
// off: the defaults, nothing read or written. With it on: the file's BMP or
// Targa header gives the size and "Using pixel resolution " + w + "x" + h +
// " for the image file " + fileName + "\n" goes to the progress route. When
// that fails (the open and header failures are reported to `target` with
// their causes first), "Warning: Could not get resolution of the image file "
// + the quoted name + "\n" is written and the line follows with the defaults.
MeklValue makeImageResolution(ProgressRoute& progress, TargetCell& target, bool autoDetect, double defaultWidth,
                              double defaultHeight, const std::string& fileName);

// The same for a NeutralFileName, rendered for the platform first.
MeklValue makeImageResolution(ProgressRoute& progress, TargetCell& target, bool autoDetect, double defaultWidth,
                              double defaultHeight, const FieldAccess& access, const MeklFields& neutralName,
                              std::string_view platform);

}  // namespace mekalo::ImageResolutions
