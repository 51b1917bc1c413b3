/*
 * Locks a surface for direct pixel work while a PixelAccess lives and hands out pixel blocks that
 * start on its diagonal. The lock is taken in the constructor only when the surface must be
 * locked, and the destructor releases it. colourMask then recolours one block from another in
 * place, pixel by pixel.
 */
#include "toolkit/pixel_access.h"

#include <algorithm>
#include <cstring>

#include "errors/exceptions.h"

namespace mekalo {

PixelAccess::PixelAccess(SDLFuncs::Binding& sdl, SDL_Surface* surface) : sdl_(sdl), surface_(surface) {
    if (sdl_.mltSDL_MUSTLOCK(surface_) != 0) {
        if (sdl_.mltSDL_LockSurface(surface_) < 0) throw BackendError();
        // The flag is set only after a lock that succeeded, so the destructor unlocks only what
        // was locked.
        locked_ = true;
    }
}

PixelAccess::~PixelAccess() {
    if (locked_) sdl_.mltSDL_UnlockSurface(surface_);
}

PixelRegion PixelAccess::region(std::int32_t n) const {
    const std::int32_t w = sdl_.mltSDLSurface_GetWidth(surface_);
    const std::int32_t h = sdl_.mltSDLSurface_GetHeight(surface_);
    auto* pixels = static_cast<std::uint8_t*>(sdl_.mltSDLSurface_GetPixels(surface_));
    const std::int32_t pitch = sdl_.mltSDLSurface_GetPitch(surface_);
    // A block with no columns or rows makes colourMask do nothing. On a 10 x 8 surface, region(1)
    // starts at pitch + 4 bytes with 9 columns and 7 rows.
    if (!pixels || n < 0 || n >= w || n >= h) return {pixels, pitch, 0, 0};
    return {pixels + static_cast<std::ptrdiff_t>(n) * pitch + 4 * static_cast<std::ptrdiff_t>(n), pitch, w - n, h - n};
}

void colourMask(MaskMode mode, const Colour& colour, const PixelRegion& mask, const PixelRegion& destination,
                std::int32_t w, std::int32_t h) {
    w = std::min({w, mask.columns, destination.columns});
    h = std::min({h, mask.rows, destination.rows});
    if (w < 1 || h < 1) return;
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint8_t* from = mask.start + static_cast<std::ptrdiff_t>(y) * mask.pitch;
        std::uint8_t* to = destination.start + static_cast<std::ptrdiff_t>(y) * destination.pitch;
        for (std::int32_t x = 0; x < w; ++x, from += 4, to += 4) {
            std::uint32_t m;
            // memcpy reads the pixel as a 32-bit value in host byte order, whatever the alignment
            // of the bytes.
            std::memcpy(&m, from, 4);
            // A mask pixel with blue 255, green 255 and red 0 gives 510 / 3 = 170, so a is about
            // 0.667.
            const std::uint32_t coverage = ((m & 0xFF) + ((m >> 8) & 0xFF) + ((m >> 16) & 0xFF)) / 3;
            const double a = coverage / 255.0;
            const auto r = static_cast<std::uint32_t>(toColourByte(a * colour.r)) & 0xFF;
            const auto g = static_cast<std::uint32_t>(toColourByte(a * colour.g)) & 0xFF;
            const auto b = static_cast<std::uint32_t>(toColourByte(a * colour.b)) & 0xFF;
            const auto alpha = static_cast<std::uint32_t>(toColourByte(a)) & 0xFF;
            std::uint32_t out;
            if (mode == MaskMode::Replace) {
                out = alpha << 24 | r << 16 | g << 8 | b;
            } else {
                std::memcpy(&out, to, 4);
                // Only the alpha byte changes: the low 24 colour bits stay as they were.
                out = (out & 0x00FFFFFF) | std::max(out >> 24, alpha) << 24;
            }
            std::memcpy(to, &out, 4);
        }
    }
}

}  // namespace mekalo
