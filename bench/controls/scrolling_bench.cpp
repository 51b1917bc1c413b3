// Scrolling a long list by one page must cost what the rows in view cost:
// the list moves, the thumb moves, and only the area of the list box is
// drawn again, row by row for the rows that show, whatever the list's length.
// Run with 1,000 and 100,000 rows: the two times must be alike. (The message
// area, on the same scroll area, has its own benchmark: message_area_bench.)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "controls/app_config.h"
#include "controls/control_registry.h"
#include "controls/control_services.h"
#include "controls/image_pools.h"
#include "controls/list_box.h"
#include "controls/windows.h"
#include "errors/text_output.h"
#include "sdl/sdl_binding.h"
#include "toolkit/event_system.h"
#include "toolkit/toolkit.h"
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

// An 800 x 600 window holding a framed list box of 300 x 400 with n rows.
struct ListScene {
    explicit ListScene(std::int32_t n) {
        toolkit.controlCreatedRequests().push_back(request::ObserveOrigin{});
        window = createNoBackgroundWindow(services, true, {0, 0, 800, 600});
        box = createFramed(services, {true, window, {20, 20, 300, 400}}, controlClass(services, createListBox));
        StringsCell& items = *castNStrings(toolkit.getControl(box).attributes.get("strings"));
        for (std::int32_t i = 0; i < n; ++i) items.append("object " + std::to_string(i) + ".lwo");
        const UIControl& area = toolkit.getControl(toolkit.getControl(box).children->readAt(0));
        const UIAttributes& bar = toolkit.getControl(area.children->readAt(0)).attributes;
        size = castNInt(bar.get("barsize"));
        position = castNInt(bar.get("barpos"));
        range = castNInt(bar.get("barrange"));
        windows.runWindowJobs(windows.windowJobs());
    }
    ~ListScene() { toolkit.destroyControl(window); }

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
    UIControlID window, box;
    std::shared_ptr<IntCell> size, position, range;
};

void BM_ListBoxPageDown(benchmark::State& state) {
    ListScene scene(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) scene.pageDown();
}
BENCHMARK(BM_ListBoxPageDown)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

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
