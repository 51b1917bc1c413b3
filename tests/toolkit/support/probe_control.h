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
// Log entries are "<label>: <event>". Events: "draw", "cleanup", and
// "set <attribute> <text form>" after every change of a single-value cell
// (its own and the standard ones; "set peer #<slot index>" for the handle). Told to fail on an event prefix, the probe
// logs the event and then raises EGeneric {kind "Probe", "<label>: <event>"}.
//
// Attributes, after which the five standard ones follow:
//   "text" NString ""          "items" NStrings []        "count" NInt 0 (state)
//   "checked" NBool false (state)   "flags" NBools [] (state)
//   "peer" NUIControlID none (state)  "onclick" ControlNotify (state)
//   "hover" NBool false (not a state attribute)

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control_builder.h"
#include "toolkit/toolkit.h"

namespace mekalo::test {

struct ProbeLog {
    std::vector<std::string> entries;

    // The entries that start with the prefix, in order.
    std::vector<std::string> matching(std::string_view prefix) const;
};

class ProbeBehaviour : public ControlBehaviour {
public:
    ProbeBehaviour(std::string label, std::shared_ptr<ProbeLog> log)
        : label_(std::move(label)), log_(std::move(log)) {}

    void draw(SDL_Surface* surface, UIControl& self) override;
    void cleanup(UIControl& self) override;

    // Every later event that starts with the prefix raises after it is logged.
    void failOn(std::string prefix) { failOn_.push_back(std::move(prefix)); }
    void stopFailing() { failOn_.clear(); }

    // Logs "<label>: <event>" and raises when told to.
    void note(const std::string& event);

    const std::string& label() const { return label_; }
    int draws() const { return draws_; }

private:
    std::string label_;
    std::shared_ptr<ProbeLog> log_;
    std::vector<std::string> failOn_;
    int draws_ = 0;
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
};

Probe makeProbe(Toolkit& toolkit, std::shared_ptr<ProbeLog> log, std::string label,
                const ControlArgs& args = {true, {}, {0, 0, 10, 10}});

}  // namespace mekalo::test
