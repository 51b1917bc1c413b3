// The redraw of one window on a real screen (SDL's dummy video driver): the
// whole 800 x 600 window with 40 controls must repaint well within a frame,
// and one invalidated control must cost a small fraction of that. Rendering
// the window background happens once per window size, when no stored bitmap
// fits.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "sdl/sdl_binding.h"
#include "toolkit/control_builder.h"
#include "toolkit/painter.h"
#include "toolkit/support/probe_control.h"
#include "toolkit/window_background.h"
#include "toolkit/window_system.h"

using namespace mekalo;

namespace {

// A window that shows its rendered background, as the program's windows do:
// the part to repaint is copied from the same place of the background.
class BackgroundWindow : public ControlBehaviour {
public:
    explicit BackgroundWindow(SDLFuncs::Surface background) : background_(std::move(background)) {}
    void draw(const Painter& painter, UIControl&) override {
        painter.blitRect(background_.get(), painter.clip(), painter.clip());
    }

private:
    SDLFuncs::Surface background_;
};

// A window of 40 filled probes (8 columns, 5 rows) over its background.
struct Scene {
    explicit Scene(SDLFuncs::Binding& sdl) : windows(toolkit, sdl, bugs, [](const Exn&) { std::abort(); }) {
        const NoiseTables tables = makeNoiseTables();
        ControlBuilder b(toolkit, {true, {}, {0, 0, 800, 600}});
        auto caption = b.addString("caption", "Untitled");
        windows.registerTopLevelWindow(b, caption);
        b.setBehaviour(std::make_shared<BackgroundWindow>(renderWindowBackground(sdl, tables, 800, 600)));
        window = b.finish();
        for (int i = 0; i < 40; ++i) {
            const IRect2D r{10 + (i % 8) * 98, 10 + (i / 8) * 116, 90, 100};
            test::Probe p = test::makeProbe(toolkit, log, "p", {true, window, r});
            p.behaviour->fillWith(grey(0.2 + 0.01 * i));
            probes.push_back(p.id);
        }
        windows.runWindowJobs(windows.windowJobs());
    }

    // The probes log every draw; the log must not grow without end.
    void drainLog() {
        if (log->entries.size() > 100000) log->entries.clear();
    }

    Toolkit toolkit;
    StringOutput reports;
    TargetCell bugs{target::ToStream{&reports}};
    WindowSystem windows;
    UIControlID window;
    std::vector<UIControlID> probes;
    std::shared_ptr<test::ProbeLog> log = std::make_shared<test::ProbeLog>();
};

SDLFuncs::SdlBinding* theBinding = nullptr;

void BM_FullRedraw(benchmark::State& state) {
    Scene scene(*theBinding);
    for (auto _ : state) {
        scene.windows.invalidateControl(scene.window);
        scene.windows.runWindowJobs(scene.windows.windowJobs());
        scene.drainLog();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_OneControlRedraw(benchmark::State& state) {
    Scene scene(*theBinding);
    std::size_t i = 0;
    for (auto _ : state) {
        scene.windows.invalidateControl(scene.probes[i++ % scene.probes.size()]);
        scene.windows.runWindowJobs(scene.windows.windowJobs());
        scene.drainLog();
    }
}
BENCHMARK(BM_OneControlRedraw)->Unit(benchmark::kMicrosecond);

void BM_RenderBackground(benchmark::State& state) {
    const NoiseTables tables = makeNoiseTables();
    for (auto _ : state) benchmark::DoNotOptimize(renderWindowBackground(*theBinding, tables, 800, 600).get());
}
BENCHMARK(BM_RenderBackground)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDLFuncs::SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    if (sdl.mltSDL_Init(32) < 0) return 1;
    theBinding = &sdl;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sdl.mltSDL_Quit();
    return 0;
}
