#pragma once
// Shared by the value tests: the report cells in their two settings and the
// outcome of a step (what was written, what was raised).

#include <string>

#include "errors/report.h"
#include "values/field_access.h"

namespace mekalo::test {

// The four cells over a string stream (the setting before the GUI exists),
// switchable to the raising targets the accessors have once the GUI runs.
struct Cells {
    StringOutput out;
    ReportCells cells{out};
    FieldAccess access{cells};

    void raising() {
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
    }
};

struct Outcome {
    std::string raised;  // "none", "Error", "Bug", "PlainError", "PlainBug", or an exception name
    std::string message;
    double severity = 0.0;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{" << o.raised << ", \"" << o.message << "\", " << o.severity << "}";
}

template <class F>
Outcome outcomeOf(F&& step) {
    try {
        step();
        return {"none", "", 0.0};
    } catch (const Error& e) {
        return {"Error", e.message, e.severity};
    } catch (const Bug& e) {
        return {"Bug", e.message, e.severity};
    } catch (const PlainError&) {
        return {"PlainError", "", 0.0};
    } catch (const PlainBug&) {
        return {"PlainBug", "", 0.0};
    } catch (const EGeneric& e) {
        return {"EGeneric", e.value.typeName + ": " + e.value.message, 0.0};
    } catch (const Exn& e) {
        return {e.name(), "", 0.0};
    }
}

}  // namespace mekalo::test
