// A redraw makes a sub-surface for every control it paints, sets its clip
// and fills or blits into it: making one must stay a small allocation and
// never touch the pixels. The audio callback mixes a whole queue in one pass
// without allocating.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "sdl/sdl_audio_mixer.h"
#include "sdl/sdl_binding.h"

using namespace mekalo::SDLFuncs;

namespace {

Surface screenOf(SdlBinding& sdl) { return sdl.mltSDL_CreateRGBSurface(0, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0); }

// One control: its sub-surface, its clip, one small fill, released.
void BM_SubSurfacePerControl(benchmark::State& state) {
    SdlBinding sdl(LogFiles::Skip);
    Surface screen = screenOf(sdl);
    Surface window = sdl.mltQor_MakeSubSurface(screen.get(), 0, 0, 800, 600);
    int i = 0;
    for (auto _ : state) {
        int x = (i * 37) % 780 - 10, y = (i * 53) % 580 - 10;
        Surface control = sdl.mltQor_MakeSubSurface(window.get(), x, y, 40, 20);
        sdl.mltSDL_SetClipRect(control.get(), 0, 0, 40, 20);
        sdl.mltSDL_FillRect(control.get(), 1, 1, 2, 2, 0xFFFFFF);
        ++i;
    }
}
BENCHMARK(BM_SubSurfacePerControl);

// A whole window background filled through its sub-surface.
void BM_FillWindow(benchmark::State& state) {
    SdlBinding sdl(LogFiles::Skip);
    Surface screen = screenOf(sdl);
    Surface window = sdl.mltQor_MakeSubSurface(screen.get(), 0, 0, 800, 600);
    for (auto _ : state) benchmark::DoNotOptimize(sdl.mltSDL_FillRect(window.get(), 0, 0, -1, -1, 0xC0C0C0));
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_FillWindow);

// One callback of the opened device (5512 stereo 16-bit samples) with the
// queue full of repeating sounds that run on past the buffer.
void BM_MixFullQueue(benchmark::State& state) {
    constexpr int kBufferBytes = 5512 * 4;
    AudioMixer mixer;
    for (int i = 0; i < AudioMixer::kQueueSize; ++i)
        mixer.add(std::make_shared<const std::vector<Uint8>>(30000, static_cast<Uint8>(i)), 1);
    std::vector<Uint8> stream(kBufferBytes);
    for (auto _ : state) {
        std::fill(stream.begin(), stream.end(), Uint8{0});
        AudioMixer::callback(&mixer, stream.data(), kBufferBytes);
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(state.iterations() * kBufferBytes * AudioMixer::kQueueSize);
}
BENCHMARK(BM_MixFullQueue);

}  // namespace

BENCHMARK_MAIN();
