#pragma once
// Shared by the importer tests: an import context over string sinks (the
// report cells in their GUI setting for failures, a stream for warnings),
// the scene as text, and the outcome of a read.

#include <bit>
#include <cstdint>
#include <string>

#include "byte_builder.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "importers/import_context.h"
#include "values/field_access.h"
#include "values/mekl_print.h"

namespace mekalo::test {

// errorTarget raises Error with the whole chained text, bugTarget raises Bug
// (as once the GUI runs); lineTarget and textTarget write to `reports`.
struct ImportHarness {
    StringOutput reports;
    ReportCells cells{reports};
    FieldAccess access{cells};
    StringOutput progressText;
    ProgressRoute progress;
    StringOutput standardOutput;
    ImportContext ctx{cells, access, progress, standardOutput};

    ImportHarness() {
        progress.setRoute(&progressText);
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
    }
};

// The scene as the record printer writes it.
inline std::string sceneText(const MeklValue& scene) { return printMeklValue(scene); }

// The message of the Error a step raises, or a note of what else happened.
template <class F>
std::string errorOf(F&& step) {
    try {
        step();
        return "(no error)";
    } catch (const Error& e) {
        return e.message;
    } catch (const Exn& e) {
        return std::string("(exception ") + e.name() + ")";
    }
}

// How the reader's SyntaxError reads at the end of a chain.
inline const std::string kSyntaxErrorText =
    "Software bug: Unanticipated exception of type: SyntaxError raised with the following message: SyntaxError";

// An IEEE single, big-endian.
inline Bytes& f32(Bytes& b, float v) { return b.be32(std::bit_cast<std::uint32_t>(v)); }
inline Bytes point(float x, float y, float z) {
    Bytes b;
    f32(b, x);
    f32(b, y);
    f32(b, z);
    return b;
}

}  // namespace mekalo::test
