#pragma once
// The probe control: a control class for tests only. It has an attribute of
// every type, logs what happens to it into a shared ProbeLog, and can be told
// to fail.
//
// Usage:
//   auto log = std::make_shared<ProbeLog>();
//   Probe window = makeProbe(toolkit, log, "w");
//   Probe child = makeProbe(toolkit, log, "a", {true, window.id, {5, 5, 20, 10}});
//   child.text->set("hi");          // logs "a: set text \"hi\""
//   child.behaviour->failOn("draw"); // its next draw logs "a: draw", then raises
//
// Drawing: the probe logs "draw", remembers the painter's clip and, when told
// a colour with fillWith, fills its whole rectangle {0, 0, w, h} with it.
//
// Log entries are "<label>: <event>". Events: "draw", "cleanup", and
// "set <attribute> <text form>" after every change of a single-value cell
// (its own and the standard ones; "set peer #<slot index>" for the handle). Told to fail on an event prefix, the probe
// logs the event and then raises EGeneric {kind "Probe", "<label>: <event>"}.
//
// Events (after listenToEvents): "key down <key> mod <modifiers> char
// <code>", "key up <key>", "press (x, y)", "release (x, y)", "motion (x, y)"
// (with " by (dx, dy)" when it moved by something; each with " directed"
// when it came as the pointer target), "entered",
// "left", "focus gained", "focus lost".
//
// Attributes, after which the five standard ones follow:
//   "text" NString ""          "items" NStrings []        "count" NInt 0 (state)
//   "checked" NBool false (state)   "flags" NBools [] (state)
//   "peer" NUIControlID none (state)  "onclick" ControlNotify (state)
//   "hover" NBool false (not a state attribute)

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/colour.h"
#include "toolkit/control_builder.h"
#include "toolkit/event_system.h"
#include "toolkit/irect2d.h"
#include "toolkit/painter.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_system.h"

namespace mekalo::test {

struct ProbeLog {
    std::vector<std::string> entries;

    // The entries that start with the prefix, in order.
    std::vector<std::string> matching(std::string_view prefix) const;
};

class ProbeBehaviour : public ControlBehaviour {
public:
    ProbeBehaviour(std::string label, std::shared_ptr<ProbeLog> log) : label_(std::move(label)), log_(std::move(log)) {}

    void draw(const Painter& painter, UIControl& self) override;
    void cleanup(UIControl& self) override;

    // Every later event that starts with the prefix raises after it is logged.
    void failOn(std::string prefix) { failOn_.push_back(std::move(prefix)); }
    void stopFailing() { failOn_.clear(); }
    // Runs at cleanup, after the log entry.
    void onCleanup(std::function<void(UIControl&)> step) { onCleanup_ = std::move(step); }

    // Logs "<label>: <event>" and raises when told to.
    void note(const std::string& event);

    // Every later draw fills the control's rectangle with the colour.
    void fillWith(Colour colour) { fill_ = colour; }

    const std::string& label() const { return label_; }
    int draws() const { return draws_; }
    // The painter's clip at the last draw.
    const IRect2D& lastClip() const { return lastClip_; }

private:
    std::string label_;
    std::shared_ptr<ProbeLog> log_;
    std::vector<std::string> failOn_;
    int draws_ = 0;
    std::optional<Colour> fill_;
    std::function<void(UIControl&)> onCleanup_;
    IRect2D lastClip_;
};

struct Probe {
    UIControlID id;
    std::shared_ptr<ProbeBehaviour> behaviour;
    std::shared_ptr<StringCell> text;
    std::shared_ptr<StringsCell> items;
    std::shared_ptr<IntCell> count;
    std::shared_ptr<BoolCell> checked;
    std::shared_ptr<BoolsCell> flags;
    std::shared_ptr<ControlIDCell> peer;
    std::shared_ptr<ControlNotifyCell> onclick;
    std::shared_ptr<BoolCell> hover;
    std::shared_ptr<StringCell> caption;  // windows only
};

Probe makeProbe(Toolkit& toolkit, std::shared_ptr<ProbeLog> log, std::string label,
                const ControlArgs& args = {true, {}, {0, 0, 10, 10}});

// A probe that is a top-level window of the window system, with a "caption"
// cell ("Untitled"); its cleanup unregisters it. Opens the screen when visible.
Probe makeProbeWindow(Toolkit& toolkit, WindowSystem& windows, std::shared_ptr<ProbeLog> log, std::string label,
                      const IRect2D& rect, bool visible = true);

// Makes the probe log what the event system hands it. With takesKeys the
// probe has key handlers of its own, so it takes the keyboard focus.
void listenToEvents(EventSystem& events, const Probe& probe, bool takesKeys = true);

// The probe's attributes, observers and behaviour on a control being built,
// for tests that add more before they finish it (a top-level window); the
// returned probe's id is the builder's.
Probe buildProbe(ControlBuilder& builder, std::shared_ptr<ProbeLog> log, std::string label);

}  // namespace mekalo::test
