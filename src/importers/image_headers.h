#pragma once
// The headers of texture images, read only for the pixel size. BMP and Targa
// are understood; the format is recognised by content, BMP first.

#include <cstdint>
#include <string_view>

#include "errors/report.h"
#include "importers/binary_input.h"

namespace mekalo::ImageResolutions {

struct PixelSize {
    std::int32_t width;
    std::int32_t height;
};

// From the start of the file. Raises NotBMPImage when the file does not start
// with "BM". A top-down image (negative height) gives the height's magnitude;
// an OS/2 header (12 bytes) has 16-bit width and height. Any failure is
// chained under "Error: Could not read BMP image file " + fileName + "\n" and
// reported to the cell.
PixelSize readBMPResolution(const InputPosition& start, std::string_view fileName, TargetCell& target);

// From the start of the file. Raises NotTargaImage for an image type it does
// not take: colour-map type 1 takes types 1, 2, 9 and 10, any other
// colour-map type only 2 and 10. Failures are chained under
// "Error: Could not read Targa image file " + fileName + "\n".
PixelSize readTargaResolution(const InputPosition& start, std::string_view fileName, TargetCell& target);

// The same reads unguarded: true when they run to the end without a failure.
bool probeBMPImage(const InputPosition& start);
bool probeTargaImage(const InputPosition& start);

}  // namespace mekalo::ImageResolutions
