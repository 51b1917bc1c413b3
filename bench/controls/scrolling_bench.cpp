// Scrolling a long list by one page must cost what the rows in view cost:
// the list moves, the thumb moves, and only the area of the list box is
// drawn again, row by row for the rows that show, whatever the list's length.
// Run with 1,000 and 100,000 rows: the two times must be alike. (The message
// area, on the same scroll area, has its own benchmark: message_area_bench.)

#include <benchmark/benchmark.h>

#include <string>

#include "controls/control_registry.h"
#include "controls/frames.h"
#include "controls/list_box.h"
#include "controls/windows.h"
#include "gui_bench.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_value.h"

using namespace mekalo;

namespace {

// An 800 x 600 window holding a framed list box of 300 x 400 with n rows.
struct ListScene : bench::BenchGui {
    explicit ListScene(std::int32_t n) {
        window = createNoBackgroundWindow(services, true, {0, 0, 800, 600});
        box = createFramed(services, {true, window, {20, 20, 300, 400}}, controlClass(services, createListBox));
        StringsCell& items = *castNStrings(toolkit.getControl(box).attributes.get("strings"));
        for (std::int32_t i = 0; i < n; ++i) items.append("object " + std::to_string(i) + ".lwo");
        const UIControl& area = toolkit.getControl(toolkit.getControl(box).children->readAt(0));
        const UIAttributes& bar =
            toolkit.getControl(castNUIControlID(area.attributes.get("scrollbar"))->get()).attributes;
        size = castNInt(bar.get("barsize"));
        position = castNInt(bar.get("barpos"));
        range = castNInt(bar.get("barrange"));
        flush();
    }
    ~ListScene() { toolkit.destroyControl(window); }

    // What a click on the track below the thumb does; back to the top at the end.
    void pageDown() {
        const std::int32_t next = position->get() + size->get();
        position->set(next > range->get() - size->get() ? 0 : next);
        flush();
    }

    UIControlID window, box;
    std::shared_ptr<IntCell> size, position, range;
};

void BM_ListBoxPageDown(benchmark::State& state) {
    ListScene scene(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) scene.pageDown();
}
BENCHMARK(BM_ListBoxPageDown)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

MEKALO_GUI_BENCHMARK_MAIN()
