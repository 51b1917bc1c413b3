#pragma once
// The conversion run: what the convert button does once the main window has
// collected its control values. It checks the settings, then converts every
// selected source file, in list order, into one output file of its own, and
// ends with "Done!\n" on the progress route.
//
// Usage:
//   ConversionEnvironment env{cells, access, progress, standardOutput, ribRoutes, ribTokens, slTables};
//   runConversion(controls, env);
//
// Per file: the importer is chosen by content and reads the scene; the
// effective scale and default texture size are written; the settings change
// the scene; the writer of the chosen format writes it. The progress lines:
//   "Reading ..." (the importer's), "Using object scale factor 1\n",
//   "Using texture resolution 512x512 as the default resolution\n",
//   "Converting imported data\n", "Writing ..." (per format), and at the end "Done!\n".
//
// Failures: a settings problem is shown (cells.textTarget) and ends the run
// quietly. Every other failure ends the whole run by an exception, leaving the
// files written so far: a source that cannot be opened ("Could not open file
// " + name + "\n" and its cause, the system's reason, to cells.errorTarget), a
// source no importer accepts ("Error: The file " + name + " is not an object
// this program can read. ..." to cells.errorTarget), several importers, a
// reader's failure, a failure of the scene changes, and any failure of a
// writer ("Error: Could not write output file " + name + "\n" and its cause,
// to cells.errorTarget). An output file that is the source file itself is such
// a write failure, and nothing is written to it.

#include "converter/conversion_settings.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "values/field_access.h"

namespace mekalo {

class RibRoutes;
class RibTokenSet;
struct SlTables;

namespace MekaloConverter {

struct ConversionEnvironment {
    // textTarget, lineTarget, errorTarget and bugTarget are the message,
    // internal, error and bug report targets of the application.
    ReportCells& cells;
    const FieldAccess& access;
    ProgressRoute& progress;
    // The program's standard output: the T3D reader's syntax-error line and
    // the T3D writer's warnings.
    TextOutput& standardOutput;
    RibRoutes& ribRoutes;
    RibTokenSet& ribTokens;
    const SlTables& slTables;
};

// The run constants.
inline constexpr double kDefaultScaleT3D = 40.0;
inline constexpr double kDefaultScale = 1.0;
inline constexpr double kDefaultTextureSize = 512.0;

enum class ConversionOutcome {
    Done,          // every file converted, "Done!\n" written
    EndedQuietly,  // the settings check reported a problem; nothing converted
};

ConversionOutcome runConversion(const ConversionControls& controls, ConversionEnvironment& env);

}  // namespace MekaloConverter

}  // namespace mekalo
