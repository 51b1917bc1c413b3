#include "converter/conversion_run.h"

#include <string>
#include <utility>
#include <vector>

#include "converter/canonical_changes.h"
#include "converter/lwo2_writer.h"
#include "converter/t3d_writer.h"
#include "errors/number_text.h"
#include "errors/output_file.h"
#include "importers/import_context.h"
#include "importers/importer_frame.h"
#include "importers/neutral_file_names.h"
#include "renderman/rib_scene.h"
#include "renderman/shader_generation.h"

namespace mekalo::MekaloConverter {

namespace {

struct OutputPair {
    std::string outputName;
    std::string sourceName;
};

std::vector<OutputPair> outputPairs(const ConversionSettings& s) {
    std::vector<OutputPair> pairs;
    pairs.reserve(s.sourceFiles.size());
    for (const std::string& source : s.sourceFiles) {
        std::string output = s.destinationName.empty() ? replaceFileExtension(s.outputExtension, source)
                                                       : s.destinationName;
        pairs.push_back({std::move(output), source});
    }
    return pairs;
}

// The writer's work, under the handler that turns any failure into the
// write-failure report. Writing over the source would destroy it, so that
// fails before the writer starts (the writers' opener checks it again, for
// every file it opens).
template <class Write>
void underWriteHandler(ConversionEnvironment& env, const OutputPair& pair, Write&& write) {
    withCause(
        env.cells.errorTarget, kSeverityError,
        [&] { return "Error: Could not write output file " + pair.outputName + "\n"; },
        [&] {
            refuseSourceAsOutput(pair.outputName, pair.sourceName, env.cells.errorTarget);
            write();
        });
}

// What the files of one conversion share.
struct RunState {
    // Every RIB file of the conversion takes its shader names from one set:
    // two sources with a surface of one name would otherwise write one
    // shader file, and the earlier RIB file would render with the later
    // source's shader.
    ExportRI::ShaderNames shaderNames;
};

void writeScene(ConversionEnvironment& env, const ConversionSettings& s, const OutputPair& pair, const MeklValue& scene,
                RunState& run) {
    if (s.outputFormat == kFormatLWO2) {
        outF(env.progress, "Writing LightWave LWO2 (LightWave3D Object after [6]) file " + pair.outputName + "\n");
        underWriteHandler(env, pair, [&] {
            MeklToLWO2::translate(MeklToLWO2::WriterContext{env.cells.errorTarget, env.access, pair.sourceName}, scene,
                                  pair.outputName);
        });
    } else if (s.outputFormat == kFormatT3D) {
        outF(env.progress, "Writing Unreal brush file " + pair.outputName + "\n");
        underWriteHandler(env, pair, [&] {
            ExportUnrealT3D::T3DWriterContext context{env.cells, env.access, env.standardOutput, s.operatingSystemType,
                                                      pair.sourceName};
            ExportUnrealT3D::translate(context, scene, pair.outputName);
        });
    } else if (s.outputFormat == kFormatRIB) {
        // The RIB export writes its own progress line and has its own
        // write-failure handler; only the check of the name runs here.
        underWriteHandler(env, pair, [] {});
        ExportRIB::RIBExportContext context{env.cells,    env.access,   env.ribRoutes,        env.ribTokens,
                                            env.progress, env.slTables, s.operatingSystemType};
        context.shaderNames = &run.shaderNames;
        context.sourceName = pair.sourceName;
        ExportRIB::exportRIB(scene, pair.outputName, context);
    } else {
        // The check admits no other format.
        throw Match();
    }
}

void convertFile(ConversionEnvironment& env, const ConversionSettings& s, const OutputPair& pair, RunState& run) {
    ImportContext importContext{env.cells, env.access, env.progress, env.standardOutput};
    MeklValue scene;
    try {
        scene = ImporterFrame::chooseImporter(pair.sourceName, importContext);
    } catch (const Io& cause) {
        reportFailureWithCause(env.cells.errorTarget, kSeverityError, "Could not open file " + pair.sourceName + "\n",
                               cause);
    } catch (const NoImporterFound&) {
        // The user's file, not a fault of the program: say what it reads.
        reportFailure(kSeverityError, env.cells.errorTarget,
                      "Error: The file " + pair.sourceName +
                          " is not an object this program can read. It reads LightWave objects (LWOB and LWO2) "
                          "and Unreal T3D brush lists that begin with \"Begin PolyList\".\n");
    }

    double scale = s.scale;
    if (scale == 0.0) scale = s.outputFormat == kFormatT3D ? kDefaultScaleT3D : kDefaultScale;
    outF(env.progress, "Using object scale factor " + realToString(scale) + "\n");

    double width = s.textureWidth;
    if (width == 0.0) {
        outF(env.progress, "Warning: Texture width may not be 0\n");
        width = kDefaultTextureSize;
    }
    double height = s.textureHeight;
    if (height == 0.0) {
        outF(env.progress, "Warning: Texture height may not be 0\n");
        height = kDefaultTextureSize;
    }
    outF(env.progress, "Using texture resolution " + realToString(width) + "x" + realToString(height) +
                           " as the default resolution\n");
    outF(env.progress, "Converting imported data\n");

    const CanonicalContext canonical{env.cells, env.access, env.progress};
    MeklValue changed = modifyCanonical(canonical, scene, s, scale, width, height);
    scene = MeklValue();  // the imported scene is not needed any more
    writeScene(env, s, pair, changed, run);
}

}  // namespace

ConversionOutcome runConversion(const ConversionControls& controls, ConversionEnvironment& env) {
    try {
        const ConversionSettings settings = checkConversionSettings(controls, env.cells.textTarget);
        RunState run;
        for (const OutputPair& pair : outputPairs(settings)) convertFile(env, settings, pair, run);
        outF(env.progress, "Done!\n");
        return ConversionOutcome::Done;
    } catch (const InputError&) {
        return ConversionOutcome::EndedQuietly;
    }
}

}  // namespace mekalo::MekaloConverter
