/*
 * Reads an LWOB file in two phases, each under its own withCause frame. The first runs the reader
 * and pairs each SRFS name with its surface record. The second assembles the scene from that
 * result. ReadPhase carries the file and paired surfaces from the first frame into the second.
 */
#include "importers/lwob_import.h"

#include <vector>

#include "errors/report.h"
#include "importers/lwob_reader.h"
#include "importers/lwob_scene.h"

namespace mekalo::LWOBImport {

namespace {

struct ReadPhase {
    LWOBReader::LWOBFile file;
    std::vector<BFields> surfaces;
};

}  // namespace

MeklValue readLWOB(const std::string& fileName, const InputPosition& start, ImportContext& ctx) {
    outF(ctx.progress, "Reading IFF LWOB (LightWave3D Object before [6]) file " + fileName + "\n");
    TargetCell& errors = ctx.cells.errorTarget;
    ReadPhase read = withCause(
        errors, kSeverityError, [&] { return "Error: Could not read input file " + fileName + "\n"; },
        [&] {
            try {
                // pairSurfaces uses only r.file, so it must follow readLWOBFile; both sit under
                // the first message, and assembly sits under the second.
                ReadPhase r{LWOBReader::readLWOBFile(start, ctx), {}};
                r.surfaces = LWOBToMeklScene::pairSurfaces(r.file);
                return r;
            } catch (const SyntaxError& e) {
                reportFailure(kSeverityError, errors, "Syntax error: " + e.message + "\n");
            }
        });
    return withCause(
        errors, kSeverityError, [&] { return "Error: Could not read the input file " + fileName + "\n"; },
        [&] { return LWOBToMeklScene::assembleScene(read.file, read.surfaces, ctx); });
}

}  // namespace mekalo::LWOBImport
