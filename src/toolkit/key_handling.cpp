/*
 * Clamps indexes and scroll positions, and registers key-down handlers that toggle a bool cell,
 * step an index cell or move the focus; each handler shares the cells it captures with whoever
 * else holds them.
 */
#include "toolkit/key_handling.h"

#include <utility>

#include "toolkit/event_system.h"

namespace mekalo {

std::int32_t clampToRange(std::int32_t v, std::int32_t hi) {
    if (v >= hi) return hi;
    if (v <= 0) return 0;
    return v;
}

// Example: hi = -20 gives 0, where clampToRange alone would give -20.
std::int32_t clampScroll(std::int32_t v, std::int32_t hi) { return hi < 0 ? 0 : clampToRange(v, hi); }

void attachToggleKey(EventSystem& events, const UIControlID& control, std::shared_ptr<BoolCell> cell) {
    events.addKeyDownHandler(control, [cell = std::move(cell)](const UIControlID&, const KeyEvent& key) {
        if (key.key == keys::kSpace) toggleBool(*cell);
    });
}

void attachStepIndexKeys(EventSystem& events, const UIControlID& control, std::shared_ptr<IntCell> index,
                         std::shared_ptr<IntCell> count) {
    events.addKeyDownHandler(control, [index = std::move(index), count = std::move(count)](const UIControlID&,
                                                                                           const KeyEvent& key) {
        if (key.key != keys::kLeft && key.key != keys::kRight) return;
        const std::int32_t step = key.key == keys::kLeft ? -1 : 1;
        // Example: count 3 gives hi 2, and index 2 with Right becomes 3 and clamps back to 2; an
        // empty count clamps any index to -1.
        index->set(clampToRange(index->get() + step, count->get() - 1));
    });
}

namespace {

void attachFocusOnKey(EventSystem& events, const UIControlID& control, std::int32_t sym, UIControlID target) {
    events.addKeyDownHandler(control,
                             [&events, sym, target = std::move(target)](const UIControlID&, const KeyEvent& key) {
                                 // changeFocus sets the target exactly, even when the target has
                                 // no key handlers of its own.
                                 if (key.key == sym) events.changeFocus(target);
                             });
}

}  // namespace

void attachFocusOnLeft(EventSystem& events, const UIControlID& control, UIControlID target) {
    attachFocusOnKey(events, control, keys::kLeft, std::move(target));
}

void attachFocusOnRight(EventSystem& events, const UIControlID& control, UIControlID target) {
    attachFocusOnKey(events, control, keys::kRight, std::move(target));
}

}  // namespace mekalo
