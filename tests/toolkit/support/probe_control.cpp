/*
 * Builds probe controls for tests and routes what happens to them into a shared ProbeLog.
 * buildProbe adds the probe's cells to a ControlBuilder, hooks an after-observer on each
 * single-value cell that turns a change into a "set" entry, and installs the ProbeBehaviour last.
 * makeProbe and makeProbeWindow wrap it and finish the builder. listenToEvents registers event
 * handlers that turn events into entries. Every entry passes through ProbeBehaviour::note, which
 * logs "<label>: <event>" and then raises for any prefix given to failOn.
 */
#include "toolkit/support/probe_control.h"

#include <string>
#include <type_traits>
#include <utility>

#include "errors/exceptions.h"
#include "toolkit/attribute_text.h"

namespace mekalo::test {

namespace {

// Logs every change of the cell as "set <name> <text form>".
template <class Cell, class Case>
void logChanges(const std::shared_ptr<ProbeBehaviour>& probe, const std::shared_ptr<Cell>& cell,
                const std::string& name) {
    // Weak captures let the observer go quiet once the behaviour or the cell is gone, instead of
    // keeping either alive.
    std::weak_ptr<ProbeBehaviour> weak = probe;
    std::weak_ptr<Cell> weakCell = cell;
    cell->addAfterObserver([weak, weakCell, name](const auto&, const UIControlID&) {
        auto p = weak.lock();
        auto c = weakCell.lock();
        if (!p || !c) return;
        // A handle logs its slot index, e.g. "set peer #3"; other cells are wrapped in Case and
        // turned into text.
        if constexpr (std::is_same_v<Cell, ControlIDCell>) {
            p->note("set " + name + " #" + std::to_string(c->get().index()));
        } else {
            p->note("set " + name + " " + attributeValueToText(Case{c}));
        }
    });
}

}  // namespace

std::vector<std::string> ProbeLog::matching(std::string_view prefix) const {
    std::vector<std::string> out;
    // substr clips to the entry's length, so entries shorter than the prefix never match; an empty
    // prefix matches every entry.
    for (const std::string& e : entries)
        if (std::string_view(e).substr(0, prefix.size()) == prefix) out.push_back(e);
    return out;
}

void ProbeBehaviour::note(const std::string& event) {
    // The entry is logged before any raise, so a failing event still shows in the log.
    log_->entries.push_back(label_ + ": " + event);
    // Prefixes are matched against the event without the label, so failOn("set text") fires on
    // every text change.
    for (const std::string& prefix : failOn_)
        if (event.compare(0, prefix.size(), prefix) == 0) throw EGeneric::of("Probe", label_ + ": " + event);
}

void ProbeBehaviour::draw(const Painter& painter, UIControl& self) {
    ++draws_;
    // The clip is recorded before note, so it is kept even when draw is told to fail.
    lastClip_ = painter.clip();
    note("draw");
    if (fill_) {
        const IRect2D r = self.boundingbox->get();
        // Local coordinates: the fill starts at the control's origin and uses only its width and
        // height.
        painter.fillRectRGB({0, 0, r.w, r.h}, *fill_);
    }
}

void ProbeBehaviour::cleanup(UIControl& self) {
    note("cleanup");
    // Skipped when note raises, because the raise leaves cleanup first.
    if (onCleanup_) onCleanup_(self);
}

Probe makeProbe(Toolkit& toolkit, std::shared_ptr<ProbeLog> log, std::string label, const ControlArgs& args) {
    ControlBuilder b(toolkit, args);
    Probe p = buildProbe(b, std::move(log), std::move(label));
    // buildProbe stored b.id(); the id from finish replaces it.
    p.id = b.finish();
    return p;
}

Probe makeProbeWindow(Toolkit& toolkit, WindowSystem& windows, std::shared_ptr<ProbeLog> log, std::string label,
                      const IRect2D& rect, bool visible) {
    ControlBuilder b(toolkit, {visible, {}, rect});
    Probe p = buildProbe(b, std::move(log), std::move(label));
    // The caption must exist before registering, since the window system is handed this cell.
    p.caption = b.addString("caption", "Untitled");
    windows.registerTopLevelWindow(b, p.caption);
    const UIControlID id = b.id();
    // The id is captured by value, but the window system by reference, so it must outlive the
    // probe's cleanup.
    p.behaviour->onCleanup([&windows, id](UIControl&) { windows.unregisterTopLevelWindow(id); });
    p.id = b.finish();
    return p;
}

Probe buildProbe(ControlBuilder& b, std::shared_ptr<ProbeLog> log, std::string label) {
    Probe p;
    p.id = b.id();
    p.behaviour = std::make_shared<ProbeBehaviour>(std::move(label), std::move(log));
    p.text = b.addString("text", "");
    p.items = b.addStrings("items");
    p.count = b.addInt("count", 0, true);
    p.checked = b.addBool("checked", false, true);
    p.flags = b.addBools("flags", true);
    p.peer = b.addControlID("peer", UIControlID(), true);
    p.onclick = b.addNotify("onclick", true);
    p.hover = b.addBool("hover", false, false);
    UIControl& c = b.control();
    logChanges<StringCell, NString>(p.behaviour, p.text, "text");
    logChanges<IntCell, NInt>(p.behaviour, p.count, "count");
    logChanges<BoolCell, NBool>(p.behaviour, p.checked, "checked");
    logChanges<ControlIDCell, NUIControlID>(p.behaviour, p.peer, "peer");
    logChanges<BoolCell, NBool>(p.behaviour, p.hover, "hover");
    logChanges<RectCell, NIRect2D>(p.behaviour, c.boundingbox, "boundingbox");
    logChanges<BoolCell, NBool>(p.behaviour, c.visible, "visible");
    logChanges<BoolCell, NBool>(p.behaviour, c.transparent, "transparent");
    logChanges<StringCell, NString>(p.behaviour, c.name, "name");
    logChanges<StringCell, NString>(p.behaviour, c.className, "class");
    // Set after every observer is hooked, so the behaviour comes with logging already in place.
    b.setBehaviour(p.behaviour);
    return p;
}

void listenToEvents(EventSystem& events, const Probe& probe, bool takesKeys) {
    // The probe's lists live in the event system; a weak reference keeps the
    // behaviour from living on through them.
    std::weak_ptr<ProbeBehaviour> weak = probe.behaviour;
    auto note = [weak](const std::string& event) {
        if (auto p = weak.lock()) p->note(event);
    };
    auto at = [](const IPoint2D& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; };
    // Without takesKeys no key handler is added, so the probe gets no key events.
    if (takesKeys) {
        events.addKeyDownHandler(probe.id, [note](const UIControlID&, const KeyEvent& k) {
            note("key down " + std::to_string(k.key) + " mod " + std::to_string(k.modifiers) + " char " +
                 std::to_string(k.unicode));
        });
        events.addKeyUpHandler(probe.id,
                               [note](const UIControlID&, std::int32_t key) { note("key up " + std::to_string(key)); });
    }
    events.addPointerHandler(probe.id, [note, at](const UIControlID&, const PointerEvent& e) {
        const char* kind = e.kind == PointerEvent::Kind::Press     ? "press "
                           : e.kind == PointerEvent::Kind::Release ? "release "
                                                                   : "motion ";
        // " by" is added only for motion with a nonzero offset: (3, 4) with (0, 0) logs "motion
        // (3, 4)", with (1, 0) "motion (3, 4) by (1, 0)".
        const bool moved = e.kind == PointerEvent::Kind::Motion && !(e.relative == IPoint2D{});
        note(kind + at(e.position) + (moved ? " by " + at(e.relative) : "") + (e.directed ? " directed" : ""));
    });
    events.addHoverHandler(probe.id, [note](const UIControlID&, bool entered) { note(entered ? "entered" : "left"); });
    events.addFocusHandler(probe.id,
                           [note](const UIControlID&, bool gained) { note(gained ? "focus gained" : "focus lost"); });
}

}  // namespace mekalo::test
