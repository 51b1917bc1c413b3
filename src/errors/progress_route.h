#pragma once
// The progress route: where the readers, the conversion run and the export
// write their progress lines ("Reading ...", "Converting imported data\n",
// "Done!\n"). It drops text until the main window exists; from then on it
// appends to the window's message area. Progress text never shares a route
// with a RIB file.
//
// One owner object, made at start-up and passed down by reference.

#include <string_view>

#include "errors/text_output.h"

namespace mekalo {

class ProgressRoute {
public:
    // Starts discarding.
    ProgressRoute() = default;
    ProgressRoute(const ProgressRoute&) = delete;
    ProgressRoute& operator=(const ProgressRoute&) = delete;

    // Points the route at a sink (the message area, or a StringOutput in a
    // test); a null sink makes it discard again. The sink must outlive its
    // use by the route.
    void setRoute(TextOutput* sink) { sink_ = sink; }
    bool discards() const { return sink_ == nullptr; }

    void write(std::string_view text);

private:
    TextOutput* sink_ = nullptr;
};

// Appends text to the route (or drops it while the route discards).
void outF(ProgressRoute& route, std::string_view text);

}  // namespace mekalo
