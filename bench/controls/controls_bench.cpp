// A control's text is drawn at every redraw: a label must cost one blit per
// character from the font's colour cache, nothing more. Building a font (read
// the sheet, pad it, recolour it with its edge) happens once per name and
// colour, when the first control that asks for it is created.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "controls/app_config.h"
#include "controls/image_pools.h"
#include "sdl/sdl_binding.h"
#include "toolkit/painter.h"

using namespace mekalo;

namespace {

std::optional<AppConfig> shippedConfig() {
    AppConfig config;
    config.insert(std::string(kFontsKey), std::string(MEKALO_UI_DATA_DIR) + "/fonts/");
    return config;
}

// A 40-character label onto an 800 x 600 screen, the cache already rendered.
void BM_DrawLabel(benchmark::State& state) {
    SDLFuncs::SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    const std::optional<AppConfig> config = shippedConfig();
    ImagePools pools(sdl, config);
    SDLFuncs::Surface screen = sdl.mltSDL_CreateRGBSurface(0, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    const Painter painter(sdl, screen.get());
    HeldFont font = pools.fonts.getFont("lucida-14", colourHighlight);
    const std::string text = "Converting imported data: 1234 polygons";
    for (auto _ : state) drawTextCentred(*font.font, painter, {100, 100, 400, 32}, text);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    pools.fonts.releaseFont(font.handle);
}
BENCHMARK(BM_DrawLabel);

// A new colour of lucida-14: sheet read, padded, and its cache rendered by
// the first draw; then released and the sheet file drained.
void BM_BuildFont(benchmark::State& state) {
    SDLFuncs::SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    const std::optional<AppConfig> config = shippedConfig();
    ImagePools pools(sdl, config);
    SDLFuncs::Surface screen = sdl.mltSDL_CreateRGBSurface(0, 100, 40, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    const Painter painter(sdl, screen.get());
    for (auto _ : state) {
        HeldFont font = pools.fonts.getFont("lucida-14", colourSelection);
        drawStringOn(*font.font, painter, 0, 0, "A");
        pools.fonts.releaseFont(font.handle);
        drainImageManager(pools.fileImages.manager());
        drainImageManager(pools.fonts.manager());
    }
}
BENCHMARK(BM_BuildFont)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
