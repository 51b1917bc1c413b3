/*
 * Rewraps each plain request as an extended one by visiting its payload; order is kept, and plain
 * kinds 7..15 become extended 10..18.
 */
#include "toolkit/ui_request.h"

namespace mekalo {

ExtendedRequestList retagRequests(const RequestList& requests) {
    ExtendedRequestList out;
    out.reserve(requests.size());
    for (const UIRequest& r : requests)
        out.push_back(std::visit([](const auto& k) { return ExtendedRequest(k); }, r.kind));
    return out;
}

}  // namespace mekalo
