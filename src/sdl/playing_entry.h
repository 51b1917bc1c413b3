#pragma once
// The name of one sound in the audio queue: what the player hands out and
// the mixer keeps, so both can speak of an entry without knowing each other.

#include <cstdint>

namespace mekalo::SDLFuncs {

// One sound in the playing queue, or none (false).
struct PlayingEntry {
    std::uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};

}  // namespace mekalo::SDLFuncs
