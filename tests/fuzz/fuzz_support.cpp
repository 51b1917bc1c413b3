/*
 * Support for the fuzz targets: a harness whose report cells send text and lines to an in-memory
 * sink and turn errors and bugs into exceptions, an environment switch that makes Bugs fatal, and
 * a scratch folder for each process that holds every input as a file. workDir makes the folder on
 * its first call and arranges its removal at exit. writeSource and sourceFile both go through it,
 * and emptyWorkDir clears its contents between inputs while keeping the folder.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace mekalo::fuzz {

// The header declares sink before cells and cells before access, so each is built before the
// member that takes it here.
Harness::Harness() : cells(sink), access(cells) {
    // The targets of the running GUI, with dialogs replaced by the sink.
    setReportTarget(cells.textTarget, target::ToStream{&sink});
    setReportTarget(cells.lineTarget, target::ToStreamLine{&sink});
    // Errors and bugs raise instead of printing, so expectOwnErrorsOnly can catch them as the
    // ordinary end of a bad input.
    setReportTarget(cells.errorTarget, target::RaiseError{});
    setReportTarget(cells.bugTarget, target::RaiseBug{});
    progress.setRoute(&sink);
}

bool bugsAreFindings() {
    // The environment is read once per process; only the exact value "1" makes bugs findings.
    static const bool on = [] {
        const char* v = std::getenv("MEKALO_FUZZ_BUGS");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}

void bugFound(const Bug& bug) {
    std::fprintf(stderr, "Bug raised: %s\n", bug.message.c_str());
    // Aborting makes libFuzzer keep the input as a crash, with the bug's text already on stderr.
    std::abort();
}

namespace {

struct RemoveAtExit {
    std::filesystem::path dir;
    ~RemoveAtExit() {
        std::error_code ec;
        // Runs during static destruction; the error_code form keeps a failed removal from throwing
        // at exit.
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

const std::filesystem::path& workDir() {
    static const std::filesystem::path dir = [] {
        // /dev/shm, where it exists, keeps the per-input writes in memory.
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                     : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/mekalo-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place and creates the folder; without it no target can
        // run, so failure aborts.
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    // Holds its own copy of the path, so the removal does not depend on dir still being alive.
    static const RemoveAtExit removeAtExit{dir};
    return dir;
}

// Only the entries go; the folder stays, so the path that workDir cached remains usable. Errors
// are ignored.
void emptyWorkDir() {
    std::error_code ec;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(workDir(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

std::filesystem::path writeSource(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path source = workDir() / "input";
    std::FILE* f = std::fopen(source.c_str(), "wb");
    if (!f) std::abort();
    // "wb" truncates the previous input of the same name; for an empty input fwrite is skipped and
    // the file stays empty.
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return source;
}

InputPosition sourceFile(const std::uint8_t* data, std::size_t size) {
    return InputPosition::openFile(writeSource(data, size).string());
}

}  // namespace mekalo::fuzz
