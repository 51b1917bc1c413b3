#pragma once
// What a benchmark of the controls needs: the GUI's owner objects over the
// real binding (SDL's dummy video driver), the fonts the program ships, and a
// main that starts and stops SDL around the benchmarks.
//
// Usage:
//   struct Scene : BenchGui { ... createX(services, ...) ... };
//   MEKALO_GUI_BENCHMARK_MAIN()

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "controls/app_config.h"
#include "controls/control_services.h"
#include "controls/image_pools.h"
#include "errors/text_output.h"
#include "sdl/sdl_binding.h"
#include "toolkit/event_system.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_system.h"

namespace mekalo::bench {

// The binding the benchmarks draw through, set by the main.
inline SDLFuncs::SdlBinding* guiBinding = nullptr;

inline std::optional<AppConfig> shippedConfig() {
    AppConfig config;
    config.insert(std::string(kFontsKey), std::string(MEKALO_UI_DATA_DIR) + "/fonts/");
    return config;
}

struct BenchGui {
    BenchGui() { toolkit.controlCreatedRequests().push_back(request::ObserveOrigin{}); }

    // Draws what has changed, as the event loop does before every poll.
    void flush() { windows.runWindowJobs(windows.windowJobs()); }

    Toolkit toolkit;
    StringOutput reports;
    TargetCell bugs{target::ToStream{&reports}};
    WindowSystem windows{toolkit, *guiBinding, bugs, [](const Exn&) { std::abort(); }};
    EventSystem events{toolkit, windows, *guiBinding};
    std::optional<AppConfig> config = shippedConfig();
    ImagePools pools{*guiBinding, config};
    ControlServices services{events, pools};
};

inline int runGuiBenchmarks(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDLFuncs::SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    if (sdl.mltSDL_Init(32) < 0) return 1;
    guiBinding = &sdl;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sdl.mltSDL_Quit();
    return 0;
}

}  // namespace mekalo::bench

#define MEKALO_GUI_BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return mekalo::bench::runGuiBenchmarks(argc, argv); }
