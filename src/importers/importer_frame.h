#pragma once
// The importer frame: which reader takes a source file. The choice looks at
// the content only, never at the name:
//   pass 1, on the file's bytes: the LWOB probe, then the LWO2 probe;
//   pass 2, on the file as text: the Unreal T3D probe;
//   pass 3, a confirming pass over every probe: none accepts raises
//     NoImporterFound, two or more raise MultipleImportersFound.
// The first probe that accepts has its reader read the file; a reader's own
// failure (reported through ctx.cells.errorTarget) passes through unchanged.
//
// The file is in memory once (a regular file mapped, anything else read and
// closed at once); the probes and the reader work on it, and the reader lets
// the pages go once they are parsed.

#include <string>
#include <string_view>

#include "importers/binary_input.h"
#include "importers/import_context.h"
#include "values/mekl_value.h"

namespace mekalo::ImporterFrame {

// The IFF probes: "FORM", any 4-byte length, then the form type "LWOB" or
// "LWO2". Never fail: a short or unreadable header means no.
bool probeLWOB(const InputPosition& start);
bool probeLWO2(const InputPosition& start);

// The T3D probe: after optional white space "Begin PolyList", then after
// optional white space "Begin Polygon". Never fails.
bool probeT3D(std::string_view text);

// Opens the file (Io when it cannot be opened or read), chooses the importer
// and returns the scene it reads.
MeklValue chooseImporter(const std::string& fileName, ImportContext& ctx);

}  // namespace mekalo::ImporterFrame
