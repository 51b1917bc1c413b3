#pragma once
// The reader half of the LWOB importer: the progress line, the read of the
// file and the scene, and the reports that frame a failure.

#include <string>

#include "importers/binary_input.h"
#include "importers/import_context.h"
#include "values/mekl_value.h"

namespace mekalo::LWOBImport {

// Writes "Reading IFF LWOB (LightWave3D Object before [6]) file " + fileName
// + "\n" to the progress route, reads the file from its first byte and
// returns the scene. Failures are reported to ctx.cells.errorTarget:
//   a syntax error of the read as "Syntax error: " + message + "\n", that
//     report then (like any other failure of the read) as the cause of
//     "Error: Could not read input file " + fileName + "\n";
//   a failure while the scene is assembled as the cause of
//     "Error: Could not read the input file " + fileName + "\n".
MeklValue readLWOB(const std::string& fileName, const InputPosition& start, ImportContext& ctx);

}  // namespace mekalo::LWOBImport
