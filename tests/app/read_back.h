#pragma once
// Reading an output back with the program's own importers.

#include <cstddef>
#include <filesystem>

#include "errors/exceptions.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "importers/import_context.h"
#include "importers/importer_frame.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::test {

// The number of faces of the object the file holds; a file no importer reads
// raises its failure.
inline std::size_t facesIn(const std::filesystem::path& file) {
    StringOutput out;
    ReportCells cells(out);
    cells.errorTarget.set(target::RaiseError{});
    cells.bugTarget.set(target::RaiseBug{});
    FieldAccess access(cells);
    ProgressRoute progress;
    ImportContext context{cells, access, progress, out};
    const MeklValue scene = ImporterFrame::chooseImporter(file.string(), context);
    return scene.asRecord().find("mesh")->value().asRecord().find("faces")->value().asList().size();
}

}  // namespace mekalo::test
