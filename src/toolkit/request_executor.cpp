#include "toolkit/request_executor.h"

#include <cstdint>
#include <string>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

// Keeps a text edit's cursor and selection inside its text: with n the text's
// length, c the cursor and e the selection, nothing when c + e <= n; the
// cursor to n and the selection to 0 when n < c; else the selection to n - c.
// Each cell is set through its setter, so an unchanged value notifies nobody.
void clampTextSelection(const request::EditText& r) {
    const std::int64_t n = static_cast<std::int64_t>(r.text->get().size());
    const std::int64_t c = r.cursor->get();
    const std::int64_t e = r.extent->get();
    if (c + e <= n) return;
    if (n < c) {
        r.cursor->set(static_cast<std::int32_t>(n));
        r.extent->set(0);
    } else {
        r.extent->set(static_cast<std::int32_t>(n - c));
    }
}

}  // namespace

template <class Kind>
void UIRequestExecutor::run(const Kind& r, const UIControlID& origin) {
    if constexpr (std::is_same_v<Kind, request::EnqueueValue>) {
        r.list->insert(r.list->begin(), r.value);
    } else if constexpr (std::is_same_v<Kind, request::EditText>) {
        clampTextSelection(r);
    } else {
        const RequestHandler<Kind>& handler = std::get<RequestHandler<Kind>>(handlers_);
        if (!handler)
            throw EGeneric::bug(std::string("No handler for the UI request ") + Kind::kName +
                                " in UIRequestExecutor.run!");
        handler(r, origin);
    }
}

void UIRequestExecutor::executeUIRequests(RequestList requests, const UIControlID& origin) {
    for (const UIRequest& r : requests) std::visit([&](const auto& k) { run(k, origin); }, r.kind);
}

void UIRequestExecutor::executeExtended(ExtendedRequestList requests, const UIControlID& origin) {
    for (const ExtendedRequest& r : requests) std::visit([&](const auto& k) { run(k, origin); }, r.kind);
}

}  // namespace mekalo
