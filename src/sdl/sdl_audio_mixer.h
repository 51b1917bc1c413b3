#pragma once
// Inside the binding only: the mixer that the audio callback runs, and the
// conversion of a sound's samples to the device format. Includes the window
// system's headers; the binding's tests use it directly.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sdl/playing_entry.h"
#include "sdl/sdl_logs.h"

namespace mekalo::SDLFuncs {

// Samples in the device format, shared by a sound and every queued entry
// made from it.
using Samples = std::shared_ptr<const std::vector<Uint8>>;

// The playing queue: up to twenty entries, each mixed from the start of every
// buffer the device asks for until it has played out. The callback reads the
// queue on the audio thread with the window system's audio lock held; every
// other member takes that lock.
class AudioMixer {
public:
    static constexpr int kQueueSize = 20;

    // The device's callback; userdata is the mixer.
    static void SDLCALL callback(void* userdata, Uint8* stream, int length);

    // Mixes up to length bytes of every entry into stream, at full volume
    // and from the stream's start, and keeps, in order, the entries that have
    // bytes left. A repeating entry that reaches its end starts again at the
    // next call.
    void mix(Uint8* stream, int length);

    // Queues samples (null: nothing); none when the queue is full.
    PlayingEntry add(Samples samples, int repeat);
    void setRepeat(PlayingEntry entry, int repeat);
    // Drops every entry.
    void clear();
    int count() const;

private:
    struct Slot {
        std::int32_t length = 0;
        std::int32_t position = 0;
        Samples samples;
        std::int32_t repeat = 0;
        std::uint64_t serial = 0;
    };

    std::array<Slot, kQueueSize> queue_{};
    int qCount_ = 0;
    std::uint64_t nextSerial_ = 1;
};

// The samples of length bytes at data, given in format from, in the device
// format. Null, after writing "SDL_BuildAudioCVT.log" or
// "SDL_ConvertAudio.log", when the window system cannot convert them; null
// without a log when the converted samples would exceed 2^31 - 1 bytes or the
// memory cannot be had.
Samples convertForDevice(const Uint8* data, std::uint32_t length, const SDL_AudioSpec& from,
                         const SDL_AudioSpec& device, LogFiles logs);

}  // namespace mekalo::SDLFuncs
