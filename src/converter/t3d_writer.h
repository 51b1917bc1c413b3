#pragma once
// The Unreal brush writer: one scene as a T3D polygon list of convex,
// textured polygons of at most 16 vertices.
//
// Usage (the conversion run, after the scene changes):
//   ExportUnrealT3D::T3DWriterContext context{cells, access, standardOutput, "Unix"};
//   ExportUnrealT3D::translate(context, scene, "out.t3d");
//
// translate opens the output file first (openOutputFile, errors/output_file.h)
// and then writes it front to back; the file takes its name only when it is
// complete, so any failure raises and leaves an older file of that name as it
// was. Problems that do not stop the file are
// written to `warnings` (flushed at once), the notices of faces that cannot
// be split into convex pieces included; only a face of two corners, which is
// dropped, is reported to cells.lineTarget ("Degenerate convex polygon
// found!\n").

#include <string>

#include "converter/t3d_writer_context.h"
#include "errors/text_output.h"
#include "values/mekl_value.h"

namespace mekalo::ExportUnrealT3D {

// Writes the scene as the T3D file `outputName`.
void translate(const T3DWriterContext& context, const MeklValue& scene, const std::string& outputName);

// The same text written to any output (translate opens the file and calls it).
void writeT3D(const T3DWriterContext& context, const MeklValue& scene, TextOutput& out);

}  // namespace mekalo::ExportUnrealT3D
