#pragma once
// What every fuzz target shares: report cells that raise instead of printing
// (as they do while the GUI runs), and a run that takes the program's own
// exceptions as the expected end of a bad input. Anything else (a crash, a
// sanitizer report, a foreign exception, a hang) is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "errors/exceptions.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "importers/binary_input.h"
#include "importers/import_context.h"
#include "values/field_access.h"

namespace mekalo::fuzz {

struct Harness {
    Harness();
    StringOutput sink;
    ReportCells cells;
    FieldAccess access;
    ProgressRoute progress;

    // What an importer is handed; standard output goes to the sink too.
    ImportContext importContext() { return ImportContext{cells, access, progress, sink}; }
};

// With MEKALO_FUZZ_BUGS=1 in the environment, a Bug (the program's report of
// its own internal failure) ends the run as a finding, with its text.
bool bugsAreFindings();
[[noreturn]] void bugFound(const Bug& bug);

// Runs step; a mekalo exception is an ordinary outcome for a bad input.
template <class Step>
void expectOwnErrorsOnly(Step&& step) {
    try {
        step();
    } catch (const Bug& bug) {
        if (bugsAreFindings()) bugFound(bug);
    } catch (const Exn&) {
    }
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own, in memory where the machine has /dev/shm;
// it is removed when the process ends.
const std::filesystem::path& workDir();
void emptyWorkDir();

// The input as the source file "input" in the work folder; sourceFile opens
// it as the conversion opens its sources.
std::filesystem::path writeSource(const std::uint8_t* data, std::size_t size);
InputPosition sourceFile(const std::uint8_t* data, std::size_t size);

// One input through an importer: read(name, start, ctx) from the first byte
// of the input as a file, with a fresh message sink each time.
template <class Read>
int importBytes(const std::uint8_t* data, std::size_t size, const char* name, Read read) {
    static Harness* h = new Harness();
    h->sink.clear();
    ImportContext ctx = h->importContext();
    const InputPosition start = sourceFile(data, size);
    expectOwnErrorsOnly([&] { read(name, start, ctx); });
    return 0;
}

}  // namespace mekalo::fuzz
