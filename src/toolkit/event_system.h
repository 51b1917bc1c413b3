#pragma once
// EventSystem: the event state of the running GUI and the way events reach
// controls. Created once at start-up, after the Toolkit and the WindowSystem,
// and passed down by reference to the control classes; it must outlive the
// event loop and every control that registered handlers with it (its
// callbacks go quiet once it is gone).
//
// What it owns (nothing of it is global):
//   keyboard focus        the one control that key events reach;
//   button/motion target  a control that has taken the pointer (a pressed
//                         button, a dragged thumb): pointer events are offered
//                         to it first, in its own coordinates, wherever the
//                         pointer is;
//   pointer marks         one per button event and one per motion event: the
//                         first control that takes the event sets it, so only
//                         one control acts on one event;
//   hover candidates      the controls the last motion's hover walk reached,
//                         with the per-control "visited" table of the walk;
//   pending destroys      controls queued for destruction at the end of the
//                         current event (EnqueueValue requests feed it);
//   frame highlight list  the focused control and the controls standing for
//                         it (its auxiliary closure, below): frames drawn
//                         around one of them are highlighted;
//   the clipboard text    shared by every text edit;
//   the handler lists     one ControlHandlers per control slot.
//
// How a control class adds behaviour. At creation, after the builder has
// given it its handle, the class adds entries to the control's lists:
//
//   events.addKeyDownHandler(id, [](const UIControlID& self, const KeyEvent& k) { ... });
//   events.addKeyUpHandler(id, [](const UIControlID& self, std::int32_t key) { ... });
//   events.addPointerHandler(id, [](const UIControlID& self, const PointerEvent& e) { ... });
//   events.addHoverHandler(id, [](const UIControlID& self, bool entered) { ... });
//   events.addTabulateHandler(id, [](const UIControlID& self, bool backward) { return moved; });
//   events.addFocusHandler(id, [](const UIControlID& self, bool gained) { ... });
//   events.setClipboardActions(id, {cut, paste, copy});
//
// Lists run in the order entries were added. The list of slot 0 (pass the
// handle that names no control) serves every control: its key handlers run
// before the control's own. The constructor puts two entries there: the
// clipboard keys (Control+X, +V, +C run the focused control's clipboard
// actions) and the tabulator key (Tab, Shift+Tab: the focus moves through the
// field tabulators of the focused control's window). Entries stay until the
// control is destroyed; the slot's lists are emptied then.
// The ready-made handling of scroll bars, tab indexes, field tabulators, text
// edits and lists is in scroll_handling.h, tab_handling.h,
// text_edit_handling.h and list_handling.h.
//
// Which control takes the keyboard focus. A control takes keys when it has
// key handlers of its own. Giving the focus to a control that does not (a
// frame, a composite's outer control, a named control of a tab order) gives
// it to the control standing for it: a descendant that takes keys and has the
// control in its auxiliary closure (its auxiliaryList, the auxiliary lists of
// the controls listed there, and so on). The framed classes put the frame
// into the inner control's auxiliaryList; a composite whose key-taking part
// lies deeper puts its outer control into that part's list the same way.
// A mouse press taken by a control gives the focus to the control that takes
// keys for it; a press on anything else leaves the focus where it is.
// On every focus change the controls of the old and the new frame highlight
// list are redrawn, then the focus handlers of the control that lost and of
// the one that gained the focus run, then the focus observers.
//
// Pointer events (the dispatch of one mouse event):
//   1. the mark is cleared;
//   2. the button (or motion) target, when there is one, is offered the event
//      in its own coordinates without a position test;
//   3. every top-level window gets it: a control first passes it to each of
//      its visible children whose rectangle holds the position (the last
//      child first), in that child's coordinates, and then offers it to
//      itself when the position lies in its own area {0, 0, w, h}.
// A control offered an event takes it when the mark is still clear: it sets
// the mark and runs its pointer handlers (none: it simply takes it). So the
// deepest, latest visible control under the pointer acts, and a captured
// target acts before anybody else. After every motion the hover walk finds
// the chain of controls under the pointer and sends hover messages, in
// ascending slot order: "left" to the controls only the previous walk reached,
// "entered" to those only this walk reached. Hover messages ignore the mark.
//
// Destroying a control clears the focus, the targets and the hover entries
// that name it, quietly (no handler runs for a control being destroyed), so
// no later event runs into ControlDestroyed.
//
// Failures: a handler's exception ends the delivery and reaches the event
// loop, which shows it in a dialog; the tabulator key drops what a tab step
// raises. Fetching a control that is gone raises what getControl raises.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sdl/binding.h"
#include "toolkit/control_id.h"
#include "toolkit/hit_testing.h"
#include "toolkit/per_control_table.h"
#include "toolkit/toolkit.h"
#include "toolkit/ui_event.h"
#include "toolkit/ui_request.h"
#include "toolkit/window_system.h"

namespace mekalo {

// One pointer event as a control's pointer handlers see it.
struct PointerEvent {
    enum class Kind { Motion, Press, Release };
    Kind kind = Kind::Motion;
    IPoint2D position;      // in the control's own coordinates
    IPoint2D relative;      // motion: the pointer's move since the last motion handled
    bool directed = false;  // offered as the button or motion target, without a position test
};

using KeyDownHandler = std::function<void(const UIControlID& self, const KeyEvent& key)>;
using KeyUpHandler = std::function<void(const UIControlID& self, std::int32_t key)>;
using PointerHandler = std::function<void(const UIControlID& self, const PointerEvent& event)>;
using HoverHandler = std::function<void(const UIControlID& self, bool entered)>;
// Runs when the tabulator key reaches a field tabulator; true when it moved the focus.
using TabulateHandler = std::function<bool(const UIControlID& self, bool backward)>;
using FocusHandler = std::function<void(const UIControlID& self, bool gained)>;
using FocusObserver = std::function<void(const UIControlID& before, const UIControlID& now)>;

// What Control+X, Control+V and Control+C do on a control; an empty action
// does nothing.
struct ClipboardActions {
    std::function<void()> cut;
    std::function<void()> paste;
    std::function<void()> copy;
};

// The handler lists of one control slot.
struct ControlHandlers {
    std::vector<KeyDownHandler> keyDown;
    std::vector<KeyUpHandler> keyUp;
    std::vector<PointerHandler> pointer;
    std::vector<HoverHandler> hover;
    std::vector<TabulateHandler> tabulate;
    std::vector<FocusHandler> focus;
    ClipboardActions clipboard;
};

// Set by the first control that takes one pointer event.
struct PointerMark {
    bool taken = false;
    UIControlID taker;
};

// The messages deliverMessage hands to each control of a list.
namespace message {
// Destroys the control; a failure is reported and the walk goes on.
struct DestroyReported {
    JobFailureReport report;
};
// The tabulator key: the control's tabulate handlers run.
struct Tabulate {
    bool backward = false;
};
// A request table sent along a control path: the table gathered for the
// control runs with the control as origin.
struct Channel {
    std::int32_t channel = 0;
    RequestTable table;
};
// A mouse event at a control, the position in the control's coordinates.
struct Mouse {
    PointerEvent::Kind kind = PointerEvent::Kind::Motion;
    IPoint2D position;
    IPoint2D relative;
    PointerMark* mark = nullptr;
};
// An integer sent along a control path: the observers gathered for the
// control run with phase 5 (variant 1) or 0 (variant 0) and the value.
struct StateNotification {
    std::int32_t value = 0;
    std::int32_t variant = 0;
    ObserverTable table;
};
// The pointer entered or left the control (the hover walk).
struct Hover {
    bool left = false;
};
// A key event at the focused control.
struct Key {
    bool down = true;
    KeyEvent key;
};
// Destroys the control; failures propagate.
struct Destroy {};
}  // namespace message

using ControlMessage = std::variant<message::DestroyReported, message::Tabulate, message::Channel, message::Mouse,
                                    message::StateNotification, message::Hover, message::Key, message::Destroy>;

class EventSystem {
public:
    // Installs the UI request handlers of the toolkit's own kinds
    // (request_handlers.h) and the slot-0 key handlers.
    EventSystem(Toolkit& toolkit, WindowSystem& windows, SDLFuncs::Binding& sdl);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    Toolkit& toolkit() { return toolkit_; }
    WindowSystem& windows() { return windows_; }
    SDLFuncs::Binding& sdl() { return sdl_; }

    // -- Handler lists (the handle that names no control: every control) -----

    void addKeyDownHandler(const UIControlID& control, KeyDownHandler handler);
    void addKeyUpHandler(const UIControlID& control, KeyUpHandler handler);
    void addPointerHandler(const UIControlID& control, PointerHandler handler);
    void addHoverHandler(const UIControlID& control, HoverHandler handler);
    void addTabulateHandler(const UIControlID& control, TabulateHandler handler);
    void addFocusHandler(const UIControlID& control, FocusHandler handler);
    void setClipboardActions(const UIControlID& control, ClipboardActions actions);
    // A copy of the control's lists (empty lists for a slot without any).
    ControlHandlers handlersOf(const UIControlID& control) const;

    // -- Messages ---------------------------------------------------------------

    // Hands the message to each control of the list, in order. Destroy
    // messages and hover messages skip a destroyed handle; the others fetch
    // the control and fail as getControl fails.
    void deliverMessage(const std::vector<UIControlID>& controls, const ControlMessage& m);
    // A channel message along the path from the origin's top-level window down
    // to the origin.
    void sendControlMessage(const UIControlID& origin, std::int32_t channel, const RequestTable& table);
    // A state notification along the same path.
    void sendStateNotification(const UIControlID& origin, std::int32_t value, std::int32_t variant,
                               const ObserverTable& table);

    // -- Keyboard focus -----------------------------------------------------------

    const UIControlID& keyboardFocus() const { return focus_; }
    bool hasFocus(const UIControlID& control) const { return !control.isNone() && focus_ == control; }
    // The control has key handlers of its own.
    bool takesFocus(const UIControlID& control) const;
    // The control that takes the focus for this one: itself when it takes
    // keys, else the first descendant (depth first, in child order) that takes
    // keys and stands for it; no control when there is none.
    UIControlID focusTargetOf(const UIControlID& control) const;
    // Moves the focus to exactly this control (no control: nobody has it).
    // Nothing happens when it has the focus already.
    void changeFocus(const UIControlID& control);
    // changeFocus(focusTargetOf(control)); false, and nothing changed, when no
    // control takes the focus for it.
    bool giveFocusTo(const UIControlID& control);
    // The names a tab order may know the focused control by: its own, then
    // those of its auxiliary closure; empty names are left out.
    std::vector<std::string> focusNames() const;
    const std::vector<UIControlID>& frameHighlightList() const { return *highlight_; }
    // The same list as a shared cell, for classes that keep it.
    const std::shared_ptr<std::vector<UIControlID>>& frameHighlights() const { return highlight_; }
    bool isHighlighted(const UIControlID& control) const;
    void addFocusObserver(FocusObserver observer);

    // -- Looking controls up --------------------------------------------------------

    // The first control named `name` in the tree below `root` (root included,
    // depth first, in child order); no control when there is none.
    UIControlID findByName(const UIControlID& root, std::string_view name) const;
    // The top-level window of the control.
    UIControlID topLevelOf(const UIControlID& control) const;
    // The control and every ancestor are visible.
    bool isShowing(const UIControlID& control) const;
    // The controls in the tree below `root` (root included), depth first.
    std::vector<UIControlID> subtree(const UIControlID& root) const;
    // The control's auxiliary closure, nearest first; itself not included.
    std::vector<UIControlID> auxiliaryClosure(const UIControlID& control) const;

    // -- Pointer targets ------------------------------------------------------------

    const UIControlID& buttonTarget() const { return buttonTarget_; }
    const UIControlID& motionTarget() const { return motionTarget_; }
    void setButtonTarget(const UIControlID& control) { buttonTarget_ = control; }
    void setMotionTarget(const UIControlID& control) { motionTarget_ = control; }
    // Both targets; what a press on a button or a thumb does so that the
    // motion and the release reach it wherever the pointer goes.
    void capturePointer(const UIControlID& control);
    // Clears each target that holds this control.
    void releasePointer(const UIControlID& control);

    // -- Dispatch (the event loop) ----------------------------------------------------

    void dispatchButton(const MouseButton& button, bool press);
    void dispatchMotion(const MouseMotion& motion);
    void dispatchKey(const KeyEvent& key, bool down);
    // The controls the last hover walk reached, in ascending slot order.
    const std::vector<UIControlID>& hoverCandidates() const { return hoverCandidates_; }

    // The deferred-destroy list (EnqueueValue requests prepend to it).
    const std::shared_ptr<std::vector<UIControlID>>& pendingDestroys() const { return pendingDestroys_; }
    // Destroys the queued controls, newest first, reporting each failure and
    // going on; what is queued meanwhile waits for the next call.
    void destroyPending(const JobFailureReport& report);

    // -- Shared with the handlers -------------------------------------------------------

    std::string& clipboard() { return clipboard_; }
    // The modifier keys held now (not those of the event being handled).
    std::uint32_t modifierState();
    // Redraws the control; a destroyed handle is ignored.
    void redraw(const UIControlID& control);

private:
    const UIControl* lookUp(const UIControlID& id) const;
    void deliverTo(const UIControlID& id, const ControlMessage& m);
    void deliverMouse(const UIControlID& id, const message::Mouse& m);
    void pointerAction(const UIControlID& id, PointerEvent event, bool positionTest, PointerMark& mark);
    void directedPointer(const UIControlID& target, PointerEvent event, PointerMark& mark);
    void hoverWalk(const IPoint2D& position);
    std::vector<UIControlID> highlightFor(const UIControlID& focus) const;
    void forgetControl(std::int32_t slot);
    void tabulate(const UIControlID& from, bool backward);
    void clipboardKey(const UIControlID& self, const KeyEvent& key);
    template <class Handler>
    void addTo(const UIControlID& control, std::vector<Handler> ControlHandlers::*list, Handler handler);

    Toolkit& toolkit_;
    WindowSystem& windows_;
    SDLFuncs::Binding& sdl_;
    PerControlTable<ControlHandlers> handlers_;
    PerControlTable<std::uint8_t> hoverVisited_;
    UIControlID focus_;
    std::shared_ptr<std::vector<UIControlID>> highlight_ = std::make_shared<std::vector<UIControlID>>();
    std::vector<FocusObserver> focusObservers_;
    UIControlID buttonTarget_;
    UIControlID motionTarget_;
    PointerMark buttonMark_;
    PointerMark motionMark_;
    std::vector<UIControlID> hoverCandidates_;
    std::shared_ptr<std::vector<UIControlID>> pendingDestroys_ = std::make_shared<std::vector<UIControlID>>();
    std::string clipboard_;
    // Cleared by the destructor: the control table's callbacks outlive us.
    std::shared_ptr<EventSystem*> alive_;
};

}  // namespace mekalo
