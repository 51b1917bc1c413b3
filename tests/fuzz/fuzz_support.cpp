#include "fuzz_support.h"

namespace mekalo::fuzz {

Harness::Harness() : cells(sink), access(cells) {
    // The targets of the running GUI, with dialogs replaced by the sink.
    setReportTarget(cells.textTarget, target::ToStream{&sink});
    setReportTarget(cells.lineTarget, target::ToStreamLine{&sink});
    setReportTarget(cells.errorTarget, target::RaiseError{});
    setReportTarget(cells.bugTarget, target::RaiseBug{});
    progress.setRoute(&sink);
}

}  // namespace mekalo::fuzz
