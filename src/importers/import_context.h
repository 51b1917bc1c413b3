#pragma once
// What every importer is handed for one source file: where its progress line
// goes, the report cells its failures and warnings go to, the typed field
// access, and the program's standard output (the T3D reader writes its
// syntax-error line there directly).

#include "errors/progress_route.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "values/field_access.h"

namespace mekalo {

struct ImportContext {
    ReportCells& cells;  // errorTarget for failures, lineTarget for warnings and notices
    const FieldAccess& access;
    ProgressRoute& progress;  // outF
    TextOutput& standardOutput;
};

}  // namespace mekalo
