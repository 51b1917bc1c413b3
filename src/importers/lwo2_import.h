#pragma once
// The reader half of the LWO2 importer: reads a whole LightWave object of
// form type "LWO2" into the canonical scene. The content test and the choice
// of importer are the importer frame's.

#include <string>

#include "importers/binary_input.h"
#include "importers/import_context.h"
#include "values/mekl_value.h"

namespace mekalo::LWO2Import {

// Writes the reading line, reads the file from its first byte and returns the
// scene; a failure is reported through ctx.cells.errorTarget and raised.
MeklValue readLWO2(const std::string& fileName, const InputPosition& start, ImportContext& ctx);

}  // namespace mekalo::LWO2Import
