/*
 * Gives Surface its move operations and release paths. A handle holds the surface, the binding
 * that frees it and the way to free it; a move takes all three and leaves the source empty with
 * Release::Never, so a moved-from handle frees nothing. reset frees through the stored binding by
 * the recorded kind, and release hands the pointer out without freeing it.
 */
#include "sdl/binding.h"

#include <utility>

namespace mekalo::SDLFuncs {

Surface::Surface(Surface&& other) noexcept
    : binding_(std::exchange(other.binding_, nullptr)),
      surface_(std::exchange(other.surface_, nullptr)),
      release_(std::exchange(other.release_, Release::Never)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        // What this handle held is freed before it takes over; the self-check keeps a self-move
        // from freeing the surface it would then keep.
        reset();
        binding_ = std::exchange(other.binding_, nullptr);
        surface_ = std::exchange(other.surface_, nullptr);
        release_ = std::exchange(other.release_, Release::Never);
    }
    return *this;
}

Surface Surface::owned(Binding& binding, SDL_Surface* surface) {
    return Surface(&binding, surface, Release::FreeSurface);
}

Surface Surface::subSurface(Binding& binding, SDL_Surface* surface) {
    return Surface(&binding, surface, Release::FreeSubSurface);
}

Surface Surface::borrowed(SDL_Surface* surface) { return Surface(nullptr, surface, Release::Never); }

// The fields are cleared before the free call, so the handle is already empty while the binding
// frees. The binding is dereferenced only for the two owning kinds, which owned and subSurface set
// together with a binding.
void Surface::reset() noexcept {
    SDL_Surface* surface = std::exchange(surface_, nullptr);
    Release release = std::exchange(release_, Release::Never);
    Binding* binding = std::exchange(binding_, nullptr);
    if (release == Release::FreeSurface) binding->mltSDL_FreeSurface(surface);
    if (release == Release::FreeSubSurface) binding->mltQor_FreeSubSurface(surface);
}

SDL_Surface* Surface::release() noexcept {
    binding_ = nullptr;
    release_ = Release::Never;
    return std::exchange(surface_, nullptr);
}

}  // namespace mekalo::SDLFuncs
