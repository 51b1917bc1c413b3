// The message area with a long log: scrolling it by one page must cost what
// the lines in view cost, and taking one more progress line must not lay the
// whole text out again. Run with 1,000 and 100,000 lines: the page times must
// be alike; the append time grows only with copying the text.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "controls/app_config.h"
#include "controls/control_registry.h"
#include "controls/control_services.h"
#include "controls/image_pools.h"
#include "controls/scrolling_label.h"
#include "controls/windows.h"
#include "errors/text_output.h"
#include "sdl/sdl_binding.h"
#include "toolkit/event_system.h"
#include "toolkit/toolkit.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_value.h"
#include "toolkit/window_system.h"

using namespace mekalo;

namespace {

SDLFuncs::SdlBinding* theBinding = nullptr;

std::optional<AppConfig> shippedConfig() {
    AppConfig config;
    config.insert(std::string(kFontsKey), std::string(MEKALO_UI_DATA_DIR) + "/fonts/");
    return config;
}

std::string logOf(std::int32_t lines) {
    std::string text;
    for (std::int32_t i = 0; i < lines; ++i) text += "Reading object " + std::to_string(i) + ".lwo\n";
    return text;
}

// An 800 x 600 window holding a framed message area of 600 x 300 with n lines.
struct MessageScene {
    explicit MessageScene(std::int32_t n) {
        toolkit.controlCreatedRequests().push_back(request::ObserveOrigin{});
        window = createNoBackgroundWindow(services, true, {0, 0, 800, 600});
        messages = createFramed(services, {true, window, {20, 20, 600, 300}},
                                controlClass(services, createScrollingMultilineTextLabel));
        const UIAttributes& attributes = toolkit.getControl(messages).attributes;
        text = castNString(attributes.get("text"));
        text->set(logOf(n));
        const UIAttributes& bar =
            toolkit.getControl(castNUIControlID(attributes.get("scrollbar"))->get()).attributes;
        size = castNInt(bar.get("barsize"));
        position = castNInt(bar.get("barpos"));
        range = castNInt(bar.get("barrange"));
        windows.runWindowJobs(windows.windowJobs());
    }
    ~MessageScene() { toolkit.destroyControl(window); }

    // What a click on the track below the thumb does; back to the top at the end.
    void pageDown() {
        const std::int32_t next = position->get() + size->get();
        position->set(next > range->get() - size->get() ? 0 : next);
        windows.runWindowJobs(windows.windowJobs());
    }

    Toolkit toolkit;
    StringOutput reports;
    TargetCell bugs{target::ToStream{&reports}};
    WindowSystem windows{toolkit, *theBinding, bugs, [](const Exn&) { std::abort(); }};
    EventSystem events{toolkit, windows, *theBinding};
    std::optional<AppConfig> config = shippedConfig();
    ImagePools pools{*theBinding, config};
    ControlServices services{events, pools};
    UIControlID window, messages;
    std::shared_ptr<StringCell> text;
    std::shared_ptr<IntCell> size, position, range;
};

void BM_MessageAreaPageDown(benchmark::State& state) {
    MessageScene scene(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) scene.pageDown();
    state.counters["thumb"] = scene.size->get();
}
BENCHMARK(BM_MessageAreaPageDown)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One more progress line appended and shown, as the conversion writes it.
void BM_MessageAreaAppendLine(benchmark::State& state) {
    MessageScene scene(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        scene.text->set(scene.text->get() + "Converting imported data\n");
        scene.windows.runWindowJobs(scene.windows.windowJobs());
    }
}
BENCHMARK(BM_MessageAreaAppendLine)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)->Iterations(200);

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
