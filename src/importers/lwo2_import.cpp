#include "importers/lwo2_import.h"

#include <utility>

#include "errors/report.h"
#include "importers/lwo2_reader.h"
#include "importers/lwo2_scene.h"

namespace mekalo::LWO2Import {

MeklValue readLWO2(const std::string& fileName, const InputPosition& start, ImportContext& ctx) {
    outF(ctx.progress, "Reading IFF LWO2 (LightWave3D Object after [6]) file " + fileName + " \n");

    // Reading: a malformed file is reported as a syntax error first, and
    // every failure of the reading then as the failure to read the file.
    LWO2::LWO2File file = withCause(
        ctx.cells.errorTarget, kSeverityError, [&] { return "Error: Could not read input file " + fileName + "\n"; },
        [&] {
            try {
                return LWO2Reader::readLWO2File(start);
            } catch (const SyntaxError& e) {
                reportFailure(kSeverityError, ctx.cells.errorTarget, "Syntax error: " + e.message + "\n");
            }
        });

    // Assembly: the layers into one scene.
    return withCause(
        ctx.cells.errorTarget, kSeverityError,
        [&] { return "Error: Could not read the input file " + fileName + "\n"; },
        [&] { return LWO2ToMeklScene::lwo2ToScene(std::move(file), ctx.cells); });
}

}  // namespace mekalo::LWO2Import
