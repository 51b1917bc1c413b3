#include "toolkit/ui_request.h"

#include <type_traits>

namespace mekalo {

const char* UIRequest::kindName() const {
    return std::visit([](const auto& k) { return std::decay_t<decltype(k)>::kName; }, kind);
}

const char* ExtendedRequest::kindName() const {
    return std::visit([](const auto& k) { return std::decay_t<decltype(k)>::kName; }, kind);
}

ExtendedRequestList retagRequests(const RequestList& requests) {
    ExtendedRequestList out;
    out.reserve(requests.size());
    for (const UIRequest& r : requests)
        out.push_back(std::visit([](const auto& k) { return ExtendedRequest(k); }, r.kind));
    return out;
}

}  // namespace mekalo
