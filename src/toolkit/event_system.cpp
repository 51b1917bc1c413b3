/*
 * Routes pointer, key, hover, focus and request-list messages to controls named by handle.
 * Per-control handler lists and hover flags live in tables that follow the control table's length
 * through its callbacks, and a release callback clears focus, highlight, pointer targets and hover
 * candidates that name the freed slot. Every message goes through deliverTo, a visit over the
 * message kinds; pointer messages walk each tree front-most child first, and the first control to
 * take the event's mark stops the later ones. Focus, tabulation and clipboard keys build on the
 * key handlers, and queued destroys run in one batch in destroyPending.
 */
#include "toolkit/event_system.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "errors/exceptions.h"
#include "errors/overloaded.h"
#include "toolkit/request_handlers.h"

namespace mekalo {

namespace {

// unique drops equal handles, which sorting has made adjacent.
void sortBySlot(std::vector<UIControlID>& ids) {
    std::sort(ids.begin(), ids.end(), [](const UIControlID& a, const UIControlID& b) { return a.index() < b.index(); });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

EventSystem::EventSystem(Toolkit& toolkit, WindowSystem& windows, SDLFuncs::Binding& sdl)
    : toolkit_(toolkit),
      windows_(windows),
      sdl_(sdl),
      handlers_(toolkit.controls().callbacks(), ControlHandlers{}),
      hoverVisited_(toolkit.controls().callbacks(), 0),
      alive_(std::make_shared<EventSystem*>(this)) {
    // The table's callback list may outlive this object; through the weak pointer and the null the
    // destructor writes, the callback then does nothing.
    std::weak_ptr<EventSystem*> weak = alive_;
    toolkit.controls().callbacks().addCallback([weak](const ControlTableMessage& m) {
        const auto self = weak.lock();
        if (self && *self && m.kind == ControlTableMessage::Kind::Release) (*self)->forgetControl(m.n);
    });
    installUIRequestHandlers(
        toolkit, {[this](const UIControlID& origin, std::int32_t channel, const RequestTable& table) {
                      sendControlMessage(origin, channel, table);
                  },
                  [this](const std::vector<UIControlID>& controls, std::int32_t channel, const RequestTable& table) {
                      deliverMessage(controls, message::Channel{channel, table});
                  }});
    // Served to every control: the clipboard keys, then the tabulator key.
    addKeyDownHandler({}, [this](const UIControlID& self, const KeyEvent& key) { clipboardKey(self, key); });
    // Registered, like the clipboard handler, on the empty handle, whose handlers the key branch
    // of deliverTo runs for every control before the control's own.
    addKeyDownHandler({}, [this](const UIControlID& self, const KeyEvent& key) {
        if (key.key != keys::kTab) return;
        // A tab step that fails changes nothing more; the key is still handled.
        try {
            // Shift makes the step go backward.
            tabulate(self, hasModifier(key.modifiers, keys::kShiftMask));
        } catch (...) {
            (void)currentException();
        }
    });
}

EventSystem::~EventSystem() {
    *alive_ = nullptr;
    // Undoes the request handlers installed by the constructor.
    removeUIRequestHandlers(toolkit_.requests());
}

// -- Handler lists ---------------------------------------------------------------

template <class Handler>
void EventSystem::addTo(const UIControlID& control, std::vector<Handler> ControlHandlers::*list, Handler handler) {
    (handlers_.at(control.index()).*list).push_back(std::move(handler));
}

void EventSystem::addKeyDownHandler(const UIControlID& c, KeyDownHandler h) {
    addTo(c, &ControlHandlers::keyDown, std::move(h));
}
void EventSystem::addKeyUpHandler(const UIControlID& c, KeyUpHandler h) {
    addTo(c, &ControlHandlers::keyUp, std::move(h));
}
void EventSystem::addPointerHandler(const UIControlID& c, PointerHandler h) {
    addTo(c, &ControlHandlers::pointer, std::move(h));
}
void EventSystem::addHoverHandler(const UIControlID& c, HoverHandler h) {
    addTo(c, &ControlHandlers::hover, std::move(h));
}
void EventSystem::addTabulateHandler(const UIControlID& c, TabulateHandler h) {
    addTo(c, &ControlHandlers::tabulate, std::move(h));
}
void EventSystem::addFocusHandler(const UIControlID& c, FocusHandler h) {
    addTo(c, &ControlHandlers::focus, std::move(h));
}

void EventSystem::setClipboardActions(const UIControlID& control, ClipboardActions actions) {
    // Replaces any actions set earlier for the control.
    handlers_.at(control.index()).clipboard = std::move(actions);
}

ControlHandlers EventSystem::handlersOf(const UIControlID& control) const {
    const std::int32_t i = control.index();
    // A negative or too-large index gives empty handlers instead of raising; the result is a copy,
    // so handlers may add handlers while a list is being run.
    if (i < 0 || i >= handlers_.length()) return {};
    return handlers_.at(i);
}

// -- Messages ----------------------------------------------------------------------

const UIControl* EventSystem::lookUp(const UIControlID& id) const {
    // None or an index past the table gives null without a lookup; any getControl failure
    // (destroyed, empty slot) is caught and also gives null.
    if (id.isNone() || id.index() >= toolkit_.controls().length()) return nullptr;
    try {
        return &toolkit_.getControl(id);
    } catch (...) {
        (void)currentException();
        return nullptr;
    }
}

void EventSystem::deliverMessage(const std::vector<UIControlID>& controls, const ControlMessage& m) {
    for (const UIControlID& id : controls) deliverTo(id, m);
}

// The destroy and mouse kinds skip a none handle; the tabulate, channel, state and key kinds call
// getControl first, so a bad handle raises before any handler runs.
void EventSystem::deliverTo(const UIControlID& id, const ControlMessage& m) {
    std::visit(Overloaded{
                   [&](const message::DestroyReported& d) {
                       if (id.isNone()) return;
                       try {
                           toolkit_.destroyControl(id);
                       } catch (...) {
                           const ExnRef e = currentException();
                           // One control's failure is reported and the rest of the batch is still
                           // destroyed.
                           d.report(*e);
                       }
                   },
                   [&](const message::Destroy&) {
                       if (!id.isNone()) toolkit_.destroyControl(id);
                   },
                   [&](const message::Hover& h) {
                       if (id.isNone()) return;
                       // Hover{true} means left, so the handler gets entered as !left.
                       for (const HoverHandler& handler : handlersOf(id).hover) handler(id, !h.left);
                   },
                   [&](const message::Tabulate& t) {
                       // Called only to raise for a bad handle.
                       toolkit_.getControl(id);
                       for (const TabulateHandler& handler : handlersOf(id).tabulate) handler(id, t.backward);
                   },
                   [&](const message::Channel& c) {
                       toolkit_.getControl(id);
                       toolkit_.requests().executeExtended(gatherRequests(c.table, id), id);
                   },
                   [&](const message::StateNotification& s) {
                       toolkit_.getControl(id);
                       runMessageWalk(gatherObservers(s.table, id), id, s.variant == 1 ? 5 : 0, s.value);
                   },
                   [&](const message::Key& k) {
                       toolkit_.getControl(id);
                       // Handlers on the empty handle run first for every control, then the
                       // control's own.
                       const ControlHandlers every = handlersOf({});
                       const ControlHandlers own = handlersOf(id);
                       if (k.down) {
                           for (const KeyDownHandler& handler : every.keyDown) handler(id, k.key);
                           for (const KeyDownHandler& handler : own.keyDown) handler(id, k.key);
                       } else {
                           // Key-up handlers get only the key code.
                           for (const KeyUpHandler& handler : every.keyUp) handler(id, k.key.key);
                           for (const KeyUpHandler& handler : own.keyUp) handler(id, k.key.key);
                       }
                   },
                   [&](const message::Mouse& mouse) {
                       if (!id.isNone()) deliverMouse(id, mouse);
                   },
               },
               m);
}

void EventSystem::sendControlMessage(const UIControlID& origin, std::int32_t channel, const RequestTable& table) {
    // The path starts at the top-level window, so its requests run before the origin's own.
    deliverMessage(toolkit_.controls().pathToRoot(origin), message::Channel{channel, table});
}

void EventSystem::sendStateNotification(const UIControlID& origin, std::int32_t value, std::int32_t variant,
                                        const ObserverTable& table) {
    deliverMessage(toolkit_.controls().pathToRoot(origin), message::StateNotification{value, variant, table});
}

// -- Pointer ---------------------------------------------------------------------------

void EventSystem::deliverMouse(const UIControlID& id, const message::Mouse& m) {
    // A copy, since handling a child may change the list.
    const std::vector<UIControlID> children = toolkit_.getControl(id).children->elements();
    // Reverse order: the last child lies in front and gets the pointer first.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        // A child destroyed by an earlier sibling's handling is passed over.
        const UIControl* c = lookUp(*child);
        // The child's box is in its parent's coordinates, the same as m.position.
        if (!c || !c->visible->get() || !pointInRect(m.position, c->boundingbox->get())) continue;
        message::Mouse inner = m;
        inner.position = toControlCoords(toolkit_.controls(), m.position, *child);
        deliverMouse(*child, inner);
    }
    // A child's handler may have destroyed this control.
    if (!lookUp(id)) return;
    // Offered after all children, so a child that takes the mark keeps it from its ancestors.
    pointerAction(id, {m.kind, m.position, m.relative, false}, true, *m.mark);
}

void EventSystem::pointerAction(const UIControlID& id, PointerEvent event, bool positionTest, PointerMark& mark) {
    if (positionTest) {
        const IRect2D r = toolkit_.getControl(id).boundingbox->get();
        // The position is in the control's own coordinates, hence the box at (0, 0).
        if (!pointInRect(event.position, {0, 0, r.w, r.h})) return;
    }
    // The first taker of one dispatch wins; every later candidate returns here.
    if (mark.taken) return;
    mark.taken = true;
    mark.taker = id;
    // A press moves the focus before the pointer handlers run.
    if (event.kind == PointerEvent::Kind::Press) giveFocusTo(id);
    // directed is true only for the captured target, which skips the position test.
    event.directed = !positionTest;
    for (const PointerHandler& handler : handlersOf(id).pointer) handler(id, event);
}

void EventSystem::directedPointer(const UIControlID& target, PointerEvent event, PointerMark& mark) {
    // Applies toControlCoords for the target and each ancestor below the top-level window, taking
    // the position down to the target's coordinates.
    for (UIControlID c = target;;) {
        const UIControl& control = toolkit_.getControl(c);
        if (control.parent.isNone()) break;
        event.position = toControlCoords(toolkit_.controls(), event.position, c);
        c = control.parent;
    }
    pointerAction(target, event, false, mark);
}

void EventSystem::capturePointer(const UIControlID& control) {
    buttonTarget_ = control;
    motionTarget_ = control;
}

void EventSystem::releasePointer(const UIControlID& control) {
    // Copied because the argument may be one of the targets, which the first clearing would change
    // before the second comparison.
    const UIControlID released = control;  // may be one of the targets themselves
    if (released.isNone()) return;
    if (buttonTarget_ == released) buttonTarget_ = {};
    if (motionTarget_ == released) motionTarget_ = {};
}

void EventSystem::dispatchButton(const MouseButton& button, bool press) {
    // A fresh mark per button event, shared by the captured target and the window walk: when the
    // target takes it, no control in the walk does.
    buttonMark_ = {};
    const PointerEvent::Kind kind = press ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
    const IPoint2D p{button.x, button.y};
    if (const UIControlID target = buttonTarget_; !target.isNone())
        directedPointer(target, {kind, p, {}, true}, buttonMark_);
    deliverMessage(windows_.topLevelWindows(), message::Mouse{kind, p, {}, &buttonMark_});
}

void EventSystem::dispatchMotion(const MouseMotion& motion) {
    motionMark_ = {};
    const IPoint2D p{motion.x, motion.y};
    const IPoint2D relative{motion.dx, motion.dy};
    const PointerEvent::Kind kind = PointerEvent::Kind::Motion;
    if (const UIControlID target = motionTarget_; !target.isNone())
        directedPointer(target, {kind, p, relative, true}, motionMark_);
    deliverMessage(windows_.topLevelWindows(), message::Mouse{kind, p, relative, &motionMark_});
    // The hover walk comes after all motion handlers.
    hoverWalk(p);
}

void EventSystem::dispatchKey(const KeyEvent& key, bool down) {
    const UIControlID focused = focus_;
    // Without a focus the key is dropped.
    if (!focused.isNone()) deliverMessage({focused}, message::Key{down, key});
}

// The hover walk: every top-level window, and below them one chain of
// controls: the last visible child under the pointer, then the last visible
// child under it inside that one, and so on, in the first window (in list
// order) where there is one. The windows share one "entered" flag, so no
// chain is followed in a later window.
void EventSystem::hoverWalk(const IPoint2D& position) {
    // position is in the control's own coordinates; entered is shared by the items whose children
    // are tested against the same flag.
    struct Item {
        UIControlID control;
        IPoint2D position;
        std::shared_ptr<bool> entered;
    };
    // The visited flags keep a handle from being queued twice, e.g. one listed twice as a child.
    for (std::int32_t i = 0; i < hoverVisited_.length(); ++i) hoverVisited_.at(i) = 0;
    const auto windowsEntered = std::make_shared<bool>(false);
    std::deque<Item> work;
    for (const UIControlID& w : windows_.topLevelWindows()) {
        // A window listed twice is taken once.
        if (w.isNone() || hoverVisited_.at(w.index()) != 0) continue;
        hoverVisited_.at(w.index()) = 1;
        work.push_back({w, position, windowsEntered});
    }
    std::vector<UIControlID> reached;
    while (!work.empty()) {
        const Item item = work.front();
        work.pop_front();
        reached.push_back(item.control);
        const UIControl* c = lookUp(item.control);
        if (!c) continue;
        const std::vector<UIControlID> children = c->children->elements();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (child->isNone() || hoverVisited_.at(child->index()) != 0) continue;
            // Marked visited even when not entered, so the handle is not tested again elsewhere in
            // the walk.
            hoverVisited_.at(child->index()) = 1;
            // Once one sibling has been entered, the rest are skipped; reverse order makes the
            // front-most hit win.
            if (*item.entered) continue;
            const UIControl* k = lookUp(*child);
            if (!k || !k->visible->get() || !pointInRect(item.position, k->boundingbox->get())) continue;
            *item.entered = true;
            // A fresh flag, so at most one of the child's children is entered.
            work.push_back(
                {*child, toControlCoords(toolkit_.controls(), item.position, *child), std::make_shared<bool>(false)});
        }
    }
    sortBySlot(reached);
    // The new list is stored before any hover message goes out.
    const std::vector<UIControlID> previous = std::exchange(hoverCandidates_, reached);
    // Both lists ascend by slot: a merge sends "left" to what only the
    // previous walk reached and "entered" to what only this one reached.
    auto before = previous.begin();
    auto now = reached.begin();
    while (before != previous.end() || now != reached.end()) {
        // E.g. previous {3, 5}, reached {5, 8}: 3 gets left, 5 nothing, 8 entered.
        if (now == reached.end() || (before != previous.end() && before->index() < now->index())) {
            deliverTo(*before++, message::Hover{true});
        } else if (before == previous.end() || now->index() < before->index()) {
            deliverTo(*now++, message::Hover{false});
        } else {
            ++before;
            ++now;
        }
    }
}

// -- Focus -------------------------------------------------------------------------------

bool EventSystem::takesFocus(const UIControlID& control) const {
    // None never takes focus; otherwise only the control's own key handlers count, not the
    // every-control ones.
    if (control.isNone()) return false;
    const ControlHandlers h = handlersOf(control);
    return !h.keyDown.empty() || !h.keyUp.empty();
}

// Preorder, depth first: children go on reversed so the first child comes off first; a handle
// lookUp cannot find is skipped with its subtree.
std::vector<UIControlID> EventSystem::subtree(const UIControlID& root) const {
    std::vector<UIControlID> out;
    std::vector<UIControlID> stack{root};
    while (!stack.empty()) {
        const UIControlID id = stack.back();
        stack.pop_back();
        const UIControl* c = lookUp(id);
        if (!c) continue;
        out.push_back(id);
        const std::vector<UIControlID> children = c->children->elements();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}

std::vector<UIControlID> EventSystem::auxiliaryClosure(const UIControlID& control) const {
    std::vector<UIControlID> out;
    // The control starts out seen, so it never appears in its own closure; the seen set also stops
    // cycles.
    std::set<std::int32_t> seen{control.index()};
    std::deque<UIControlID> work{control};
    while (!work.empty()) {
        const UIControl* c = lookUp(work.front());
        work.pop_front();
        if (!c) continue;
        for (const UIControlID& a : c->auxiliaryList->elements()) {
            if (a.isNone() || !seen.insert(a.index()).second) continue;
            out.push_back(a);
            work.push_back(a);
        }
    }
    return out;
}

// The control itself when it has key handlers; otherwise the first descendant in preorder with key
// handlers whose auxiliary closure lists the control; otherwise none.
UIControlID EventSystem::focusTargetOf(const UIControlID& control) const {
    if (!lookUp(control)) return {};
    if (takesFocus(control)) return control;
    for (const UIControlID& d : subtree(control)) {
        if (d == control || !takesFocus(d)) continue;
        const std::vector<UIControlID> closure = auxiliaryClosure(d);
        if (std::find(closure.begin(), closure.end(), control) != closure.end()) return d;
    }
    return {};
}

std::vector<UIControlID> EventSystem::highlightFor(const UIControlID& focus) const {
    if (focus.isNone()) return {};
    // The focus comes first, then its auxiliary closure.
    std::vector<UIControlID> list{focus};
    const std::vector<UIControlID> closure = auxiliaryClosure(focus);
    list.insert(list.end(), closure.begin(), closure.end());
    return list;
}

void EventSystem::redraw(const UIControlID& control) {
    if (lookUp(control)) windows_.invalidateControl(control);
}

void EventSystem::changeFocus(const UIControlID& to) {
    // Copied because the argument may be focus_ itself, which is overwritten below.
    const UIControlID control = to;  // may be the focus itself
    if (focus_ == control) return;
    // Raises for a bad handle before any state changes.
    if (!control.isNone()) toolkit_.getControl(control);
    const UIControlID before = focus_;
    const std::vector<UIControlID> oldHighlight = std::exchange(*highlight_, highlightFor(control));
    focus_ = control;
    for (const UIControlID& id : oldHighlight) redraw(id);
    // Iterates a copy of the new highlight.
    for (const UIControlID& id : std::vector<UIControlID>(*highlight_)) redraw(id);
    // The losing and gaining handlers run only for controls that still exist; the observers are
    // copied so one may add another.
    if (lookUp(before))
        for (const FocusHandler& h : handlersOf(before).focus) h(before, false);
    if (lookUp(control))
        for (const FocusHandler& h : handlersOf(control).focus) h(control, true);
    const std::vector<FocusObserver> observers = focusObservers_;
    for (const FocusObserver& o : observers) o(before, control);
}

bool EventSystem::giveFocusTo(const UIControlID& control) {
    const UIControlID target = focusTargetOf(control);
    // Without a target the focus stays where it was.
    if (target.isNone()) return false;
    changeFocus(target);
    return true;
}

std::vector<std::string> EventSystem::focusNames() const {
    std::vector<std::string> names;
    for (const UIControlID& id : highlightFor(focus_)) {
        const UIControl* c = lookUp(id);
        // Unnamed controls are left out.
        if (c && !c->name->get().empty()) names.push_back(c->name->get());
    }
    return names;
}

bool EventSystem::isHighlighted(const UIControlID& control) const {
    return !control.isNone() && std::find(highlight_->begin(), highlight_->end(), control) != highlight_->end();
}

void EventSystem::addFocusObserver(FocusObserver observer) { focusObservers_.push_back(std::move(observer)); }

// -- Looking controls up ------------------------------------------------------------------

UIControlID EventSystem::findByName(const UIControlID& root, std::string_view name) const {
    // First match in preorder from the root.
    for (const UIControlID& id : subtree(root))
        if (toolkit_.getControl(id).name->get() == name) return id;
    return {};
}

UIControlID EventSystem::topLevelOf(const UIControlID& control) const {
    UIControlID c = control;
    for (;;) {
        // Raises for a bad handle anywhere on the way up.
        const UIControlID parent = toolkit_.getControl(c).parent;
        if (parent.isNone()) return c;
        c = parent;
    }
}

bool EventSystem::isShowing(const UIControlID& control) const {
    // Every control up to the window must exist and be visible; none gives false.
    for (UIControlID c = control; !c.isNone();) {
        const UIControl* record = lookUp(c);
        if (!record || !record->visible->get()) return false;
        c = record->parent;
    }
    return !control.isNone();
}

// -- Keys served to every control ------------------------------------------------------------

void EventSystem::tabulate(const UIControlID& from, bool backward) {
    // Preorder over the whole top-level window; the first control whose handlers report a move
    // ends the walk.
    for (const UIControlID& t : subtree(topLevelOf(from))) {
        bool moved = false;
        // The handler is called before the ||, so every handler of the control runs even after one
        // has moved.
        for (const TabulateHandler& handler : handlersOf(t).tabulate) moved = handler(t, backward) || moved;
        if (moved) return;
    }
}

void EventSystem::clipboardKey(const UIControlID& self, const KeyEvent& key) {
    // Only with the control modifier: X cuts, V pastes, C copies; an action never set does
    // nothing.
    if (!hasModifier(key.modifiers, keys::kControlMask)) return;
    const ClipboardActions actions = handlersOf(self).clipboard;
    const std::function<void()>* action = key.key == keys::kX   ? &actions.cut
                                          : key.key == keys::kV ? &actions.paste
                                          : key.key == keys::kC ? &actions.copy
                                                                : nullptr;
    if (action && *action) (*action)();
}

// -- Destruction -------------------------------------------------------------------------------

void EventSystem::forgetControl(std::int32_t slot) {
    // Matched by slot index; releaseSlot runs this callback before it clears the handle cell.
    auto names = [slot](const UIControlID& id) { return id.index() == slot; };
    if (names(focus_)) {
        focus_ = {};
        // Losing the focus clears the whole highlight, not only this slot.
        highlight_->clear();
    }
    std::erase_if(*highlight_, names);
    if (names(buttonTarget_)) buttonTarget_ = {};
    if (names(motionTarget_)) motionTarget_ = {};
    std::erase_if(hoverCandidates_, names);
}

void EventSystem::destroyPending(const JobFailureReport& report) {
    std::vector<UIControlID> batch;
    // Swapped out first, so controls queued while this batch is destroyed wait for the next call.
    batch.swap(*pendingDestroys_);
    deliverMessage(batch, message::DestroyReported{report});
}

std::uint32_t EventSystem::modifierState() { return static_cast<std::uint32_t>(sdl_.mltSDL_GetModState()); }

}  // namespace mekalo
