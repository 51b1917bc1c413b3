#pragma once
// The handlers of the UI requests that act on the control tree, the
// selections and the control paths, and the reading of the per-control
// request and observer tables.
//
// The EventSystem installs them into the toolkit's executor when it is
// created and takes them out when it goes: SelectControl, SelectControlAlt,
// SelectFirstChild, DeselectIfCurrent, SyncFlagList, ClearAndSendChannel3,
// RecordPathAndSendChannel2, SendChannel1, SendChannel0, FitFirstChild,
// ChildPassWithValue, FillChildren. The WindowSystem installs the redraw
// kinds, the executor carries out EnqueueValue and EditText itself, and the
// application installs Convert.
//
// Tables. A request table or observer table has one list per control slot;
// entry 0 applies to every control. Gathering a table for a control takes
// entry 0 and then the control's own entry (entry 0 alone for the handle that
// names no control), each reversed, so the entry added last runs first.
//
// Selection change (selectControl): nothing when the selection holds the
// control already; otherwise the current control is deselected, the
// before-select requests and observers (phase 1) gathered for the new control
// run, it becomes current, and the after-select requests and observers
// (phase 4) run. Deselection: before-deselect requests and observers
// (phase 2), the selection emptied, after-deselect requests and observers
// (phase 3). A failure in a before-list ends the change there and
// propagates; failures in the after-lists are dropped and the change counts
// as done.

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/control_id.h"
#include "toolkit/request_executor.h"
#include "toolkit/toolkit.h"
#include "toolkit/ui_request.h"

namespace mekalo {

// Entry 0 reversed, then the control's entry reversed, in the extended form.
// An index beyond the table raises Subscript.
ExtendedRequestList gatherRequests(const RequestTable& table, const UIControlID& control);
MessageObserverList gatherObservers(const ObserverTable& table, const UIControlID& control);

// Runs the observers in order with the control, the phase and the value.
void runMessageWalk(const MessageObserverList& observers, const UIControlID& control, std::int32_t phase,
                    std::int32_t value);

void selectControl(Toolkit& toolkit, const ControlSelection& selection, const UIControlID& control);
void deselectControl(Toolkit& toolkit, const ControlDeselection& deselection);

// What the channel requests need of the event system that installs them: a
// request table sent on a channel along the origin's path, and handed on a
// channel to each control of a list.
struct ChannelSending {
    std::function<void(const UIControlID& origin, std::int32_t channel, const RequestTable& table)> alongOriginPath;
    std::function<void(const std::vector<UIControlID>& controls, std::int32_t channel, const RequestTable& table)>
        toControls;
};

void installUIRequestHandlers(Toolkit& toolkit, ChannelSending sending);
void removeUIRequestHandlers(UIRequestExecutor& requests);

}  // namespace mekalo
