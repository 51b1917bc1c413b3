/*
 * Reads the pixel size from BMP and Targa headers, always from the start of the input. bmpHeader
 * and targaHeader raise on a wrong format or a short read. The read functions run them under
 * withCause, so their failures are reported to the target. The probe functions run them bare and
 * turn the expected failures into false, so detection can try each format without reporting
 * anything.
 */
#include "importers/image_headers.h"

#include <string>

#include "errors/int32.h"
#include "importers/get_cs.h"

namespace mekalo::ImageResolutions {

namespace {

// The size of an OS/2 info header, whose width and height are 16-bit.
constexpr std::int32_t kOS2InfoHeaderSize = 12;

PixelSize bmpHeader(const InputPosition& start) {
    const InputPosition p = start.start();
    Read<std::int32_t> b = GetCs::getUWord8(p);
    Read<std::int32_t> m = GetCs::getUWord8(b.next);
    // Any other first two bytes reject the file before the info header is read.
    if (b.value != 0x42 || m.value != 0x4D) throw NotBMPImage();

    // The file header is 14 bytes; the info header's size word follows it, and a size of 12 marks
    // the OS/2 form.
    InputPosition info = GetCs::skip(14, "Could not read BMP header bytes", p);
    Read<std::int32_t> headerSize = GetCs::getRawWord32LE(info);
    if (headerSize.value == kOS2InfoHeaderSize) {
        Read<std::int32_t> width = GetCs::getUWord16LE(headerSize.next);
        Read<std::int32_t> height = GetCs::getUWord16LE(width.next);
        return {width.value, height.value};
    }
    Read<std::int32_t> width = GetCs::getRawWord32LE(headerSize.next);
    // The height is signed: a negative one marks a top-down image.
    Read<std::string_view> h = GetCs::getBytes(4, GetCs::kMsgWord32, width.next);
    auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(h.value[i])); };
    auto height = static_cast<std::int32_t>(byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24));
    // A height of -480 gives 480.
    if (height < 0) height = Int32::neg(height);
    return {width.value, height};
}

bool acceptedTargaType(std::int32_t colourMapType, std::int32_t imageType) {
    if (colourMapType == 1) return imageType == 1 || imageType == 2 || imageType == 9 || imageType == 10;
    return imageType == 2 || imageType == 10;
}

PixelSize targaHeader(const InputPosition& start) {
    const InputPosition p = start.start();
    Read<std::int32_t> idLength = GetCs::getUWord8(p);
    Read<std::int32_t> colourMapType = GetCs::getUWord8(idLength.next);
    Read<std::int32_t> imageType = GetCs::getUWord8(colourMapType.next);
    if (!acceptedTargaType(colourMapType.value, imageType.value)) throw NotTargaImage();
    // Skipping the colour-map specification and the origin puts width and height at offsets 12 and
    // 14.
    InputPosition sizes = GetCs::skip(9, "Could not get 9 bytes", imageType.next);
    Read<std::int32_t> width = GetCs::getUWord16LE(sizes);
    Read<std::int32_t> height = GetCs::getUWord16LE(width.next);
    return {width.value, height.value};
}

// Whether the reads run to their end: the readers' own rejections and every
// failed byte read (a file that ends first, a word too large for an
// integer) are a failed match.
template <class Reads>
bool probe(Reads reads, const InputPosition& start) {
    try {
        reads(start);
        return true;
    } catch (const NotBMPImage&) {
    } catch (const NotTargaImage&) {
    } catch (const SyntaxError&) {
    } catch (const Overflow&) {
    }
    // Any other exception passes through to the caller.
    return false;
}

}  // namespace

PixelSize readBMPResolution(const InputPosition& start, std::string_view fileName, TargetCell& target) {
    return withCause(
        target, kSeverityError, [&] { return "Error: Could not read BMP image file " + std::string(fileName) + "\n"; },
        [&] { return bmpHeader(start); });
}

PixelSize readTargaResolution(const InputPosition& start, std::string_view fileName, TargetCell& target) {
    return withCause(
        target, kSeverityError,
        [&] { return "Error: Could not read Targa image file " + std::string(fileName) + "\n"; },
        [&] { return targaHeader(start); });
}

// detect calls these first, so a file of neither format is turned away without a report to the
// target.
bool probeBMPImage(const InputPosition& start) { return probe(bmpHeader, start); }
bool probeTargaImage(const InputPosition& start) { return probe(targaHeader, start); }

}  // namespace mekalo::ImageResolutions
