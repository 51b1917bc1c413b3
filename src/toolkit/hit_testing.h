#pragma once
// Pointer hit testing: which control of a list receives a pointer event, and
// the event's position in that control's coordinates.
//
// A control contains a point when it is visible and the point lies in its
// rectangle, half-open: x <= px < x + w and y <= py < y + h, so the left and
// top edges belong to it and the right and bottom edges do not; a control of
// width or height 0 contains nothing. Rectangles and the visible flag are read
// from the control table at the moment of the test.
//
// A pointer walk over a list offers the event to the first control that
// contains the point, and only while the delivery's taken flag (shared by
// everyone who takes part in one delivery) is still false; the receiver sets
// it. The controls after the receiver are still looked up. A plain walk gives
// every control of the list the same payload, with no test.
//
// Failures: a destroyed control or an empty slot raises what getControl
// raises, ending the walk; translating by a coordinate that cannot be negated
// (the most negative integer) raises Overflow.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/control_table.h"
#include "toolkit/irect2d.h"

namespace mekalo {

struct IPoint2D {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const IPoint2D&, const IPoint2D&) = default;
};

// The half-open test, without overflow for any rectangle.
bool pointInRect(const IPoint2D& p, const IRect2D& r);

bool containsPoint(const ControlTable& controls, const IPoint2D& p, const UIControlID& id);

// The point in the control's own coordinates: (p.x - x, p.y - y).
IPoint2D toControlCoords(const ControlTable& controls, const IPoint2D& p, const UIControlID& id);

// The receiver of a pointer event: the point in its coordinates and a fresh
// integer cell holding 0, which the event dispatch uses as it needs.
struct PointerRoute {
    UIControlID control;
    IPoint2D point;
    std::shared_ptr<std::int32_t> mark;
};

// The pointer walk: at most one entry, for the first control in list order
// that contains p, and none when `taken` was already true.
std::vector<PointerRoute> routeToControls(const ControlTable& controls, const std::vector<UIControlID>& ids,
                                          const IPoint2D& p, bool& taken);

// The plain walk: every control of the list with the same payload, in order,
// visible or not.
template <class Payload>
std::vector<std::pair<UIControlID, Payload>> routeToEveryControl(const std::vector<UIControlID>& ids,
                                                                 const Payload& payload) {
    std::vector<std::pair<UIControlID, Payload>> routes;
    routes.reserve(ids.size());
    for (const UIControlID& id : ids) routes.emplace_back(id, payload);
    return routes;
}

}  // namespace mekalo
