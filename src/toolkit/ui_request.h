#pragma once
// UI requests: what a control asks the toolkit to do.
//
// Controls never change the tree, the selection or the screen themselves when
// they react to an event or to an attribute change: they answer with a list
// of requests, and the executor (request_executor.h) carries the list out on
// behalf of one control, the list's origin. Request lists also sit in the
// toolkit's data: every ObservableArray runs one before and one after each
// change, a ControlSelection holds tables of them, and the toolkit runs one
// for every control created and one for every control destroyed.
//
// A request is one of the kinds below, each a small struct in namespace
// `request` carrying what its handler needs besides the toolkit context
// (the control table, the redraw state). Plain requests (UIRequest) are what
// controls produce; the toolkit's own lists hold extended requests
// (ExtendedRequest), which add three kinds; retagRequests turns a plain list
// into an extended one. Kind numbers:
//   plain     0 EnqueueValue  1 InvalidateControl  2 SelectControl  3 SyncFlagList
//             4 SelectFirstChild  5 ClearAndSendChannel3  6 RecordPathAndSendChannel2
//             7 SendChannel1  8 SendChannel0  9 FitFirstChild  10 ChildPassWithValue
//             11 InvalidateControlAlt  12 FillChildren  13 SelectControlAlt
//             14 EditText  15 Convert
//   extended  0-6 as plain, 7 DeselectIfCurrent  8 InvalidateOrigin  9 ObserveOrigin,
//             10-18 the plain kinds 7-15.
//
// Where a kind's work includes a step that belongs to a control class (the
// list box re-placing its content, the frame's follow-up), the request carries
// that step as a function, so the handler stays generic.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "toolkit/control_id.h"
#include "toolkit/observable_value.h"
#include "toolkit/per_control_table.h"

namespace mekalo {

struct PlainRequestKinds;
struct ExtendedRequestKinds;
template <class Kinds>
class RequestOf;
using UIRequest = RequestOf<PlainRequestKinds>;
using ExtendedRequest = RequestOf<ExtendedRequestKinds>;
using RequestList = std::vector<UIRequest>;
using ExtendedRequestList = std::vector<ExtendedRequest>;

template <class T>
class ObservableArray;
struct ControlSelection;
struct ControlDeselection;
struct MainWindowState;  // the main window's state record; the application defines it

// A table indexed by control slot index whose entries are request lists:
// entry 0 applies to every control, entry i only to the control in slot i.
using RequestTable = PerControlTable<RequestList>;

// A callback of a message walk: the control the message reached, the phase
// (1 to 4 from a selection change, 5 or 0 from a state notification) and the
// carried value (0 when the message carries none).
using MessageObserver = std::function<void(const UIControlID& control, std::int32_t phase, std::int32_t value)>;
using MessageObserverList = std::vector<MessageObserver>;
using ObserverTable = PerControlTable<MessageObserverList>;

// True when K is one of the alternatives of the variant V.
template <class K, class V>
struct IsRequestKind : std::false_type {};
template <class K, class... A>
struct IsRequestKind<K, std::variant<A...>> : std::bool_constant<(std::is_same_v<K, A> || ...)> {};

namespace request {

// Prepends the value to the list held in the cell (the deferred-destroy list,
// for one); nothing else happens now. Carried out by the executor itself.
struct EnqueueValue {
    static constexpr const char* kName = "EnqueueValue";
    std::shared_ptr<std::vector<UIControlID>> list;
    UIControlID value;
};

// Schedules the redraw of the control.
struct InvalidateControl {
    static constexpr const char* kName = "InvalidateControl";
    UIControlID control;
};

// Makes the control the selection's current one; nothing when it already is.
struct SelectControl {
    static constexpr const char* kName = "SelectControl";
    std::shared_ptr<ControlSelection> selection;
    UIControlID control;
};

// Appends false to the flag list until it has one flag per item, then lets
// the list control re-place its content from its scroll position.
struct SyncFlagList {
    static constexpr const char* kName = "SyncFlagList";
    UIControlID listControl;
    std::shared_ptr<ObservableArray<bool>> flags;
    std::shared_ptr<ObservableArray<std::string>> items;
    std::function<void()> placeContent;  // the list class's step; may be empty
};

// SelectControl with the control's first child; nothing when it has none.
struct SelectFirstChild {
    static constexpr const char* kName = "SelectFirstChild";
    std::shared_ptr<ControlSelection> selection;
    UIControlID control;
};

// Empties the cell, then sends the table on channel 3 along the origin's path.
struct ClearAndSendChannel3 {
    static constexpr const char* kName = "ClearAndSendChannel3";
    RequestTable table;
    std::shared_ptr<std::optional<UIControlID>> cell;
};

// Stores the origin's path in the cell, then sends the table on channel 2 along it.
struct RecordPathAndSendChannel2 {
    static constexpr const char* kName = "RecordPathAndSendChannel2";
    RequestTable table;
    std::shared_ptr<std::vector<UIControlID>> pathCell;
};

// Sends the table on channel 1 along the path of the origin.
struct SendChannel1 {
    static constexpr const char* kName = "SendChannel1";
    RequestTable table;
};

// Sends the table on channel 0 along the path of the origin.
struct SendChannel0 {
    static constexpr const char* kName = "SendChannel0";
    RequestTable table;
};

// Places the frame's first child (if any) at (2, 2, w - 4, h - 4), w and h
// being the size of `sizeSource`; then runs the frame class's follow-up.
struct FitFirstChild {
    static constexpr const char* kName = "FitFirstChild";
    UIControlID sizeSource;
    UIControlID frame;
    std::function<void()> afterPlacing;  // may be empty
};

// Gives the container's children other than `leaveOut` the rectangle
// observer and appends `auxValue` to their auxiliary lists; then tests the
// children of `control`'s parent, in order, up to the first that passes, and
// hands the outcome to the drawing step.
struct ChildPassWithValue {
    static constexpr const char* kName = "ChildPassWithValue";
    UIControlID control;
    UIControlID container;
    UIControlID leaveOut;
    RectCell::Observer rectObserver;
    UIControlID auxValue;
    std::function<bool(const UIControlID& child)> passes;
    std::function<void(bool onePassed)> drawingStep;
};

// The same effect as InvalidateControl.
struct InvalidateControlAlt {
    static constexpr const char* kName = "InvalidateControlAlt";
    UIControlID control;
};

// Gives every child of the control the rectangle (0, 0, w, h) of the control's size.
struct FillChildren {
    static constexpr const char* kName = "FillChildren";
    UIControlID control;
};

// The same effect as SelectControl.
struct SelectControlAlt {
    static constexpr const char* kName = "SelectControlAlt";
    std::shared_ptr<ControlSelection> selection;
    UIControlID control;
};

// Keeps a text edit's cursor and selection inside its text after the text
// changed. Carried out by the executor itself.
struct EditText {
    static constexpr const char* kName = "EditText";
    std::shared_ptr<StringCell> text;
    std::shared_ptr<IntCell> cursor;  // "cursorchar"
    std::shared_ptr<IntCell> extent;  // "cursorcharextent"
};

// Runs the convert action with the main window's state record.
struct Convert {
    static constexpr const char* kName = "Convert";
    std::shared_ptr<MainWindowState> state;
};

// Extended kinds: only in the toolkit's own lists.

// Takes the selection away from the origin when the origin holds it.
struct DeselectIfCurrent {
    static constexpr const char* kName = "DeselectIfCurrent";
    std::shared_ptr<ControlDeselection> deselect;
};

// Schedules the redraw of the origin.
struct InvalidateOrigin {
    static constexpr const char* kName = "InvalidateOrigin";
};

// Attaches the redraw observers to the origin's "visible" and "boundingbox"
// cells, then schedules the origin's redraw.
struct ObserveOrigin {
    static constexpr const char* kName = "ObserveOrigin";
};

}  // namespace request

struct PlainRequestKinds {
    using Variant = std::variant<request::EnqueueValue, request::InvalidateControl, request::SelectControl,
                                 request::SyncFlagList, request::SelectFirstChild, request::ClearAndSendChannel3,
                                 request::RecordPathAndSendChannel2, request::SendChannel1, request::SendChannel0,
                                 request::FitFirstChild, request::ChildPassWithValue, request::InvalidateControlAlt,
                                 request::FillChildren, request::SelectControlAlt, request::EditText, request::Convert>;
};

struct ExtendedRequestKinds {
    using Variant =
        std::variant<request::EnqueueValue, request::InvalidateControl, request::SelectControl, request::SyncFlagList,
                     request::SelectFirstChild, request::ClearAndSendChannel3, request::RecordPathAndSendChannel2,
                     request::DeselectIfCurrent, request::InvalidateOrigin, request::ObserveOrigin,
                     request::SendChannel1, request::SendChannel0, request::FitFirstChild, request::ChildPassWithValue,
                     request::InvalidateControlAlt, request::FillChildren, request::SelectControlAlt, request::EditText,
                     request::Convert>;
};

// A request of one of the kinds; its kind number is its position in the list.
template <class Kinds>
class RequestOf {
public:
    using Kind = typename Kinds::Variant;

    template <class K>
    requires IsRequestKind<K, Kind>::value RequestOf(K k)
        : kind(std::move(k)) {}  // NOLINT: a request is built from its kind

    std::int32_t kindNumber() const { return static_cast<std::int32_t>(kind.index()); }
    const char* kindName() const {
        return std::visit([](const auto& k) { return std::decay_t<decltype(k)>::kName; }, kind);
    }

    Kind kind;
};

// The same requests in the same order, in the extended form: every kind keeps
// its payload and meaning; nothing is run.
ExtendedRequestList retagRequests(const RequestList& requests);

// The part of a selection that takes it away from a control. `current` is the
// selection's own cell: it holds the current control or nothing.
struct ControlDeselection {
    explicit ControlDeselection(ControlTableCallbacks& callbacks)
        : beforeDeselectRequests(callbacks, {}),
          beforeDeselectObservers(callbacks, {}),
          afterDeselectRequests(callbacks, {}),
          afterDeselectObservers(callbacks, {}) {}

    std::shared_ptr<std::optional<UIControlID>> current = std::make_shared<std::optional<UIControlID>>();
    RequestTable beforeDeselectRequests;
    ObserverTable beforeDeselectObservers;
    RequestTable afterDeselectRequests;
    ObserverTable afterDeselectObservers;
};

// Marks at most one control of a group as the current one and attaches
// reactions to a control's gaining and losing that mark.
struct ControlSelection {
    explicit ControlSelection(ControlTableCallbacks& callbacks)
        : deselect(std::make_shared<ControlDeselection>(callbacks)),
          beforeSelectRequests(callbacks, {}),
          beforeSelectObservers(callbacks, {}),
          afterSelectRequests(callbacks, {}),
          afterSelectObservers(callbacks, {}) {}

    const std::shared_ptr<std::optional<UIControlID>>& current() const { return deselect->current; }

    std::shared_ptr<ControlDeselection> deselect;
    RequestTable beforeSelectRequests;
    ObserverTable beforeSelectObservers;
    RequestTable afterSelectRequests;
    ObserverTable afterSelectObservers;
};

}  // namespace mekalo
