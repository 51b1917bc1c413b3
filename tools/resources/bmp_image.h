#pragma once
// An RGB picture in memory and its file form: an uncompressed 24-bit BMP,
// the simplest form SDL's BMP loader reads.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace mekalo::resources {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb grey(int level) {
    const auto v = static_cast<std::uint8_t>(level);
    return {v, v, v};
}

// a + (b - a) * t per component, rounded to nearest; t in 0..1.
Rgb mix(Rgb a, Rgb b, double t);

class Image {
public:
    Image(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    // Pixels outside the picture are ignored, so shapes may overhang its edge.
    void set(int x, int y, Rgb c);
    void fillRect(int x, int y, int w, int h, Rgb c);
    // Lays c over the pixel with the given opacity (0..1).
    void blend(int x, int y, Rgb c, double opacity);

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Writes the picture as a bottom-up, uncompressed 24-bit BMP; every byte of
// the file follows from the pixels alone. Throws std::runtime_error when the
// file cannot be written.
void writeBmp(const std::filesystem::path& file, const Image& image);

}  // namespace mekalo::resources
