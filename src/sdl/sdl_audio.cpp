// The sound player: the device, loaded sounds and what is played.

#include "sdl/sdl_audio.h"

#include "sdl/sdl_audio_mixer.h"

namespace mekalo::SDLFuncs {

namespace {

struct WavBufferFree {
    void operator()(Uint8* buffer) const noexcept { SDL_FreeWAV(buffer); }
};

}  // namespace

struct SoundData {
    // The samples as the file gave them, in the format of spec.
    std::unique_ptr<Uint8, WavBufferFree> data;
    std::uint32_t length = 0;
    SDL_AudioSpec spec{};
    // The samples in the device format, made at the first play after loading
    // or after a new rate; shared with the entries that play them.
    Samples converted;
    int repeat = 0;
};

void SoundDataDeleter::operator()(SoundData* sound) const noexcept { delete sound; }

struct Audio::State {
    explicit State(LogFiles logs) : logs(logs) {}

    LogFiles logs;
    bool opened = false;
    // The format the device granted.
    SDL_AudioSpec auSpec{};
    AudioMixer mixer;
};

Audio::Audio(LogFiles logs) : state_(std::make_unique<State>(logs)) {}

// The device must be closed before the mixer it calls goes.
Audio::~Audio() { mltQor_AudioEnd(); }

int Audio::mltQor_AudioBegin() {
    if (state_->opened) return -1;
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 5512;
    wanted.callback = &AudioMixer::callback;
    wanted.userdata = &state_->mixer;
    // A failed open leaves the window system's audio part started without a
    // driver, and every later open would fail; it is stopped again unless it
    // ran before.
    const bool audioWasStarted = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    int result = SDL_OpenAudio(&wanted, &state_->auSpec);
    if (result < 0) {
        myLogError(state_->logs, "SDL_OpenAudio.log", "Could not open audio: ");
        if (!audioWasStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    state_->opened = true;
    SDL_PauseAudio(0);
    return result;
}

void Audio::mltQor_AudioEnd() {
    if (!state_->opened) return;
    SDL_PauseAudio(1);
    state_->mixer.clear();
    SDL_CloseAudio();
    state_->opened = false;
}

Sound Audio::mltQor_LoadWAV(const std::string& fileName) {
    if (!state_->opened) return nullptr;
    Sound sound(new SoundData);
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromFile(fileName.c_str(), "rb"), 1, &sound->spec, &buffer, &length)) {
        myLogError(state_->logs, "SDL_LoadWAV.log", "Could not open file: ");
        return nullptr;
    }
    sound->data.reset(buffer);
    sound->length = length;
    return sound;
}

void Audio::mltQor_SoundFree(Sound sound) { sound.reset(); }

int Audio::mltQor_SoundGetRate(const SoundData* sound) const {
    return state_->opened && sound && sound->data ? sound->spec.freq : 0;
}

void Audio::mltQor_SoundSetRate(SoundData* sound, int frequency) {
    if (!state_->opened || !sound || !sound->data) return;
    sound->spec.freq = frequency;
    sound->converted.reset();
}

void Audio::mltQor_SoundSetRepeat(SoundData* sound, int flag) {
    if (state_->opened && sound) sound->repeat = flag;
}

PlayingEntry Audio::mltQor_SoundPlay(SoundData* sound) {
    if (!state_->opened || !sound) return {};
    if (!sound->converted && sound->data)
        sound->converted = convertForDevice(sound->data.get(), sound->length, sound->spec, state_->auSpec,
                                            state_->logs);
    return state_->mixer.add(sound->converted, sound->repeat);
}

void Audio::mltQor_SoundPlayingSetRepeat(PlayingEntry entry, int flag) {
    if (state_->opened) state_->mixer.setRepeat(entry, flag);
}

bool Audio::isOpen() const { return state_->opened; }

int Audio::playingCount() const { return state_->mixer.count(); }

}  // namespace mekalo::SDLFuncs
