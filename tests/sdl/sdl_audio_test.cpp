// The sound player: the mixer run directly on byte buffers, the conversion to
// the device format, and the whole player over the window system's dummy
// audio driver with WAV files written by the tests.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sdl/sdl_audio.h"
#include "sdl/sdl_audio_mixer.h"
#include "sdl_test_support.h"

namespace mekalo {
namespace {

using namespace test;
using SDLFuncs::Audio;
using SDLFuncs::AudioMixer;
using SDLFuncs::LogFiles;
using SDLFuncs::PlayingEntry;
using SDLFuncs::Samples;
using SDLFuncs::Sound;
using Bytes = std::vector<Uint8>;

// One buffer of the opened device: 5512 samples of two 16-bit channels.
constexpr int kBufferBytes = 5512 * 4;

// Bytes that read back unchanged when mixed into silence: any 16-bit samples
// do, as long as the stream held zeros. Counting bytes make every position
// tell where it came from.
Bytes countingBytes(std::size_t size, Uint8 start = 1) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<Uint8>(start + i % 251);
    return bytes;
}

// 16-bit samples, all of one value.
Bytes samplesOf(std::size_t count, std::int16_t value) {
    Bytes bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<Uint8>(value & 0xFF));
        bytes.push_back(static_cast<Uint8>((value >> 8) & 0xFF));
    }
    return bytes;
}

Samples shared(Bytes bytes) { return std::make_shared<const Bytes>(std::move(bytes)); }

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t size) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
}

// The mixer without a device: the test plays the audio thread and calls it
// with a fresh silent buffer each time, as the window system does.
struct Mixer : ::testing::Test {
    AudioMixer mixer;

    Bytes callback(int size = kBufferBytes) {
        Bytes stream(static_cast<std::size_t>(size), 0);
        AudioMixer::callback(&mixer, stream.data(), size);
        return stream;
    }
};

TEST_F(Mixer, ARepeatingSoundRunsOnIntoTheNextBufferAndStartsAgainAfterIt) {
    Bytes sound = countingBytes(30000);
    ASSERT_TRUE(mixer.add(shared(sound), 1));

    EXPECT_EQ(callback(), slice(sound, 0, kBufferBytes));
    // The rest of the sound, then nothing of it in this buffer.
    Bytes second = callback();
    EXPECT_EQ(slice(second, 0, 30000 - kBufferBytes), slice(sound, kBufferBytes, 30000 - kBufferBytes));
    EXPECT_EQ(slice(second, 30000 - kBufferBytes, 2 * kBufferBytes - 30000), Bytes(2 * kBufferBytes - 30000, 0));
    EXPECT_EQ(callback(), slice(sound, 0, kBufferBytes));
    EXPECT_EQ(mixer.count(), 1);
}

TEST_F(Mixer, SoundsAreSummedFromTheStartAndLeaveWhenNothingIsLeft) {
    ASSERT_TRUE(mixer.add(shared({}), 1));                // zero length, even repeating
    ASSERT_TRUE(mixer.add(shared(samplesOf(50, 1)), 0));  // 100 bytes, once
    ASSERT_TRUE(mixer.add(shared(samplesOf(25, 2)), 1));  // 50 bytes, again and again
    ASSERT_TRUE(mixer.add(shared(samplesOf(10, 30000)), 0));
    ASSERT_TRUE(mixer.add(shared(samplesOf(10, 30000)), 0));
    EXPECT_EQ(mixer.count(), 5);

    Bytes expected = samplesOf(10, 32767);  // clipped
    Bytes tail = samplesOf(15, 3);
    expected.insert(expected.end(), tail.begin(), tail.end());
    Bytes rest = samplesOf(25, 1);
    expected.insert(expected.end(), rest.begin(), rest.end());
    expected.resize(200, 0);
    EXPECT_EQ(callback(200), expected);

    // Only the repeating one is left; it starts again.
    EXPECT_EQ(mixer.count(), 1);
    Bytes again = samplesOf(25, 2);
    again.resize(200, 0);
    EXPECT_EQ(callback(200), again);
}

TEST_F(Mixer, AFullQueueRefusesTheTwentyFirstUntilOneHasPlayedOut) {
    ASSERT_TRUE(mixer.add(shared(samplesOf(4, 1)), 0));
    for (int i = 1; i < AudioMixer::kQueueSize; ++i) ASSERT_TRUE(mixer.add(shared(samplesOf(4, 1)), 1)) << i;
    EXPECT_FALSE(mixer.add(shared(samplesOf(4, 1)), 0));
    EXPECT_EQ(mixer.count(), 20);

    // Twenty sounds of 1 add up to 20 in each sample.
    EXPECT_EQ(callback(8), samplesOf(4, 20));
    EXPECT_EQ(mixer.count(), 19);
    EXPECT_TRUE(mixer.add(shared(samplesOf(4, 1)), 0));
    EXPECT_FALSE(mixer.add(shared(samplesOf(4, 1)), 0));
}

TEST_F(Mixer, AnEntryThatHasPlayedOutIsNoLongerFound) {
    PlayingEntry once = mixer.add(shared(samplesOf(4, 1)), 0);
    callback();
    ASSERT_EQ(mixer.count(), 0);
    // Its name does not reach the entry that took its place.
    PlayingEntry next = mixer.add(shared(samplesOf(4, 1)), 0);
    mixer.setRepeat(once, 1);
    callback();
    EXPECT_EQ(mixer.count(), 0);

    PlayingEntry looping = mixer.add(shared(samplesOf(4, 1)), 1);
    EXPECT_NE(looping.serial, next.serial);
    callback();
    callback();
    EXPECT_EQ(mixer.count(), 1);
    mixer.setRepeat(looping, 0);
    callback();
    EXPECT_EQ(mixer.count(), 0);
}

TEST_F(Mixer, QueuedSamplesOutliveTheirOtherOwners) {
    Bytes sound = countingBytes(1000);
    Samples samples = shared(sound);
    ASSERT_TRUE(mixer.add(samples, 1));
    samples.reset();
    EXPECT_EQ(slice(callback(), 0, 1000), sound);
    EXPECT_EQ(slice(callback(), 0, 1000), sound);
    mixer.clear();
    EXPECT_EQ(mixer.count(), 0);
    EXPECT_EQ(callback(16), Bytes(16, 0));
}

// ---------------------------------------------------------------------------
// Conversion to the device format.

SDL_AudioSpec specOf(Uint16 format, int channels, int rate) {
    SDL_AudioSpec spec{};
    spec.format = format;
    spec.channels = static_cast<Uint8>(channels);
    spec.freq = rate;
    return spec;
}

const SDL_AudioSpec kDevice = specOf(AUDIO_S16LSB, 2, 22050);

TEST(AudioConversion, SamplesInTheDeviceFormatAreCopied) {
    Bytes sound = countingBytes(400);
    Samples converted = SDLFuncs::convertForDevice(sound.data(), 400, specOf(AUDIO_S16LSB, 2, 22050), kDevice,
                                                   LogFiles::Skip);
    ASSERT_TRUE(converted);
    EXPECT_EQ(*converted, sound);

    Samples empty = SDLFuncs::convertForDevice(nullptr, 0, specOf(AUDIO_U8, 1, 11025), kDevice, LogFiles::Skip);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(AudioConversion, EightBitMonoAtHalfTheRateBecomesEightTimesLonger) {
    Bytes loud(100, 0xFF);
    Samples converted = SDLFuncs::convertForDevice(loud.data(), 100, specOf(AUDIO_U8, 1, 11025), kDevice,
                                                   LogFiles::Skip);
    ASSERT_TRUE(converted);
    EXPECT_EQ(*converted, samplesOf(400, 0x7F00));
}

TEST(AudioConversion, FormatsTheConverterCannotReachAreRefusedWithTheirLog) {
    InTempWorkingDirectory cwd;
    struct Case {
        int channels, rate;
        std::string reason;
    };
    const Case cases[] = {
        {0, 22050, "Cannot convert 0 channels at 22050 Hz to 2 channels at 22050 Hz"},
        {3, 22050, "Cannot convert 3 channels at 22050 Hz to 2 channels at 22050 Hz"},
        {2, 0, "Cannot convert 2 channels at 0 Hz to 2 channels at 22050 Hz"},
        {2, -44100, "Cannot convert 2 channels at -44100 Hz to 2 channels at 22050 Hz"},
        {1, 1378, "Cannot convert 1 channels at 1378 Hz to 2 channels at 22050 Hz"},
        {1, 352801, "Cannot convert 1 channels at 352801 Hz to 2 channels at 22050 Hz"},
    };
    Bytes sound = countingBytes(64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_FALSE(SDLFuncs::convertForDevice(sound.data(), 64, specOf(AUDIO_S16LSB, c.channels, c.rate), kDevice,
                                                LogFiles::Write));
        EXPECT_EQ(readFileBytes(cwd / "SDL_BuildAudioCVT.log"), "Could not convert sound: " + c.reason + "\n");
    }
    // The farthest rates it still reaches.
    for (int rate : {1379, 352800})
        EXPECT_TRUE(SDLFuncs::convertForDevice(sound.data(), 64, specOf(AUDIO_U8, 1, rate), kDevice, LogFiles::Skip))
            << rate;
}

TEST(AudioConversion, ASizeBeyondThirtyTwoBitsIsRefusedBeforeAnythingIsRead) {
    InTempWorkingDirectory cwd;
    // Eight times 2^28 bytes: the sound's bytes are never read.
    Bytes few(16, 0x80);
    EXPECT_FALSE(
        SDLFuncs::convertForDevice(few.data(), 0x10000000u, specOf(AUDIO_U8, 1, 11025), kDevice, LogFiles::Write));
    EXPECT_FALSE(SDLFuncs::convertForDevice(few.data(), 0x80000000u, kDevice, kDevice, LogFiles::Write));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

// ---------------------------------------------------------------------------
// The player over the dummy driver.

// A PCM WAV file of the given samples.
std::string wavFile(int channels, int rate, int bits, const Bytes& samples) {
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    const int frame = channels * bits / 8;
    out += "RIFF";
    u32(static_cast<std::uint32_t>(36 + samples.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint32_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * frame));
    u16(static_cast<std::uint32_t>(frame));
    u16(static_cast<std::uint32_t>(bits));
    out += "data";
    u32(static_cast<std::uint32_t>(samples.size()));
    out.append(samples.begin(), samples.end());
    return out;
}

// Waits, up to a few seconds, until the audio thread has emptied the queue
// down to count entries.
bool waitForQueue(const Audio& audio, int count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.playingCount() != count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Never a real sound card, however the tests are started.
struct DummyAudioDriver {
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
};

struct Player : ::testing::Test {
    DummyAudioDriver dummy;
    InTempWorkingDirectory cwd;
    Audio audio;

    std::string writeWav(const std::string& name, int channels, int rate, int bits, const Bytes& samples) {
        writeFileBytes(cwd / name, wavFile(channels, rate, bits, samples));
        return (cwd / name).string();
    }
};

TEST_F(Player, BeginsEndsAndBeginsAgain) {
    ASSERT_EQ(audio.mltQor_AudioBegin(), 0);
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.mltQor_AudioBegin(), -1);
    audio.mltQor_AudioEnd();
    EXPECT_FALSE(audio.isOpen());
    audio.mltQor_AudioEnd();
    ASSERT_EQ(audio.mltQor_AudioBegin(), 0);
    std::string wav = writeWav("tone.wav", 2, 22050, 16, countingBytes(4000));
    Sound sound = audio.mltQor_LoadWAV(wav);
    ASSERT_TRUE(sound);
    EXPECT_TRUE(audio.mltQor_SoundPlay(sound.get()));
    audio.mltQor_AudioEnd();
    EXPECT_EQ(audio.playingCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(cwd / "tone.wav"));
    EXPECT_FALSE(std::filesystem::exists(cwd / "SDL_OpenAudio.log"));
}

TEST_F(Player, WhileClosedNothingHappensAndNoFileIsRead) {
    Sound none = audio.mltQor_LoadWAV("missing.wav");
    EXPECT_FALSE(none);
    EXPECT_FALSE(audio.mltQor_SoundPlay(nullptr));
    EXPECT_EQ(audio.mltQor_SoundGetRate(nullptr), 0);
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));

    // A sound outlives the device it was loaded under and can still be freed.
    ASSERT_EQ(audio.mltQor_AudioBegin(), 0);
    Sound sound = audio.mltQor_LoadWAV(writeWav("tone.wav", 1, 22050, 8, countingBytes(100)));
    ASSERT_TRUE(sound);
    audio.mltQor_AudioEnd();
    EXPECT_EQ(audio.mltQor_SoundGetRate(sound.get()), 0);
    EXPECT_FALSE(audio.mltQor_SoundPlay(sound.get()));
    audio.mltQor_SoundFree(std::move(sound));
}

TEST_F(Player, ASoundFreedWhileItPlaysPlaysToItsEnd) {
    ASSERT_EQ(audio.mltQor_AudioBegin(), 0);
    std::string wav = writeWav("tone.wav", 2, 22050, 16, countingBytes(4000));

    Sound once = audio.mltQor_LoadWAV(wav);
    ASSERT_TRUE(once);
    EXPECT_EQ(audio.mltQor_SoundGetRate(once.get()), 22050);
    ASSERT_TRUE(audio.mltQor_SoundPlay(once.get()));
    audio.mltQor_SoundFree(std::move(once));
    EXPECT_TRUE(waitForQueue(audio, 0));

    // A repeating one plays on without its sound until told to stop.
    Sound looping = audio.mltQor_LoadWAV(wav);
    audio.mltQor_SoundSetRepeat(looping.get(), 1);
    PlayingEntry entry = audio.mltQor_SoundPlay(looping.get());
    ASSERT_TRUE(entry);
    audio.mltQor_SoundFree(std::move(looping));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(audio.playingCount(), 1);
    audio.mltQor_SoundPlayingSetRepeat(entry, 0);
    EXPECT_TRUE(waitForQueue(audio, 0));
    // The entry is gone; naming it again does nothing.
    audio.mltQor_SoundPlayingSetRepeat(entry, 1);
    EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(Player, ANewRateConvertsAgainAndARateOfZeroIsRefused) {
    ASSERT_EQ(audio.mltQor_AudioBegin(), 0);
    Sound sound = audio.mltQor_LoadWAV(writeWav("tone.wav", 1, 11025, 8, Bytes(200, 0x80)));
    ASSERT_TRUE(sound);
    EXPECT_EQ(audio.mltQor_SoundGetRate(sound.get()), 11025);
    EXPECT_TRUE(audio.mltQor_SoundPlay(sound.get()));
    audio.mltQor_SoundSetRate(sound.get(), 44100);
    EXPECT_EQ(audio.mltQor_SoundGetRate(sound.get()), 44100);
    EXPECT_TRUE(audio.mltQor_SoundPlay(sound.get()));

    audio.mltQor_SoundSetRate(sound.get(), 0);
    EXPECT_FALSE(audio.mltQor_SoundPlay(sound.get()));
    EXPECT_EQ(readFileBytes(cwd / "SDL_BuildAudioCVT.log"),
              "Could not convert sound: Cannot convert 1 channels at 0 Hz to 2 channels at 22050 Hz\n");
}

TEST_F(Player, FailuresWriteTheirLogs) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_EQ(audio.mltQor_AudioBegin(), -1);
        EXPECT_FALSE(audio.isOpen());
    }
    EXPECT_EQ(readFileBytes(cwd / "SDL_OpenAudio.log"), "Could not open audio: No available audio device\n");

    // With a driver there, a later begin works.
    ASSERT_EQ(audio.mltQor_AudioBegin(), 0);
    EXPECT_FALSE(audio.mltQor_LoadWAV("missing.wav"));
    EXPECT_EQ(readFileBytes(cwd / "SDL_LoadWAV.log"), "Could not open file: Couldn't open missing.wav\n");
    writeFileBytes(cwd / "bad.wav", "RIFF....WAVE");
    EXPECT_FALSE(audio.mltQor_LoadWAV("bad.wav"));
    EXPECT_NE(readFileBytes(cwd / "SDL_LoadWAV.log"), "Could not open file: Couldn't open missing.wav\n");
}

TEST(PlayerInBinding, QuittingTheWindowSystemEndsTheAudio) {
    DummyAudioDriver dummy;
    InTempWorkingDirectory cwd;
    SDLFuncs::SdlBinding sdl;
    ASSERT_EQ(sdl.audio().mltQor_AudioBegin(), 0);
    sdl.mltSDL_Quit();
    EXPECT_FALSE(sdl.audio().isOpen());
    ASSERT_EQ(sdl.audio().mltQor_AudioBegin(), 0);
    sdl.mltSDL_QuitSubSystem(0x10);
    EXPECT_FALSE(sdl.audio().isOpen());
    ASSERT_EQ(sdl.audio().mltQor_AudioBegin(), 0);
    // Left open: the binding closes it as it goes.
}

}  // namespace
}  // namespace mekalo
