#pragma once
// What every part of the Unreal brush writer works with (the writer itself:
// converter/t3d_writer.h).

#include <string>
#include <string_view>

#include "errors/report.h"
#include "errors/text_output.h"
#include "values/field_access.h"

namespace mekalo::ExportUnrealT3D {

struct T3DWriterContext {
    // lineTarget: faces that are dropped; errorTarget: the scene checks and
    // the index failures; bugTarget: field access.
    ReportCells& cells;
    const FieldAccess& access;
    // Warnings that leave the file going: the program's standard output.
    TextOutput& warnings;
    // "Unix" or "Windows": how an image's file name is rendered before the
    // texture name is taken from it.
    std::string_view operatingSystemType;
    // The file the scene was read from, which the output must never replace.
    std::string sourceName = {};
};

}  // namespace mekalo::ExportUnrealT3D
