/*
 * Keeps control records in a slot vector indexed by the handle's index, beside a parallel vector
 * of allocated flags and a callback list that follows the table's length. allocateControlID finds
 * a free index from the hint, wrapping to 1, and doubles all three when none is left; storeControl
 * fills the slot of the record's own id; getControl checks the index and the slot; releaseSlot
 * empties the slot, tells the callbacks and frees the index. pathToRoot follows parent handles
 * through getControl.
 */
#include "toolkit/control_table.h"

#include <utility>

#include "errors/exceptions.h"

namespace mekalo {

// At least two slots, so index 1 exists beside the never-used index 0; used_ and callbacks_ take
// the same length as slots_.
ControlTable::ControlTable(std::int32_t initialLength)
    : slots_(static_cast<std::size_t>(initialLength < 2 ? 2 : initialLength)),
      used_(slots_.size(), 0),
      callbacks_(length()) {}

UIControlID ControlTable::allocateControlID() {
    // Scans [max(from, 1), to) for an unallocated index; 0 means none found, which works because
    // index 0 is never handed out.
    auto freeFrom = [&](std::int32_t from, std::int32_t to) -> std::int32_t {
        for (std::int32_t i = from < 1 ? 1 : from; i < to; ++i)
            if (used_[static_cast<std::size_t>(i)] == 0) return i;
        return 0;
    };
    const std::int32_t n = length();
    std::int32_t index = freeFrom(nextSlotHint_, n);
    // The wrap-around pass covers 1 up to the hint, capped at n; e.g. n 64, hint 40: first 40..63,
    // then 1..39.
    if (index == 0) index = freeFrom(1, nextSlotHint_ < n ? nextSlotHint_ : n);
    if (index == 0) {
        // Doubled in 64 bits so a large length cannot overflow before the limit test; Size is
        // raised before any vector is touched.
        const std::int64_t grown = 2 * static_cast<std::int64_t>(n);
        if (grown > kMaxArrayElements) throw Size();
        used_.resize(static_cast<std::size_t>(grown), 0);
        slots_.resize(static_cast<std::size_t>(grown));
        callbacks_.runResize(static_cast<std::int32_t>(grown));
        // After doubling, the first new index, the old length, is free.
        index = n;
    }
    used_[static_cast<std::size_t>(index)] = 1;
    // The hint may equal the length; the next first pass is then empty and the second covers
    // 1..n-1.
    nextSlotHint_ = index + 1;
    return UIControlID(index);
}

void ControlTable::storeControl(std::unique_ptr<UIControl> control) {
    const std::int32_t i = control->id.index();
    if (i < 0 || i >= length()) throw Subscript();
    slots_[static_cast<std::size_t>(i)] = std::move(control);
}

UIControl& ControlTable::getControl(const UIControlID& id) const {
    const std::int32_t i = id.index();
    // Index 0 is what releaseSlot writes into a handle, so it is tested before the range check.
    if (i == 0) throw ControlDestroyed();
    if (i < 0 || i >= length()) throw Subscript();
    UIControl* c = slots_[static_cast<std::size_t>(i)].get();
    if (!c) throw InvalidControlID();
    return *c;
}

std::vector<UIControlID> ControlTable::pathToRoot(const UIControlID& id) const {
    std::vector<UIControlID> path{id};
    for (;;) {
        const UIControl& c = getControl(path.back());
        if (c.parent.isNone()) break;
        path.push_back(c.parent);
    }
    // Built from the control upward and reversed so the top-level window comes first; each step
    // goes through getControl, so a bad parent link raises.
    return {path.rbegin(), path.rend()};
}

std::unique_ptr<UIControl> ControlTable::releaseSlot(const UIControlID& id) {
    const std::int32_t i = id.index();
    if (i <= 0 || i >= length()) throw Subscript();
    // The record is moved out before the release callbacks run and the index is freed only after
    // them.
    std::unique_ptr<UIControl> record = std::move(slots_[static_cast<std::size_t>(i)]);
    callbacks_.runRelease(i);
    used_[static_cast<std::size_t>(i)] = 0;
    // The cell is the one every holder shares, so their later getControl calls raise
    // ControlDestroyed.
    id.clear();
    return record;
}

}  // namespace mekalo
