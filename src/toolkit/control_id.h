#pragma once
// UIControlID: the handle by which everything names a control.
//
// A handle is a shared cell holding the index of the control's slot in the
// control table (control_table.h). Copies of a handle share the one cell, so
// when the control is destroyed the table writes 0 into it and every holder
// (the parent's child list, attribute values, requests) sees at once that the
// control is gone. Index 0 names no control: a default handle (the parent of
// a top-level window) and a destroyed control's handle both hold it.
//
// Handles are compared by index, never by cell: `a == b` is `sameControl`.

#include <cstdint>
#include <memory>

namespace mekalo {

class ControlTable;

class UIControlID {
public:
    UIControlID() = default;  // names no control

    std::int32_t index() const { return cell_ ? *cell_ : 0; }
    bool isNone() const { return index() == 0; }

    friend bool operator==(const UIControlID& a, const UIControlID& b) { return a.index() == b.index(); }

private:
    friend class ControlTable;  // the one place that makes handles and writes 0 into them
    explicit UIControlID(std::int32_t index) : cell_(std::make_shared<std::int32_t>(index)) {}
    void clear() const {
        if (cell_) *cell_ = 0;
    }

    std::shared_ptr<std::int32_t> cell_;
};

inline bool sameControl(const UIControlID& a, const UIControlID& b) { return a == b; }

}  // namespace mekalo
