/*
 * Writes two RIB statement forms through the output routes: a Declare line whose name also enters
 * the token set and is returned, and a keyword followed by a bracketed number array.
 */
#include "renderman/rib_statements.h"

namespace mekalo::ExportRIB {

std::string outDeclare(RibRoutes& routes, RibTokenSet& tokens, std::string_view name, std::string_view type) {
    outF(routes, "Declare");
    outSPF(routes);
    ribQuoted(routes, name);
    outSPF(routes);
    ribQuoted(routes, type);
    outNLF(routes);
    return ribTokenInsert(tokens, name);
}

void writeColorStatement(RibRoutes& routes, std::string_view keyword, std::span<const double> color) {
    outF(routes, keyword);
    outSPF(routes);
    ribRealArray(routes, color, true);
    outNLF(routes);
}

}  // namespace mekalo::ExportRIB
