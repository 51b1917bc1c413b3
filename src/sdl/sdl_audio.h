#pragma once
// The binding's small sound player: WAV sounds converted once to the audio
// device's format and mixed, up to twenty at a time, into one stream at
// 22050 Hz, 16-bit stereo. The program itself plays no sound.
//
// While the device is closed every call but mltQor_AudioBegin and
// mltQor_SoundFree does nothing (or gives null or 0); mltQor_AudioEnd closes
// the device again, so audio can begin anew.
//
// Sounds and queue entries are safe to hold in any order:
//   - a Sound belongs to its holder and may be freed at any time, also while
//     it plays and after the device closed. The samples it plays are shared
//     with the queue entries made from it, so an entry plays on to its end
//     after its sound was freed or given a new rate;
//   - a PlayingEntry only names an entry. Once the entry has played out (or
//     the audio ended) it is no longer found, and calls with it do nothing.
// The mixer runs on the window system's audio thread; every change it can
// see is made under the window system's audio lock.

#include <cstdint>
#include <memory>
#include <string>

#include "sdl/playing_entry.h"
#include "sdl/sdl_logs.h"

namespace mekalo::SDLFuncs {

struct SoundData;
struct SoundDataDeleter {
    void operator()(SoundData* sound) const noexcept;
};

// A loaded sound.
using Sound = std::unique_ptr<SoundData, SoundDataDeleter>;

class Audio {
public:
    explicit Audio(LogFiles logs = LogFiles::Write);
    // Ends the audio when it is open.
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device (22050 Hz, signed 16-bit little-endian, 2 channels,
    // 5512 samples a callback) and starts playing. -1 when already open;
    // otherwise 0, or -1 with "SDL_OpenAudio.log" when the device cannot be
    // opened.
    int mltQor_AudioBegin();
    // Pauses, empties the queue and closes the device.
    void mltQor_AudioEnd();
    // A sound from a WAV file; null while closed (the file is not touched) or
    // when the file cannot be loaded ("SDL_LoadWAV.log").
    Sound mltQor_LoadWAV(const std::string& fileName);
    // Frees the sound, open or not; entries playing it play on.
    void mltQor_SoundFree(Sound sound);
    // The sound's sample rate as loaded or last set; 0 while closed or for null.
    int mltQor_SoundGetRate(const SoundData* sound) const;
    // A new sample rate: the next play converts the sound again.
    void mltQor_SoundSetRate(SoundData* sound, int frequency);
    // Whether entries made from now on start again after their end.
    void mltQor_SoundSetRepeat(SoundData* sound, int flag);
    // Converts the sound to the device format if it is not yet, and queues
    // it. None while closed, when the sound cannot be converted (its log:
    // "SDL_BuildAudioCVT.log" or "SDL_ConvertAudio.log") or when twenty sounds
    // are queued already.
    PlayingEntry mltQor_SoundPlay(SoundData* sound);
    // Whether the entry starts again after its end; nothing once it is gone.
    void mltQor_SoundPlayingSetRepeat(PlayingEntry entry, int flag);

    // Whether the device is open.
    bool isOpen() const;
    // How many entries the queue holds.
    int playingCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace mekalo::SDLFuncs
