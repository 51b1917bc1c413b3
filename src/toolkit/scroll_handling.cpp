/*
 * Wires a scroll bar's key and pointer handlers to the four cells it shares with the bar class.
 * Both handlers hold copies of the cell pointers, so they change the very cells the bar watches.
 * scrollStep is the one path for key and page moves. The pointer handler keeps a grab offset of
 * its own: a press on the thumb sets it, motion reads it, and release clears it.
 */
#include "toolkit/scroll_handling.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "errors/int32.h"
#include "toolkit/event_system.h"
#include "toolkit/key_handling.h"

namespace mekalo {

void scrollStep(IntCell& position, std::int32_t size, std::int32_t range, std::int32_t delta) {
    // Example: position 10, delta 10, range 100, size 20 gives clampScroll(20, 80).
    position.set(clampScroll(Int32::add(position.get(), delta), Int32::sub(range, size)));
}

void attachScrollBarHandling(EventSystem& events, const UIControlID& bar, ScrollAxis axis, ScrollBarCells cells) {
    const bool vertical = axis == ScrollAxis::Vertical;
    const std::int32_t back = vertical ? keys::kUp : keys::kLeft;
    const std::int32_t forward = vertical ? keys::kDown : keys::kRight;
    events.addKeyDownHandler(bar, [cells, back, forward](const UIControlID&, const KeyEvent& key) {
        if (key.key != back && key.key != forward) return;
        // Half the thumb length: a size of 15 moves by 7.
        const std::int32_t half = Int32::div(cells.size->get(), 2);
        scrollStep(*cells.position, cells.size->get(), cells.range->get(), key.key == back ? -half : half);
    });

    // The grab offset along the bar while the thumb is held.
    auto grab = std::make_shared<std::optional<std::int32_t>>();
    events.addPointerHandler(bar, [&events, cells, vertical, grab](const UIControlID& self, const PointerEvent& e) {
        const std::int32_t along = vertical ? e.position.y : e.position.x;
        switch (e.kind) {
            case PointerEvent::Kind::Press: {
                const IRect2D r = events.toolkit().getControl(self).boundingbox->get();
                const std::int32_t pos = cells.position->get();
                // The thumb length is capped at the bar's own extent along its axis, and the end
                // test is done in 64 bits.
                const std::int32_t length = std::min(cells.size->get(), vertical ? r.h : r.w);
                if (along >= pos && std::int64_t{along} < std::int64_t{pos} + length) {
                    *grab = Int32::sub(along, pos);
                    events.capturePointer(self);
                    cells.active->set(1);
                } else {
                    const std::int32_t page = cells.size->get();
                    // A press beside the thumb pages by one thumb length towards the pointer.
                    scrollStep(*cells.position, page, cells.range->get(), along < pos ? -page : page);
                }
                break;
            }
            case PointerEvent::Kind::Motion:
                if (*grab)
                    cells.position->set(
                        clampScroll(Int32::sub(along, **grab), Int32::sub(cells.range->get(), cells.size->get())));
                break;
            case PointerEvent::Kind::Release:
                // Only a held thumb releases, so a release with nothing grabbed leaves the pointer
                // capture and active alone.
                if (*grab) {
                    grab->reset();
                    events.releasePointer(self);
                    cells.active->set(0);
                }
                break;
        }
    });
}

}  // namespace mekalo
