// The request kinds that act on selections, control paths and the control
// tree, and the reading of request and observer tables.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "toolkit/event_test_support.h"
#include "toolkit/request_handlers.h"

namespace mekalo {
namespace {

using test::Log;
using test::Probe;

// The window w holds c5 at {0, 0, 10, 10} and c7 at {20, 0, 10, 10}. The InvalidateControl handler
// writes "<control> at <origin>" to notes, so a log shows where each request ran.
class Requests : public test::EventFixture {
protected:
    void SetUp() override {
        w = window("w");
        c5 = child("c5", w, {0, 0, 10, 10});
        c7 = child("c7", w, {20, 0, 10, 10});
        // InvalidateControl names a control and is run with an origin: a
        // request that tells where it ran.
        toolkit.requests().setHandler<request::InvalidateControl>(
            [this](const request::InvalidateControl& r, const UIControlID& origin) {
                notes.push_back(labelOf(r.control) + " at " + labelOf(origin));
            });
    }
    std::string labelOf(const UIControlID& id) {
        for (const Probe* p : {&w, &c5, &c7, &extra})
            if (!id.isNone() && p->id == id) return p->behaviour->label();
        return "#" + std::to_string(id.index());
    }
    // A request that notes its text when it runs (and raises when told to).
    UIRequest note(const std::string& text, bool raise = false) {
        // note reuses SyncFlagList with the shared empty cells only for its callback. The callback
        // records the text and raises when asked, so any position in a list can show when it ran
        // or make the list fail.
        return request::SyncFlagList{w.id, emptyFlags, emptyItems, [this, text, raise] {
                                         notes.push_back(text);
                                         if (raise) throw Error(kSeverityError, text);
                                     }};
    }
    MessageObserver observer(const std::string& text) {
        // The value is printed only when nonzero.
        return [this, text](const UIControlID& c, std::int32_t phase, std::int32_t value) {
            notes.push_back(text + " " + labelOf(c) + " phase " + std::to_string(phase) +
                            (value != 0 ? " value " + std::to_string(value) : ""));
        };
    }
    RequestTable table() { return RequestTable(toolkit.controls().callbacks(), {}); }
    ObserverTable observers() { return ObserverTable(toolkit.controls().callbacks(), {}); }
    // Converts a plain list to the extended kinds through retagRequests.
    ExtendedRequestList noted(std::initializer_list<UIRequest> list) { return retagRequests(RequestList(list)); }

    Probe w, c5, c7, extra;
    Log notes;
    // Both empty cells belong to no control and are shared by every note.
    std::shared_ptr<BoolsCell> emptyFlags = std::make_shared<BoolsCell>(toolkit.requests(), UIControlID());
    std::shared_ptr<StringsCell> emptyItems = std::make_shared<StringsCell>(toolkit.requests(), UIControlID());
};

// Moving a selection from one control to another runs the deselection
// lists of the old control, then the selection lists of the new one, entry 0
// before the control's own, each list last-added first.
TEST_F(Requests, ASelectionChangeRunsItsListsInOrder) {
    // Each of the four stages runs its requests, then its observers. Deselecting c5 uses phases 2
    // and 3, and selecting c7 uses 1 and 4. Observers get the control being deselected or
    // selected, not the origin w.
    auto s = std::make_shared<ControlSelection>(toolkit.controls().callbacks());
    ControlDeselection& d = *s->deselect;
    auto fill = [&](RequestTable& requests, ObserverTable& obs, const std::string& name) {
        requests.at(0) = {note(name + " requests 0")};
        requests.at(c5.id.index()) = {note(name + " requests c5")};
        requests.at(c7.id.index()) = {note(name + " requests c7 (1)"), note(name + " requests c7 (2)")};
        obs.at(0) = {observer(name + " observers 0")};
        obs.at(c7.id.index()) = {observer(name + " observers c7")};
    };
    fill(d.beforeDeselectRequests, d.beforeDeselectObservers, "before deselect");
    fill(d.afterDeselectRequests, d.afterDeselectObservers, "after deselect");
    fill(s->beforeSelectRequests, s->beforeSelectObservers, "before select");
    fill(s->afterSelectRequests, s->afterSelectObservers, "after select");
    *s->current() = c5.id;
    // Pushed after observer 0's first entry yet logged before it, so observer lists also run
    // last-added first. It finds current empty: c5 is dropped before the before-select stage, and
    // c7 is set only after that stage.
    s->beforeSelectObservers.at(0).push_back([&](const UIControlID&, std::int32_t, std::int32_t) {
        notes.push_back(s->current()->has_value() ? "current set" : "current empty");
    });
    toolkit.requests().executeUIRequests({request::SelectControl{s, c7.id}}, w.id);
    EXPECT_EQ(notes,
              (Log{"before deselect requests 0", "before deselect requests c5",
                   "before deselect observers 0 c5 phase 2", "after deselect requests 0", "after deselect requests c5",
                   "after deselect observers 0 c5 phase 3", "before select requests 0", "before select requests c7 (2)",
                   "before select requests c7 (1)", "current empty", "before select observers 0 c7 phase 1",
                   "before select observers c7 c7 phase 1", "after select requests 0", "after select requests c7 (2)",
                   "after select requests c7 (1)", "after select observers 0 c7 phase 4",
                   "after select observers c7 c7 phase 4"}));
    EXPECT_EQ(**s->current(), c7.id);
    notes.clear();
    // SelectControlAlt onto the control that already holds the selection runs no list at all.
    toolkit.requests().executeUIRequests({request::SelectControlAlt{s, c7.id}}, w.id);  // holds it already
    EXPECT_EQ(notes, Log{});
    // The handle that names no control gathers entry 0 once.
    EXPECT_EQ(gatherRequests(s->beforeSelectRequests, UIControlID()).size(), 1u);
}

// The raise from the after-select request does not leave SelectControl. The after observers still
// run, the outer list goes on to next, and c5 stays selected.
TEST_F(Requests, AFailureInAnAfterListDoesNotUndoTheSelection) {
    auto s = std::make_shared<ControlSelection>(toolkit.controls().callbacks());
    s->afterSelectRequests.at(0) = {note("after", true)};
    s->afterSelectObservers.at(0) = {observer("observed")};
    toolkit.requests().executeUIRequests({request::SelectControl{s, c5.id}, note("next")}, w.id);
    EXPECT_EQ(notes, (Log{"after", "observed c5 phase 4", "next"}));
    EXPECT_EQ(**s->current(), c5.id);
}

// A failure in a before-list ends the change where it stands.
TEST_F(Requests, AFailureInABeforeListEndsTheChange) {
    auto s = std::make_shared<ControlSelection>(toolkit.controls().callbacks());
    *s->current() = c5.id;
    s->deselect->beforeDeselectRequests.at(0) = {note("refused", true)};
    // Refused in the before-deselect stage, c5 keeps the selection.
    EXPECT_EQ(test::failureOf([&] { selectControl(toolkit, *s, c7.id); }), "Error");
    EXPECT_EQ(**s->current(), c5.id);
    s->deselect->beforeDeselectRequests.at(0) = {};
    s->beforeSelectRequests.at(0) = {note("refused", true)};
    // Refused in the before-select stage, after c5 was already deselected, nothing is left
    // selected.
    EXPECT_EQ(test::failureOf([&] { selectControl(toolkit, *s, c7.id); }), "Error");
    EXPECT_FALSE(s->current()->has_value());
}

TEST_F(Requests, SelectFirstChildAndDeselectIfCurrent) {
    auto s = std::make_shared<ControlSelection>(toolkit.controls().callbacks());
    // c5 has no children, so the selection stays unset. For w, SelectFirstChild picks c5, the
    // first child made.
    toolkit.requests().executeUIRequests({request::SelectFirstChild{s, c5.id}}, w.id);  // no children
    EXPECT_FALSE(s->current()->has_value());
    toolkit.requests().executeUIRequests({request::SelectFirstChild{s, w.id}}, w.id);
    EXPECT_EQ(**s->current(), c5.id);
    const ExtendedRequestList deselect{request::DeselectIfCurrent{s->deselect}};
    // DeselectIfCurrent compares its origin with the current selection and clears it only when
    // they match.
    toolkit.requests().executeExtended(deselect, c7.id);  // c7 does not hold it
    EXPECT_EQ(**s->current(), c5.id);
    toolkit.requests().executeExtended(deselect, c5.id);
    EXPECT_FALSE(s->current()->has_value());
}

TEST_F(Requests, SyncFlagListGivesEveryItemAFlag) {
    auto flags = std::make_shared<BoolsCell>(toolkit.requests(), c5.id);
    auto items = std::make_shared<StringsCell>(toolkit.requests(), c5.id);
    flags->append(true);
    for (const char* item : {"a", "b", "c"}) items->append(item);
    // The flags grow to match the three items: the existing true is kept, the new entries are
    // false, and the callback runs once.
    toolkit.requests().executeUIRequests(
        {request::SyncFlagList{c5.id, flags, items, [&] { notes.push_back("placed"); }}}, c5.id);
    EXPECT_EQ(flags->elements(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(notes, Log{"placed"});
}

// A channel message runs, at each control of the origin's path from the
// window down, the table's entry 0 and the control's own entry, with the
// control as origin.
TEST_F(Requests, ChannelMessagesTravelThePathOfTheOrigin) {
    // extra is a further child of w, giving the channel-3 and channel-2 runs below an origin of
    // their own.
    extra = child("extra", w, {50, 0, 10, 10});
    RequestTable t = table();
    t.at(0) = {request::InvalidateControl{c5.id}};
    t.at(c7.id.index()) = {request::InvalidateControl{c7.id}};
    t.at(w.id.index()) = {request::InvalidateControl{w.id}};
    // From c7 the path is w, then c7. Each control on it runs entry 0 and then its own entry, with
    // itself as origin.
    toolkit.requests().executeUIRequests({request::SendChannel1{t}}, c7.id);
    EXPECT_EQ(notes, (Log{"c5 at w", "w at w", "c5 at c7", "c7 at c7"}));
    notes.clear();
    toolkit.requests().executeUIRequests({request::SendChannel0{t}}, w.id);  // from the window: the window alone
    EXPECT_EQ(notes, (Log{"c5 at w", "w at w"}));

    notes.clear();
    auto option = std::make_shared<std::optional<UIControlID>>(c5.id);
    RequestTable checks = table();
    checks.at(0) = {note("sent")};
    checks.at(extra.id.index()) = {request::InvalidateControl{extra.id}};
    // The option is cleared, then the channel runs along w and extra. w has no entry of its own,
    // so it adds only "sent".
    toolkit.requests().executeUIRequests({request::ClearAndSendChannel3{checks, option}}, extra.id);
    EXPECT_FALSE(option->has_value());
    EXPECT_EQ(notes, (Log{"sent", "sent", "extra at extra"}));

    notes.clear();
    auto path = std::make_shared<std::vector<UIControlID>>();
    // The path from the window down to the origin is recorded, and the same channel run follows.
    toolkit.requests().executeUIRequests({request::RecordPathAndSendChannel2{checks, path}}, extra.id);
    EXPECT_EQ(*path, (std::vector<UIControlID>{w.id, extra.id}));
    EXPECT_EQ(notes, (Log{"sent", "sent", "extra at extra"}));
}

TEST_F(Requests, StateNotificationsRunTheObserversAlongThePath) {
    ObserverTable t = observers();
    t.at(0) = {observer("all")};
    t.at(c5.id.index()) = {observer("own")};
    // Observers get the path controls, w then c5: entry 0 at each, and c5's own entry after entry
    // 0. The arguments 7, 1 give phase 5 with value 7. The arguments 0, 0 give phase 0, with the
    // zero value left unprinted.
    events.sendStateNotification(c5.id, 7, 1, t);
    events.sendStateNotification(c5.id, 0, 0, t);
    EXPECT_EQ(notes, (Log{"all w phase 5 value 7", "all c5 phase 5 value 7", "own c5 phase 5 value 7", "all w phase 0",
                          "all c5 phase 0", "own c5 phase 0"}));
}

TEST_F(Requests, FitFirstChildAndFillChildrenPlaceChildren) {
    Probe frame = child("frame", w, {5, 5, 60, 60});
    Probe framed = child("framed", frame, {40, 40, 3, 3});
    Probe second = child("second", frame, {40, 40, 3, 3});
    toolkit.getControl(c5.id).boundingbox->set({30, 40, 100, 50});
    toolkit.requests().executeUIRequests(
        {request::FitFirstChild{c5.id, frame.id, [&] { notes.push_back("follow-up"); }}}, frame.id);
    // framed, frame's first child, takes c5's size {100, 50} less 2 on each side, placed at {2,
    // 2}. The second child is untouched, and the follow-up runs.
    EXPECT_EQ(toolkit.getControl(framed.id).boundingbox->get(), (IRect2D{2, 2, 96, 46}));
    EXPECT_EQ(toolkit.getControl(second.id).boundingbox->get(), (IRect2D{40, 40, 3, 3}));
    EXPECT_EQ(notes, Log{"follow-up"});
    notes.clear();
    toolkit.requests().executeUIRequests({request::FitFirstChild{c5.id, c7.id, [&] { notes.push_back("x"); }}},
                                         c7.id);  // no children: nothing
    EXPECT_EQ(notes, Log{});

    toolkit.getControl(frame.id).boundingbox->set({7, 8, 300, 200});
    toolkit.requests().executeUIRequests({request::FillChildren{frame.id}, request::FillChildren{c7.id}}, frame.id);
    // FillChildren gives every child of frame the frame's size at {0, 0}, and for childless c7 it
    // changes nothing.
    EXPECT_EQ(toolkit.getControl(framed.id).boundingbox->get(), (IRect2D{0, 0, 300, 200}));
    EXPECT_EQ(toolkit.getControl(second.id).boundingbox->get(), (IRect2D{0, 0, 300, 200}));
}

// The container's children other than the one left out get the observer
// and the value; then the children of the control's parent are tested up to
// the first that passes.
TEST_F(Requests, ChildPassWithValueLeavesOneChildOut) {
    Probe box = child("box", w, {0, 30, 100, 100});
    Probe a = child("a", box, {0, 0, 10, 10});
    Probe b = child("b", box, {10, 0, 10, 10});
    Probe c = child("c", box, {20, 0, 10, 10});
    Log tested;
    // Of box's children, a and c get the observer and get w in their auxiliary list, while b is
    // left out. The children of a's parent are then tested in order until one passes.
    request::ChildPassWithValue r{a.id,
                                  box.id,
                                  b.id,
                                  [&](const IRect2D&, const UIControlID& owner) { notes.push_back(labelOf(owner)); },
                                  w.id,
                                  [&](const UIControlID& k) {
                                      tested.push_back(k == a.id ? "a" : k == b.id ? "b" : "c");
                                      return k == b.id;
                                  },
                                  [&](bool passed) { notes.push_back(passed ? "one passed" : "none passed"); }};
    toolkit.requests().executeUIRequests({r}, box.id);
    EXPECT_EQ(notes, Log{"one passed"});
    // Testing stops at b, the first to pass, so c is never tested and the result callback gets
    // true.
    EXPECT_EQ(tested, (Log{"a", "b"}));
    // Moving a, b and c fires the observer for a and c only. labelOf prints them as #index because
    // it knows only the fixture's own probes.
    for (const Probe* p : {&a, &b, &c}) toolkit.getControl(p->id).boundingbox->set({50, 50, 5, 5});
    EXPECT_EQ(notes, (Log{"one passed", "#" + std::to_string(a.id.index()), "#" + std::to_string(c.id.index())}));
    EXPECT_EQ(toolkit.getControl(a.id).auxiliaryList->elements(), (std::vector<UIControlID>{w.id}));
    EXPECT_TRUE(toolkit.getControl(b.id).auxiliaryList->elements().empty());
    EXPECT_EQ(toolkit.getControl(c.id).auxiliaryList->elements(), (std::vector<UIControlID>{w.id}));
}

TEST_F(Requests, AFailingRequestEndsItsList) {
    EXPECT_EQ(test::failureOf([&] {
                  toolkit.requests().executeUIRequests({note("first"), note("fails", true), note("never")}, w.id);
              }),
              "Error");
    // The raise ends the list right after "fails", so "never" does not run.
    EXPECT_EQ(notes, (Log{"first", "fails"}));
    // A request naming a destroyed control raises ControlDestroyed.
    const UIControlID gone = c7.id;
    toolkit.destroyControl(c7.id);
    // FillChildren naming a destroyed control raises ControlDestroyed.
    EXPECT_EQ(test::failureOf([&] { toolkit.requests().executeUIRequests({request::FillChildren{gone}}, w.id); }),
              "ControlDestroyed");
}

}  // namespace
}  // namespace mekalo
