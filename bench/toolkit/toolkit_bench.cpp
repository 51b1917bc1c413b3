// The redraw of one window on a real screen (SDL's dummy video driver): the
// whole 800 x 600 window with 40 controls must repaint well within a frame,
// and one invalidated control must cost a small fraction of that. Rendering
// the window background happens once per window size, when no stored bitmap
// fits. The event loop must take pointer and key events through that window
// far faster than any user makes them, redrawing what they change.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "errors/report.h"
#include "sdl/sdl_binding.h"
#include "sdl/support/test_events.h"
#include "toolkit/control_builder.h"
#include "toolkit/event_loop.h"
#include "toolkit/event_system.h"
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

class NoDialogs final : public DialogRoute {
public:
    void reportInDialog(const std::string&) override { std::abort(); }
};

// 10,000 events pushed onto SDL's queue in batches (the queue holds 128):
// per 5 events, 3 motions along a path over the 40 controls (merged into one
// by the loop) and a key press and release at the focused control. Every
// control lights up (redraws) when the pointer enters or leaves it, the
// focused one on each key. Counted: events pushed per second, and the
// controls redrawn.
void BM_EventLoop(benchmark::State& state) {
    Scene scene(*theBinding);
    EventSystem events(scene.toolkit, scene.windows, *theBinding);
    std::int64_t handled = 0;
    for (const UIControlID& id : scene.probes) {
        events.addHoverHandler(id, [&](const UIControlID& self, bool) { events.redraw(self); });
        events.addPointerHandler(id, [&](const UIControlID&, const PointerEvent&) { ++handled; });
        events.addKeyDownHandler(id, [&](const UIControlID& self, const KeyEvent&) {
            ++handled;
            events.redraw(self);
        });
    }
    events.changeFocus(scene.probes[17]);
    constexpr int kEvents = 10000;
    constexpr int kBatch = 100;
    std::vector<test::TestEvent> script;
    for (int i = 0; i < kEvents; ++i) {
        const int step = i / 5;
        if (i % 5 < 3) {
            const int x = (step * 7 + i % 5) % 800, y = (step * 3) % 600;
            script.push_back(test::mouseMotion(x, y, 1, 1));
        } else {
            script.push_back(i % 5 == 3 ? test::keyDown(97, 0, 97) : test::keyUp(97));
        }
    }
    std::size_t next = 0;
    auto pushBatch = [&] {
        for (int k = 0; k < kBatch && next < script.size(); ++k) test::pushEvent(script[next++]);
        if (next == script.size()) test::pushEvent(test::quitEvent()), ++next;
    };
    NoDialogs dialogs;
    EventLoop loop(events, dialogs, {[&] {
                       if (next <= script.size()) pushBatch();
                   }});
    auto drawsNow = [&] {
        int draws = 0;
        for (const auto& e : scene.log->entries) draws += e.ends_with(": draw");
        return draws;
    };
    std::int64_t redraws = 0;
    for (auto _ : state) {
        next = 0;
        scene.log->entries.clear();
        pushBatch();
        loop.run();
        redraws += drawsNow();
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(kEvents),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["handled/run"] = benchmark::Counter(static_cast<double>(handled),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["redraws/run"] = benchmark::Counter(static_cast<double>(redraws),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EventLoop)->Unit(benchmark::kMillisecond);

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
