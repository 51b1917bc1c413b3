/*
 * Decides whether a visible control holds a point, translates the point into the control's
 * coordinates, and picks the one receiver of a pointer event from a list.
 */
#include "toolkit/hit_testing.h"

#include "errors/int32.h"

namespace mekalo {

bool pointInRect(const IPoint2D& p, const IRect2D& r) {
    // The right and bottom bounds are summed in 64 bits, because x = 2147483600 with w = 100 would
    // wrap in 32.
    return r.x <= p.x && p.x < std::int64_t{r.x} + r.w && r.y <= p.y && p.y < std::int64_t{r.y} + r.h;
}

bool containsPoint(const ControlTable& controls, const IPoint2D& p, const UIControlID& id) {
    const UIControl& c = controls.getControl(id);
    return c.visible->get() && pointInRect(p, c.boundingbox->get());
}

IPoint2D toControlCoords(const ControlTable& controls, const IPoint2D& p, const UIControlID& id) {
    const IRect2D r = controls.getControl(id).boundingbox->get();
    return {Int32::add(p.x, Int32::neg(r.x)), Int32::add(p.y, Int32::neg(r.y))};
}

std::vector<PointerRoute> routeToControls(const ControlTable& controls, const std::vector<UIControlID>& ids,
                                          const IPoint2D& p, bool& taken) {
    std::vector<PointerRoute> routes;
    for (const UIControlID& id : ids) {
        // containsPoint runs before the taken test, so a later control that fails to look up still
        // raises.
        if (!containsPoint(controls, p, id) || taken) continue;
        taken = true;
        routes.push_back({id, toControlCoords(controls, p, id), std::make_shared<std::int32_t>(0)});
    }
    return routes;
}

}  // namespace mekalo
