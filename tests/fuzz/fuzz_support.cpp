#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mekalo::fuzz {

Harness::Harness() : cells(sink), access(cells) {
    // The targets of the running GUI, with dialogs replaced by the sink.
    setReportTarget(cells.textTarget, target::ToStream{&sink});
    setReportTarget(cells.lineTarget, target::ToStreamLine{&sink});
    setReportTarget(cells.errorTarget, target::RaiseError{});
    setReportTarget(cells.bugTarget, target::RaiseBug{});
    progress.setRoute(&sink);
}

bool bugsAreFindings() {
    static const bool on = [] {
        const char* v = std::getenv("MEKALO_FUZZ_BUGS");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}

void bugFound(const Bug& bug) {
    std::fprintf(stderr, "Bug raised: %s\n", bug.message.c_str());
    std::abort();
}

}  // namespace mekalo::fuzz
