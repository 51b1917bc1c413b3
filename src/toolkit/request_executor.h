#pragma once
// The request executor: runs request lists (ui_request.h) on behalf of an
// origin control.
//
// A list runs strictly in order, the front first; each request finishes
// completely, including every list it runs in turn (observers, array change
// lists, selection tables), before the next one starts. The executor catches
// nothing: the first exception ends the list, and every list that ran it, and
// reaches the caller; what earlier requests did stays done.
//
// The executor carries out EnqueueValue and EditText itself. Every other kind
// runs through a handler installed at start-up by the module that owns the
// effect (the redraw, the selection and channel handling, the application's
// convert action):
//
//   executor.setHandler<request::InvalidateControl>(
//       [&](const request::InvalidateControl& r, const UIControlID& origin) { ... });
//
// A request whose handler is not installed is a program error: it raises
// EGeneric in its bug form. One table serves both entries: a plain request
// and its extended form run the same handler.

#include <functional>
#include <tuple>
#include <type_traits>
#include <variant>

#include "toolkit/control_id.h"
#include "toolkit/ui_request.h"

namespace mekalo {

template <class Kind>
using RequestHandler = std::function<void(const Kind& request, const UIControlID& origin)>;

class UIRequestExecutor {
public:
    UIRequestExecutor() = default;
    UIRequestExecutor(const UIRequestExecutor&) = delete;
    UIRequestExecutor& operator=(const UIRequestExecutor&) = delete;

    // Installs (or replaces) the handler of one kind.
    template <class Kind>
    void setHandler(RequestHandler<Kind> handler) {
        static_assert(!std::is_same_v<Kind, request::EnqueueValue> && !std::is_same_v<Kind, request::EditText>,
                      "the executor carries this kind out itself");
        std::get<RequestHandler<Kind>>(handlers_) = std::move(handler);
    }

    // Runs a plain list. The list is taken by value: a request may change the
    // list it came from (an array's change list, a table entry).
    void executeUIRequests(RequestList requests, const UIControlID& origin);

    // Runs an extended list: plain and extended kinds.
    void executeExtended(ExtendedRequestList requests, const UIControlID& origin);

private:
    template <class V>
    struct HandlerTuple;
    template <class... K>
    struct HandlerTuple<std::variant<K...>> {
        using type = std::tuple<RequestHandler<K>...>;
    };

    template <class Kind>
    void run(const Kind& r, const UIControlID& origin);

    HandlerTuple<ExtendedRequest::Kind>::type handlers_;
};

}  // namespace mekalo
