#pragma once
// Toolkit: the owner of the GUI's control state, created once at start-up
// and passed down by reference. It holds the control table, the request
// executor with its handler table, and the two request lists the toolkit
// runs for every control created and every control destroyed. Later parts of
// the GUI (windows and redraw, the event loop, the control classes) keep
// their own owner objects beside it and install their request handlers and
// per-control tables into it at start-up.
//
// Controls are made with a ControlBuilder (control_builder.h) and destroyed
// here, each with its whole subtree.
//
// Usage:
//   Toolkit toolkit;
//   toolkit.requests().setHandler<request::InvalidateControl>(...);
//   UIControlID id = ControlBuilder(toolkit, {true, parent, {0, 0, 100, 20}}).finish();
//   toolkit.getControl(id).visible->set(false);
//   toolkit.destroyControl(id);

#include <cstdint>

#include "toolkit/control_table.h"
#include "toolkit/request_executor.h"
#include "toolkit/ui_request.h"

namespace mekalo {

class Toolkit {
public:
    explicit Toolkit(std::int32_t initialTableLength = kInitialControlTableLength) : controls_(initialTableLength) {}
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    ControlTable& controls() { return controls_; }
    UIRequestExecutor& requests() { return requests_; }
    UIControl& getControl(const UIControlID& id) const { return controls_.getControl(id); }

    // Run through the extended entry with the new control as origin, after it
    // is stored and in its parent's child list.
    ExtendedRequestList& controlCreatedRequests() { return created_; }
    // Run through the extended entry with the dying control as origin, after
    // its children are gone and before it leaves its parent.
    ExtendedRequestList& controlDestroyedRequests() { return destroyed_; }

    // Destroys the control and its subtree, depth first: while the control
    // has children its first child is destroyed (each leaves the child list);
    // then the control-destroyed requests run, the control leaves its
    // parent's child list, its behaviour's cleanup runs, its slot is emptied,
    // the release callbacks run and its handle becomes 0. A handle that is
    // already 0 is left alone. A failure leaves the steps already done.
    void destroyControl(const UIControlID& id);

private:
    UIRequestExecutor requests_;  // outlives the controls, whose lists refer to it
    ControlTable controls_;
    ExtendedRequestList created_;
    ExtendedRequestList destroyed_;
};

}  // namespace mekalo
