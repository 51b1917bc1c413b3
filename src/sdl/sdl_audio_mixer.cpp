// The playing queue and its mixing, and the conversion of sounds to the
// device format.

#include "sdl/sdl_audio_mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace mekalo::SDLFuncs {

namespace {

class AudioLock {
public:
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// The window system keeps a conversion's steps in a fixed table of ten. For
// a channel count its conversions were not written for, or rates far apart,
// it runs past that table or never ends, and a rate of 0 crashes it. Within
// these bounds (its channel layouts, rates at most sixteen times apart) it
// needs nine steps at the most.
bool withinConverterReach(const SDL_AudioSpec& from, const SDL_AudioSpec& to) {
    auto knownLayout = [](int channels) { return channels == 1 || channels == 2 || channels == 4 || channels == 6; };
    if (!knownLayout(from.channels) || !knownLayout(to.channels)) return false;
    if (from.freq <= 0 || to.freq <= 0) return false;
    std::int64_t a = from.freq, b = to.freq;
    return a * 16 >= b && b * 16 >= a;
}

}  // namespace

// ---------------------------------------------------------------------------
// The queue.

void SDLCALL AudioMixer::callback(void* userdata, Uint8* stream, int length) {
    static_cast<AudioMixer*>(userdata)->mix(stream, length);
}

void AudioMixer::mix(Uint8* stream, int length) {
    int kept = 0;
    for (int j = 0; j < qCount_; ++j) {
        Slot& slot = queue_[j];
        int n = std::min(length, slot.length - slot.position);
        if (n > 0) {
            SDL_MixAudio(stream, slot.samples->data() + slot.position, static_cast<Uint32>(n), SDL_MIX_MAXVOLUME);
            slot.position += n;
            if (slot.repeat && slot.position == slot.length) slot.position = 0;
        }
        if (slot.position < slot.length) {
            if (kept != j) queue_[kept] = std::move(slot);
            ++kept;
        }
    }
    // Every entry not kept was either overwritten above or lies past the kept
    // ones; releasing it gives up its share of the samples.
    for (int j = kept; j < qCount_; ++j) queue_[j] = Slot{};
    qCount_ = kept;
}

PlayingEntry AudioMixer::add(Samples samples, int repeat) {
    if (!samples) return {};
    Slot slot;
    slot.length = static_cast<std::int32_t>(samples->size());
    slot.samples = std::move(samples);
    slot.repeat = repeat;
    AudioLock lock;
    if (qCount_ >= kQueueSize) return {};
    slot.serial = nextSerial_++;
    queue_[qCount_++] = std::move(slot);
    return {queue_[qCount_ - 1].serial};
}

void AudioMixer::setRepeat(PlayingEntry entry, int repeat) {
    if (!entry) return;
    AudioLock lock;
    for (int j = 0; j < qCount_; ++j)
        if (queue_[j].serial == entry.serial) queue_[j].repeat = repeat;
}

void AudioMixer::clear() {
    AudioLock lock;
    for (int j = 0; j < qCount_; ++j) queue_[j] = Slot{};
    qCount_ = 0;
}

int AudioMixer::count() const {
    AudioLock lock;
    return qCount_;
}

// ---------------------------------------------------------------------------
// Conversion.

Samples convertForDevice(const Uint8* data, std::uint32_t length, const SDL_AudioSpec& from,
                         const SDL_AudioSpec& device, LogFiles logs) {
    SDL_AudioCVT cvt{};
    if (!withinConverterReach(from, device)) {
        SDL_SetError("Cannot convert %d channels at %d Hz to %d channels at %d Hz", from.channels, from.freq,
                     device.channels, device.freq);
        myLogError(logs, "SDL_BuildAudioCVT.log", "Could not convert sound: ");
        return nullptr;
    }
    if (SDL_BuildAudioCVT(&cvt, from.format, from.channels, from.freq, device.format, device.channels, device.freq) <
        0) {
        myLogError(logs, "SDL_BuildAudioCVT.log", "Could not convert sound: ");
        return nullptr;
    }

    // The entries count bytes in 32-bit integers, and so does the converter.
    std::int32_t size = 0;
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        __builtin_mul_overflow(static_cast<std::int32_t>(length), cvt.len_mult, &size))
        return nullptr;
    std::shared_ptr<std::vector<Uint8>> buffer;
    try {
        buffer = std::make_shared<std::vector<Uint8>>(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (length > 0) std::memcpy(buffer->data(), data, length);

    std::int32_t convertedLength = static_cast<std::int32_t>(length);
    if (cvt.needed && length > 0) {
        cvt.buf = buffer->data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            myLogError(logs, "SDL_ConvertAudio.log", "Could not convert sound: ");
            return nullptr;
        }
        convertedLength = std::clamp(cvt.len_cvt, 0, size);
    }
    buffer->resize(static_cast<std::size_t>(convertedLength));
    return buffer;
}

}  // namespace mekalo::SDLFuncs
