#pragma once
// What the converter tests share: report cells set up as the running GUI has
// them (messages and internal notices recorded as dialogs, errors and bugs
// raised), the progress route into a string, the default controls, small
// scene builders, and Bytes (importers/byte_builder.h) for comparing written
// files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/conversion_run.h"
#include "converter/default_controls.h"
#include "errors/exceptions.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "importers/byte_builder.h"
#include "renderman/rib_output.h"
#include "renderman/rib_tokens.h"
#include "renderman/sl_types.h"
#include "support/recording_dialogs.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::test {

struct ConverterHarness {
    ConverterHarness() {
        cells.textTarget.set(target::ToDialogAlt{&messageDialogs});
        cells.lineTarget.set(target::ToDialog{&internalDialogs});
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
        progress.setRoute(&messages);
    }

    StringOutput standardOutput;
    ReportCells cells{standardOutput};
    RecordingDialogs messageDialogs;   // textTarget
    RecordingDialogs internalDialogs;  // lineTarget
    FieldAccess access{cells};
    StringOutput messages;  // the message area
    ProgressRoute progress;
    RibRoutes ribRoutes{cells.lineTarget};
    RibTokenSet ribTokens;
    SlTables slTables = slBuildTables();
    MekaloConverter::ConversionEnvironment env{cells, access, progress, standardOutput, ribRoutes, ribTokens, slTables};
};

// The message of the Error that f raises; "" when it returns.
template <class F>
std::string errorMessageOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message;
    }
    return "";
}

// Scene builders.
inline MeklValue point(double x, double y, double z) {
    return MeklValue::RECORD({{"x", MeklValue::REAL(x)}, {"y", MeklValue::REAL(y)}, {"z", MeklValue::REAL(z)}});
}
inline MeklValue vertex(double x, double y, double z) { return MeklValue::RECORD({{"point", point(x, y, z)}}); }
inline MeklValue st(double s, double t) {
    return MeklValue::RECORD({{"s", MeklValue::REAL(s)}, {"t", MeklValue::REAL(t)}});
}
inline MeklValue corner(std::int32_t v) { return MeklValue::RECORD({{"vertex", MeklValue::INT(v)}}); }
inline MeklValue face(std::vector<MeklValue> corners, std::int32_t surface = -1) {
    return MeklValue::RECORD({{"corners", MeklValue::LIST(MeklSeq(corners))}, {"surface", MeklValue::INT(surface)}});
}
inline MeklValue faceOf(const std::vector<std::int32_t>& indices) {
    std::vector<MeklValue> corners;
    for (std::int32_t i : indices) corners.push_back(corner(i));
    return face(corners);
}
inline MeklValue mesh(std::vector<MeklValue> vertices, std::vector<MeklValue> faces) {
    return MeklValue::RECORD(
        {{"vertices", MeklValue::LIST(MeklSeq(vertices))}, {"faces", MeklValue::LIST(MeklSeq(faces))}});
}
inline MeklValue scene(MeklValue meshValue, std::vector<MeklValue> surfaces = {}, std::vector<MeklValue> images = {}) {
    return MeklValue::RECORD({{"mesh", meshValue},
                              {"surfaces", MeklValue::LIST(MeklSeq(surfaces))},
                              {"images", MeklValue::LIST(MeklSeq(images))}});
}

}  // namespace mekalo::test
