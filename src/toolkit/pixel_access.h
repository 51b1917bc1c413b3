#pragma once
// Direct access to the pixels of a 32-bit surface, for the few steps that
// compute pixels themselves (recolouring a font sheet, the generated window
// background) instead of filling and blitting.
//
// Pixels are 32 bits, rows `pitch` bytes apart, the value alpha << 24 |
// red << 16 | green << 8 | blue. The surfaces are ones the program made
// itself (not sub-surfaces, not a screen of another depth).
//
// PixelAccess locks the surface while it lives when the window system says it
// must, and only then: a locked surface cannot be the target or source of a
// blit, so fills and blits never run under a lock.
//
// Usage:
//   PixelAccess sheet(sdl, sheetSurface), cache(sdl, cacheSurface);
//   colourMask(MaskMode::Replace, colour, sheet.region(1), cache.region(1), w - 2, h - 2);

#include <cstdint>

#include "sdl/binding.h"
#include "toolkit/colour.h"

namespace mekalo {

// A block of pixels: its first pixel, the row pitch in bytes, and how many
// columns and rows lie from that pixel to the surface's edges.
struct PixelRegion {
    std::uint8_t* start = nullptr;
    std::int32_t pitch = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};

class PixelAccess {
public:
    // Locks the surface when it must be locked; a lock that fails raises
    // BackendError.
    PixelAccess(SDLFuncs::Binding& sdl, SDL_Surface* surface);
    ~PixelAccess();
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;

    // The block that starts at the diagonal pixel (n, n): pixels + n * pitch
    // + 4 * n. Past the surface's edges the block has no columns or rows.
    PixelRegion region(std::int32_t n) const;

private:
    SDLFuncs::Binding& sdl_;
    SDL_Surface* surface_;
    bool locked_ = false;
};

enum class MaskMode {
    // The destination becomes the colour premultiplied by the mask's
    // coverage, with the coverage as alpha.
    Replace = 0,
    // The destination keeps its colour; its alpha becomes the larger of its
    // own and the mask's coverage.
    AlphaMax = 1,
};

// Colours w x h pixels of the destination block from the same pixels of the
// mask block. A mask pixel's coverage is (blue + green + red) div 3 of its
// bytes (its alpha plays no part), a = coverage / 255, and A, R, G, B are
// toColourByte of a, a * colour.r, a * colour.g, a * colour.b. w and h are cut
// to what both blocks hold; below 1 nothing is done.
void colourMask(MaskMode mode, const Colour& colour, const PixelRegion& mask, const PixelRegion& destination,
                std::int32_t w, std::int32_t h);

}  // namespace mekalo
