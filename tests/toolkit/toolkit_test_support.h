#pragma once
// Shared by the toolkit tests: what a step raised, as one comparable text.

#include <ostream>
#include <string>

#include "errors/exceptions.h"
#include "toolkit/control_id.h"
#include "toolkit/irect2d.h"

namespace mekalo {

inline void PrintTo(const UIControlID& id, std::ostream* os) { *os << "#" << id.index(); }
inline void PrintTo(const IRect2D& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

}  // namespace mekalo

namespace mekalo::test {

// "none" when the step returns; "<kind>: <message>" for an EGeneric in its
// ordinary form; the exception's name for any other exception.
template <class F>
std::string failureOf(F&& step) {
    try {
        step();
    } catch (const EGeneric& e) {
        return e.value.isBug ? "bug: " + e.value.message : e.value.typeName + ": " + e.value.message;
    } catch (const Exn& e) {
        return e.name();
    }
    return "none";
}

}  // namespace mekalo::test
