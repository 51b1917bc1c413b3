#pragma once
// Shared by the importer tests: an import context over string sinks (the
// report cells in their GUI setting for failures, a stream for warnings),
// the scene as text, and the outcome of a read.

#include <bit>
#include <cstdint>
#include <initializer_list>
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

// A vertex record as the record printer writes it as a list element whose
// braces stand `indent` blanks in; the coordinates in their printed form.
inline std::string vertexText(const std::string& x, const std::string& y, const std::string& z, int indent = 6) {
    const std::string in(static_cast<std::size_t>(indent), ' ');
    return in + "{\n" + in + "  point: {\n" + in + "    x: " + x + "\n" + in + "    y: " + y + "\n" + in +
           "    z: " + z + "\n" + in + "  }\n" + in + "}\n";
}

// A face record of the whole scene's text: corners holding "vertex" only.
inline std::string faceText(std::initializer_list<int> corners, int surface) {
    std::string s = "      {\n        corners: ";
    if (corners.size() == 0) {
        s += "[]\n";
    } else {
        s += "[\n";
        for (int c : corners) s += "          {\n            vertex: " + std::to_string(c) + "\n          }\n";
        s += "        ]\n";
    }
    return s + "        surface: " + (surface < 0 ? "~" + std::to_string(-surface) : std::to_string(surface)) +
           "\n      }\n";
}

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

// How a SyntaxError with this message reads at the end of a chain.
inline std::string syntaxErrorText(const std::string& message) { return "Syntax error: " + message + "\n"; }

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
