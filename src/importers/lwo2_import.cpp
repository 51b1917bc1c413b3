#include "importers/lwo2_import.h"

#include "errors/report.h"

namespace mekalo::LWO2Import {

MeklValue readLWO2(const std::string& fileName, const InputPosition&, ImportContext& ctx) {
    reportFailure(kSeverityError, ctx.cells.errorTarget,
                  "Error: Could not read input file " + fileName + "\n");
}

}  // namespace mekalo::LWO2Import
