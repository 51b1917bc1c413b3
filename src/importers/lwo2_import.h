#pragma once
// The reader half of the LWO2 importer: reads a whole LightWave object of
// form type "LWO2" into the canonical scene. The content test and the choice
// of importer are the importer frame's.

#include <string>

#include "importers/binary_input.h"
#include "importers/import_context.h"
#include "values/mekl_value.h"

namespace mekalo::LWO2Import {

// Writes the reading line "Reading IFF LWO2 (LightWave3D Object after [6])
// file " + fileName + " \n" through ctx.progress, reads the file from its
// first byte (LWO2Reader) and returns the scene (LWO2ToMeklScene).
//
// Failures are reported through ctx.cells.errorTarget and raised:
//   a SyntaxError while reading: "Syntax error: " + its message + "\n", then
//     that failure as the cause of "Error: Could not read input file " +
//     fileName + "\n";
//   any other failure while reading: the cause of the same report;
//   any failure while the scene is made: the cause of "Error: Could not read
//     the input file " + fileName + "\n".
// Warnings and notices of the scene go to ctx.cells.lineTarget and textTarget.
MeklValue readLWO2(const std::string& fileName, const InputPosition& start, ImportContext& ctx);

}  // namespace mekalo::LWO2Import
