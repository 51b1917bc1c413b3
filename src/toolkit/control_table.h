#pragma once
// The control table and the control record.
//
// Every control of the GUI lives in one slot of the control table and is
// named everywhere else by its UIControlID (control_id.h). Nothing keeps a
// UIControl: holders keep the handle and call getControl when they need the
// record, and call it again after any step that may destroy controls.
//
// Slots: index 0 is never used. A slot index goes free -> allocated (the
// record is being built) -> occupied (storeControl) -> free again (the
// control is destroyed: slot emptied, the handle's cell set to 0). The search
// for a free index starts at the hint (the index after the last one
// allocated) and wraps around to 1; when every index is taken the table
// doubles and runs the resize callbacks (per_control_table.h), so every
// per-control table grows with it. The table never shrinks.
//
// getControl fails with ControlDestroyed for index 0 (a destroyed control,
// also when its slot has since gone to a new control), Subscript for an index
// beyond the table, InvalidControlID for an empty slot.
//
// Controls are created with a ControlBuilder (control_builder.h) and
// destroyed by the Toolkit (toolkit.h), which also run the request lists
// these steps involve.

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/control_id.h"
#include "toolkit/observable_array.h"
#include "toolkit/observable_value.h"
#include "toolkit/per_control_table.h"
#include "toolkit/ui_attributes.h"

namespace mekalo {

struct UIControl;
class Painter;

// What a control class gives each of its controls: its drawing and the
// release of its own resources. A class derives from it and overrides what
// it needs; the defaults do nothing.
class ControlBehaviour {
public:
    virtual ~ControlBehaviour() = default;

    // Draws the control's own pixels through the painter (painter.h), whose
    // surface is the control's own: (0, 0) is the control's top-left corner,
    // and its clip is the part that must be drawn now. Children are drawn
    // afterwards, over it.
    virtual void draw(const Painter& painter, UIControl& self) {
        (void)painter;
        (void)self;
    }

    // Hands back what the control holds of its own (images, surfaces); run
    // once, when the control is destroyed, after its children are gone.
    virtual void cleanup(UIControl& self) { (void)self; }
};

// The record of one control. The five standard attributes ("boundingbox",
// "visible", "transparent", "name", "class") are these members' cells.
struct UIControl {
    UIControlID id;                               // the same cell everybody holds
    std::shared_ptr<RectCell> boundingbox;        // relative to the parent
    std::shared_ptr<ControlList> children;        // drawn in this order
    std::shared_ptr<StringCell> className;        // "class"
    std::shared_ptr<ControlList> auxiliaryList;   // read by the keyboard focus code
    std::shared_ptr<StringCell> name;             // "name"
    UIControlID parent;                           // index 0 for a top-level window
    std::shared_ptr<ControlBehaviour> behaviour;  // never null once stored
    std::shared_ptr<BoolCell> transparent;        // never counts as covering what lies under it
    std::shared_ptr<BoolCell> visible;            // false hides the control and its subtree
    UIAttributes attributes;
};

inline constexpr std::int32_t kInitialControlTableLength = 64;

class ControlTable {
public:
    explicit ControlTable(std::int32_t initialLength = kInitialControlTableLength);
    ControlTable(const ControlTable&) = delete;
    ControlTable& operator=(const ControlTable&) = delete;

    std::int32_t length() const { return static_cast<std::int32_t>(slots_.size()); }
    ControlTableCallbacks& callbacks() { return callbacks_; }

    // Takes a free index (doubling the table when there is none) and returns
    // a new handle holding it.
    UIControlID allocateControlID();

    // Puts the record into the slot of its own id (Subscript beyond the table).
    void storeControl(std::unique_ptr<UIControl> control);

    UIControl& getControl(const UIControlID& id) const;

    // The handles from the top-level ancestor down to the control itself.
    std::vector<UIControlID> pathToRoot(const UIControlID& id) const;

    // The last steps of a destruction: empties the slot, runs the release
    // callbacks, frees the index and writes 0 into the handle. Returns the
    // record, which the caller drops when it is done with it.
    std::unique_ptr<UIControl> releaseSlot(const UIControlID& id);

private:
    std::vector<std::unique_ptr<UIControl>> slots_;
    std::vector<std::uint8_t> used_;  // 1: allocated; index 0 stays 0
    std::int32_t nextSlotHint_ = 1;
    ControlTableCallbacks callbacks_;
};

}  // namespace mekalo
