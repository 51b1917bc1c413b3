/*
 * Builders that wrap each source-expression case in an SLSourceExpr handle, so generator code can
 * write slBinOp(slVarRef("P"), "+", slFloatConst(1)) without naming the nested case structs.
 * Strings and vectors are taken by value and moved into the node, so a temporary argument is not
 * copied again.
 */
#include "renderman/sl_tree.h"

namespace mekalo {

SLSourceExpr slVarRef(std::string name) { return SLSourceExpr::VarRef{std::move(name)}; }

SLSourceExpr slStringConst(std::string text) { return SLSourceExpr::StringConst{std::move(text)}; }

SLSourceExpr slFloatConst(double value) { return SLSourceExpr::FloatConst{value}; }

SLSourceExpr slTextureCall(std::vector<SLSourceExpr> arguments) {
    return SLSourceExpr::TextureCall{std::move(arguments)};
}

SLSourceExpr slFunCall(std::string name, std::vector<SLSourceExpr> arguments) {
    return SLSourceExpr::FunCall{std::move(name), std::move(arguments)};
}

SLSourceExpr slBinOp(SLSourceExpr left, std::string op, SLSourceExpr right) {
    return SLSourceExpr::BinOp{std::move(left), std::move(op), std::move(right)};
}

SLSourceExpr slTuple(std::vector<SLSourceExpr> elements) { return SLSourceExpr::Tuple{std::move(elements)}; }

// The code is stored as given; turning it into a type, with unknown codes read as float, is left
// to slTypeOfCode.
SLSourceExpr slCast(SLTypeCode type, SLSourceExpr value) { return SLSourceExpr::Cast{type, std::move(value)}; }

SLSourceExpr slMinusI() { return SLSourceExpr::MinusI{}; }

}  // namespace mekalo
