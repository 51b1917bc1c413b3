/*
 * Installs the executor handlers for selection, channel sending and child layout, and gathers the
 * per-control request and observer tables. gather joins entry 0 and the control's own entry, each
 * reversed; gatherRequests retags the result into the extended form the executor runs, and
 * gatherObservers feeds runMessageWalk. selectControl and deselectControl run their before-lists,
 * change the selection cell, then run their after-lists inside dropFailure, so a failure there
 * leaves the change in place. The handlers capture the toolkit by reference, so it must outlive
 * them until removeUIRequestHandlers empties the same twelve kinds again.
 */
#include "toolkit/request_handlers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

// Example: entry 0 [a, b] and entry 3 [c, d] give [b, a, d, c]; index 0 stops entry 0 from being
// added twice.
template <class Table, class Entry>
std::vector<Entry> gather(const Table& table, const UIControlID& control) {
    std::vector<Entry> joined(table.at(0).rbegin(), table.at(0).rend());
    const std::int32_t i = control.index();
    if (i != 0) joined.insert(joined.end(), table.at(i).rbegin(), table.at(i).rend());
    return joined;
}

// Runs a step whose failure does not undo a selection change that is done.
template <class Step>
void dropFailure(Step&& step) {
    // Every exception from step is caught and not rethrown, so the caller goes on as if the step
    // had finished.
    try {
        step();
    } catch (...) {
        (void)currentException();
    }
}

// The gathered list is run for control as origin.
void runGathered(Toolkit& toolkit, const RequestTable& table, const UIControlID& control) {
    toolkit.requests().executeExtended(gatherRequests(table, control), control);
}

// Observer walks in the selection code always pass the value 0.
void runGathered(const ObserverTable& table, const UIControlID& control, std::int32_t phase) {
    runMessageWalk(gatherObservers(table, control), control, phase, 0);
}

// The first child is placed 2 pixels in from each edge of the size source's box: a 100 by 50
// source gives {2, 2, 96, 46}. Without children nothing happens, afterPlacing included.
void fitFirstChild(Toolkit& toolkit, const request::FitFirstChild& r) {
    const IRect2D size = toolkit.getControl(r.sizeSource).boundingbox->get();
    const std::vector<UIControlID> children = toolkit.getControl(r.frame).children->elements();
    if (children.empty()) return;
    setControlRect(*toolkit.getControl(children.front()).boundingbox, {2, 2, size.w - 4, size.h - 4});
    if (r.afterPlacing) r.afterPlacing();
}

void childPassWithValue(Toolkit& toolkit, const request::ChildPassWithValue& r) {
    // The children are read again on each call and leaveOut is dropped from them, so each loop
    // below sees the current child list.
    auto othersOf = [&] {
        std::vector<UIControlID> kids = toolkit.getControl(r.container).children->elements();
        std::erase_if(kids, [&](const UIControlID& k) { return k == r.leaveOut; });
        return kids;
    };
    if (r.rectObserver)
        for (const UIControlID& child : othersOf())
            toolkit.getControl(child).boundingbox->addAfterObserver(r.rectObserver);
    for (const UIControlID& child : othersOf()) {
        ControlList& aux = *toolkit.getControl(child).auxiliaryList;
        // Appends at the end of each child's auxiliary list.
        aux.insertAt(aux.count(), r.auxValue);
    }
    const UIControlID parent = toolkit.getControl(r.control).parent;
    bool onePassed = false;
    // r.control is among its parent's children, so it is tested too; the search stops at the first
    // sibling that passes, and stays false when passes is empty.
    for (const UIControlID& sibling : toolkit.getControl(parent).children->elements()) {
        if (r.passes && r.passes(sibling)) {
            onePassed = true;
            break;
        }
    }
    if (r.drawingStep) r.drawingStep(onePassed);
}

// Each child gets the control's own size at origin 0, 0. The count is read once before the loop,
// and the shared pointer keeps the list alive meanwhile.
void fillChildren(Toolkit& toolkit, const request::FillChildren& r) {
    const std::shared_ptr<ControlList> children = toolkit.getControl(r.control).children;
    const IRect2D own = toolkit.getControl(r.control).boundingbox->get();
    const std::int32_t n = children->count();
    for (std::int32_t i = 0; i < n; ++i)
        setControlRect(*toolkit.getControl(children->readAt(i)).boundingbox, {0, 0, own.w, own.h});
}

// Pads flags with false until it is as long as items; a flags list that is already longer is left
// as it is.
void syncFlagList(Toolkit& toolkit, const request::SyncFlagList& r) {
    while (r.items->count() > r.flags->count()) r.flags->insertAt(r.flags->count(), false);
    toolkit.getControl(r.listControl);
    if (r.placeContent) r.placeContent();
}

}  // namespace

ExtendedRequestList gatherRequests(const RequestTable& table, const UIControlID& control) {
    return retagRequests(gather<RequestTable, UIRequest>(table, control));
}

MessageObserverList gatherObservers(const ObserverTable& table, const UIControlID& control) {
    return gather<ObserverTable, MessageObserver>(table, control);
}

void runMessageWalk(const MessageObserverList& observers, const UIControlID& control, std::int32_t phase,
                    std::int32_t value) {
    for (const MessageObserver& o : observers) o(control, phase, value);
}

// The old control is copied before the reset so the after-lists still receive it. An exception in
// a before-list leaves the selection unchanged.
void deselectControl(Toolkit& toolkit, const ControlDeselection& d) {
    if (!d.current->has_value()) return;
    const UIControlID old = **d.current;
    runGathered(toolkit, d.beforeDeselectRequests, old);
    runGathered(d.beforeDeselectObservers, old, 2);
    d.current->reset();
    dropFailure([&] { runGathered(toolkit, d.afterDeselectRequests, old); });
    dropFailure([&] { runGathered(d.afterDeselectObservers, old, 3); });
}

// Reselecting the current control runs nothing, not even the deselection.
void selectControl(Toolkit& toolkit, const ControlSelection& s, const UIControlID& control) {
    if (s.current()->has_value() && **s.current() == control) return;
    // If a before-deselect list raises, the new control is never selected and the exception
    // propagates.
    deselectControl(toolkit, *s.deselect);
    runGathered(toolkit, s.beforeSelectRequests, control);
    runGathered(s.beforeSelectObservers, control, 1);
    *s.current() = control;
    dropFailure([&] { runGathered(toolkit, s.afterSelectRequests, control); });
    dropFailure([&] { runGathered(s.afterSelectObservers, control, 4); });
}

// The sending functions are copied into the lambdas, so the ChannelSending value itself need not
// outlive the call.
void installUIRequestHandlers(Toolkit& toolkit, ChannelSending sending) {
    UIRequestExecutor& requests = toolkit.requests();
    requests.setHandler<request::SelectControl>([&toolkit](const request::SelectControl& r, const UIControlID&) {
        selectControl(toolkit, *r.selection, r.control);
    });
    requests.setHandler<request::SelectControlAlt>([&toolkit](const request::SelectControlAlt& r, const UIControlID&) {
        selectControl(toolkit, *r.selection, r.control);
    });
    requests.setHandler<request::SelectFirstChild>([&toolkit](const request::SelectFirstChild& r, const UIControlID&) {
        const std::vector<UIControlID> children = toolkit.getControl(r.control).children->elements();
        if (!children.empty()) selectControl(toolkit, *r.selection, children.front());
    });
    requests.setHandler<request::DeselectIfCurrent>(
        [&toolkit](const request::DeselectIfCurrent& r, const UIControlID& origin) {
            // Only a request whose origin is the current control deselects; any other origin is
            // ignored.
            if (r.deselect->current->has_value() && **r.deselect->current == origin)
                deselectControl(toolkit, *r.deselect);
        });
    requests.setHandler<request::SyncFlagList>(
        [&toolkit](const request::SyncFlagList& r, const UIControlID&) { syncFlagList(toolkit, r); });
    requests.setHandler<request::ClearAndSendChannel3>(
        [along = sending.alongOriginPath](const request::ClearAndSendChannel3& r, const UIControlID& origin) {
            // The cell is emptied before sending, so the receivers already see it empty.
            r.cell->reset();
            along(origin, 3, r.table);
        });
    requests.setHandler<request::RecordPathAndSendChannel2>(
        [&toolkit, to = sending.toControls](const request::RecordPathAndSendChannel2& r, const UIControlID& origin) {
            *r.pathCell = toolkit.controls().pathToRoot(origin);
            to(*r.pathCell, 2, r.table);
        });
    requests.setHandler<request::SendChannel1>(
        [along = sending.alongOriginPath](const request::SendChannel1& r, const UIControlID& origin) {
            along(origin, 1, r.table);
        });
    requests.setHandler<request::SendChannel0>(
        [along = sending.alongOriginPath](const request::SendChannel0& r, const UIControlID& origin) {
            along(origin, 0, r.table);
        });
    requests.setHandler<request::FitFirstChild>(
        [&toolkit](const request::FitFirstChild& r, const UIControlID&) { fitFirstChild(toolkit, r); });
    requests.setHandler<request::ChildPassWithValue>(
        [&toolkit](const request::ChildPassWithValue& r, const UIControlID&) { childPassWithValue(toolkit, r); });
    requests.setHandler<request::FillChildren>(
        [&toolkit](const request::FillChildren& r, const UIControlID&) { fillChildren(toolkit, r); });
}

namespace {
// A fold expression installs an empty handler for each kind, so afterwards any of these kinds
// raises the bug error in the executor.
template <class... Kind>
void removeHandlers(UIRequestExecutor& requests) {
    (requests.setHandler<Kind>({}), ...);
}
}  // namespace

void removeUIRequestHandlers(UIRequestExecutor& requests) {
    removeHandlers<request::SelectControl, request::SelectControlAlt, request::SelectFirstChild,
                   request::DeselectIfCurrent, request::SyncFlagList, request::ClearAndSendChannel3,
                   request::RecordPathAndSendChannel2, request::SendChannel1, request::SendChannel0,
                   request::FitFirstChild, request::ChildPassWithValue, request::FillChildren>(requests);
}

}  // namespace mekalo
