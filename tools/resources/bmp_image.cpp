/*
 * Keeps an RGB picture as a row-major pixel vector and writes it out as an uncompressed 24-bit
 * BMP. The file has a 14-byte file header and a 40-byte info header, then rows from bottom to top
 * in blue, green, red byte order, each padded to four bytes. set, fillRect and blend drop
 * coordinates outside the picture, while at does no bounds check.
 */
#include "bmp_image.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace mekalo::resources {

namespace {

// b - a is taken in int, so a falling component works too: a = 200, b = 100, t = 0.25 gives 175.
std::uint8_t mixComponent(std::uint8_t a, std::uint8_t b, double t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// Writes the low byte first, as BMP header fields are little-endian.
void putLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

Rgb mix(Rgb a, Rgb b, double t) {
    return {mixComponent(a.r, b.r, t), mixComponent(a.g, b.g, t), mixComponent(a.b, b.b, t)};
}

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill) {}

Rgb Image::at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

void Image::set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

void Image::fillRect(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Image::blend(int x, int y, Rgb c, double opacity) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    set(x, y, mix(at(x, y), c, opacity));
}

void writeBmp(const std::filesystem::path& file, const Image& image) {
    // Rounds three bytes per pixel up to a multiple of four. For a width of 5, 15 + 3 = 18, and
    // masking gives 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width()) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(image.height());
    constexpr std::uint32_t kHeaderBytes = 14 + 40;

    std::string out;
    out.reserve(kHeaderBytes + dataBytes);
    out += "BM";
    putLE(out, kHeaderBytes + dataBytes, 4);
    putLE(out, 0, 4);  // reserved
    putLE(out, kHeaderBytes, 4);
    putLE(out, 40, 4);  // BITMAPINFOHEADER
    putLE(out, static_cast<std::uint32_t>(image.width()), 4);
    putLE(out, static_cast<std::uint32_t>(image.height()), 4);  // positive: bottom-up
    putLE(out, 1, 2);                                           // planes
    putLE(out, 24, 2);                                          // bits per pixel
    putLE(out, 0, 4);                                           // BI_RGB
    putLE(out, dataBytes, 4);
    putLE(out, 2835, 4);  // 72 dots per inch, both ways
    putLE(out, 2835, 4);
    putLE(out, 0, 4);  // no palette
    putLE(out, 0, 4);
    // A positive height in the header means the first stored row is the bottom one.
    for (int y = image.height() - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            out.push_back(static_cast<char>(c.b));
            out.push_back(static_cast<char>(c.g));
            out.push_back(static_cast<char>(c.r));
        }
        // Pads the row with zeros up to rowBytes, for example one byte when 15 bytes of a 16-byte
        // row are written.
        out.append(rowBytes - (out.size() - rowStart), '\0');
    }

    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the stream, so errors from the final write show in the check below.
    f.close();
    if (!f) throw std::runtime_error("could not write " + file.string());
}

}  // namespace mekalo::resources
