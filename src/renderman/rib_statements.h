#pragma once
// The statements that both the RIB scene writer and the shader generation
// write into the open RIB file.

#include <span>
#include <string>
#include <string_view>

#include "renderman/rib_output.h"
#include "renderman/rib_tokens.h"

namespace mekalo::ExportRIB {

// "Declare", the quoted name, the quoted type and a line end; the name is
// then registered as a token and returned.
std::string outDeclare(RibRoutes& routes, RibTokenSet& tokens, std::string_view name, std::string_view type);

// The keyword ("Color", "Opacity"), then the values in brackets, and a line end.
void writeColorStatement(RibRoutes& routes, std::string_view keyword, std::span<const double> color);

}  // namespace mekalo::ExportRIB
