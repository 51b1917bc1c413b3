// convert_file INPUT FORMAT OUTPUT
//
// Runs one conversion through the conversion run, as the convert button
// does, with every other setting at its default (scale 0, texture size 512,
// no coordinate transformation, no resolution detection, "Unix"). FORMAT is
// "LWO2", "Unreal.T3D" or "RIB". Progress lines go to standard output; a
// failure is reported on standard error and the exit status is 1. A tool for
// measuring the whole conversion (time, peak memory), not part of the program.

#include <cstdio>
#include <memory>
#include <string>

#include "converter/conversion_run.h"
#include "converter/default_controls.h"
#include "errors/exceptions.h"
#include "errors/out_stream.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "renderman/rib_output.h"
#include "renderman/rib_tokens.h"
#include "renderman/sl_types.h"
#include "values/field_access.h"

using namespace mekalo;

namespace {

MekaloConverter::ConversionControls controlsFor(const std::string& input, const std::string& format,
                                                const std::string& output) {
    MekaloConverter::ConversionControls c = test::defaultControls({input}, format);
    c.destfilename.text = output;
    return c;
}

int run(const std::string& input, const std::string& format, const std::string& output) {
    std::unique_ptr<OutStream> out = OutStream::overDescriptor(1);
    std::unique_ptr<OutStream> err = OutStream::overDescriptor(2);
    ReportCells cells(*err);
    // Settings messages are dialog texts without a line end.
    cells.textTarget.set(target::ToStreamLine{err.get()});
    cells.lineTarget.set(target::ToStreamLine{err.get()});
    cells.errorTarget.set(target::RaiseError{});
    cells.bugTarget.set(target::RaiseBug{});
    FieldAccess access(cells);
    ProgressRoute progress;
    progress.setRoute(out.get());
    RibRoutes ribRoutes(cells.lineTarget);
    RibTokenSet ribTokens;
    registerPredefinedRibTokens(ribTokens);
    const SlTables slTables = slBuildTables();
    MekaloConverter::ConversionEnvironment env{cells, access, progress, *out, ribRoutes, ribTokens, slTables};

    int status = 1;
    std::string report;
    try {
        if (MekaloConverter::runConversion(controlsFor(input, format, output), env) ==
            MekaloConverter::ConversionOutcome::Done)
            status = 0;
    } catch (const Error& e) {
        report = e.message;
    } catch (const Bug& e) {
        report = e.message;
    } catch (...) {
        report = exnToText(*currentException());
    }
    out->flush();
    if (!report.empty()) {
        err->write(report);
        if (report.back() != '\n') err->write("\n");
    }
    err->flush();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: convert_file INPUT FORMAT OUTPUT   (FORMAT: LWO2, Unreal.T3D or RIB)\n", stderr);
        return 2;
    }
    try {
        return run(argv[1], argv[2], argv[3]);
    } catch (...) {
        std::fputs("convert_file: the report could not be written\n", stderr);
        return 1;
    }
}
