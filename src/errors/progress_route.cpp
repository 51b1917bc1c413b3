/*
 * Forwards progress text to the sink set by setRoute, or drops it while none is set.
 */
#include "errors/progress_route.h"

namespace mekalo {

void ProgressRoute::write(std::string_view text) {
    if (sink_) sink_->write(text);
}

void outF(ProgressRoute& route, std::string_view text) { route.write(text); }

}  // namespace mekalo
