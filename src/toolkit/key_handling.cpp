#include "toolkit/key_handling.h"

#include <utility>

#include "toolkit/event_system.h"

namespace mekalo {

std::int32_t clampToRange(std::int32_t v, std::int32_t hi) {
    if (v >= hi) return hi;
    if (v <= 0) return 0;
    return v;
}

std::int32_t clampScroll(std::int32_t v, std::int32_t hi) { return hi < 0 ? 0 : clampToRange(v, hi); }

void attachToggleKey(EventSystem& events, const UIControlID& control, std::shared_ptr<BoolCell> cell) {
    events.addKeyDownHandler(control, [cell = std::move(cell)](const UIControlID&, const KeyEvent& key) {
        if (key.key == keys::kSpace) toggleBool(*cell);
    });
}

}  // namespace mekalo
