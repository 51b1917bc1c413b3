// The message area with a long log: scrolling it by one page must cost what
// the lines in view cost, and taking one more progress line must not lay the
// whole text out again. Run with 1,000 and 100,000 lines: the page times must
// be alike; the append time grows only with copying the text.

#include <benchmark/benchmark.h>

#include <string>

#include "controls/control_registry.h"
#include "controls/frames.h"
#include "controls/scrolling_label.h"
#include "controls/windows.h"
#include "gui_bench.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_value.h"

using namespace mekalo;

namespace {

std::string logOf(std::int32_t lines) {
    std::string text;
    for (std::int32_t i = 0; i < lines; ++i) text += "Reading object " + std::to_string(i) + ".lwo\n";
    return text;
}

// An 800 x 600 window holding a framed message area of 600 x 300 with n lines.
struct MessageScene : bench::BenchGui {
    explicit MessageScene(std::int32_t n) {
        window = createNoBackgroundWindow(services, true, {0, 0, 800, 600});
        messages = createFramed(services, {true, window, {20, 20, 600, 300}},
                                controlClass(services, createScrollingMultilineTextLabel));
        const UIAttributes& attributes = toolkit.getControl(messages).attributes;
        text = castNString(attributes.get("text"));
        text->set(logOf(n));
        const UIAttributes& bar = toolkit.getControl(castNUIControlID(attributes.get("scrollbar"))->get()).attributes;
        size = castNInt(bar.get("barsize"));
        position = castNInt(bar.get("barpos"));
        range = castNInt(bar.get("barrange"));
        flush();
    }
    ~MessageScene() { toolkit.destroyControl(window); }

    // What a click on the track below the thumb does; back to the top at the end.
    void pageDown() {
        const std::int32_t next = position->get() + size->get();
        position->set(next > range->get() - size->get() ? 0 : next);
        flush();
    }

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
        scene.flush();
    }
}
BENCHMARK(BM_MessageAreaAppendLine)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

MEKALO_GUI_BENCHMARK_MAIN()
