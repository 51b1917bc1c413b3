#pragma once
// Shading-language syntax trees in their two forms.
//
// The shader generator builds a source tree: expressions without types, and
// declarations that name their types by SLTypeCode. The checker turns it into
// a typed tree, every expression rewritten into the form the printer writes.
// Expressions, statements and definitions are cheap handles to immutable
// nodes that are shared and never changed after they are made.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "renderman/sl_types.h"

namespace mekalo {

// ---------------------------------------------------------------------------
// Source trees, built by the shader generator and read only by the checker.

class SLSourceExpr {
public:
    struct VarRef;       // a variable, predefined or declared
    struct StringConst;  // a string constant
    struct FloatConst;   // a real constant
    struct TextureCall;  // a texture lookup; its type is whatever the context expects
    struct FunCall;      // a call of a built-in or user function
    struct BinOp;        // an operation given by its text ("+", "-", "*", "^", "." ...)
    struct Tuple;        // a parenthesised list; meaningful with 1, 3 or 16 elements
    struct Cast;         // a typecast
    struct MinusI;       // the negated incident vector, -I
    using Node = std::variant<VarRef, StringConst, FloatConst, TextureCall, FunCall, BinOp, Tuple, Cast, MinusI>;

    SLSourceExpr(VarRef c);
    SLSourceExpr(StringConst c);
    SLSourceExpr(FloatConst c);
    SLSourceExpr(TextureCall c);
    SLSourceExpr(FunCall c);
    SLSourceExpr(BinOp c);
    SLSourceExpr(Tuple c);
    SLSourceExpr(Cast c);
    SLSourceExpr(MinusI c);

    const Node& node() const;

private:
    std::shared_ptr<const Node> node_;
};

struct SLSourceExpr::VarRef {
    std::string name;
};
struct SLSourceExpr::StringConst {
    std::string text;
};
struct SLSourceExpr::FloatConst {
    double value;
};
struct SLSourceExpr::TextureCall {
    std::vector<SLSourceExpr> arguments;
};
struct SLSourceExpr::FunCall {
    std::string name;
    std::vector<SLSourceExpr> arguments;
};
struct SLSourceExpr::BinOp {
    SLSourceExpr left;
    std::string op;
    SLSourceExpr right;
};
struct SLSourceExpr::Tuple {
    std::vector<SLSourceExpr> elements;
};
struct SLSourceExpr::Cast {
    SLTypeCode type;
    SLSourceExpr value;
};
struct SLSourceExpr::MinusI {};

class SLSourceStatement {
public:
    struct Assign {
        std::string variable;
        SLSourceExpr value;
    };
    struct Return {
        SLSourceExpr value;
    };
    using Node = std::variant<Assign, Return>;
    SLSourceStatement(Assign c) : node_(std::make_shared<const Node>(std::move(c))) {}
    SLSourceStatement(Return c) : node_(std::make_shared<const Node>(std::move(c))) {}

    const Node& node() const { return *node_; }

private:
    std::shared_ptr<const Node> node_;
};

// One declared name. With zeroDefault set the checker gives it the
// initializer 0; otherwise a stringDefault gives it that string literal as
// initializer (a string parameter with a default file name, say).
struct SLSourceName {
    std::string name;
    bool zeroDefault = false;
    std::optional<std::string> stringDefault;
};

// One or more names of one type.
struct SLSourceDeclaration {
    SLTypeCode type;
    bool varying;  // false: no storage class
    std::vector<SLSourceName> names;
};

class SLSourceDefinition {
public:
    // Always a surface shader.
    struct ShaderDef {
        std::string name;
        std::vector<SLSourceDeclaration> parameters;
        std::vector<SLSourceDeclaration> locals;
        std::vector<SLSourceStatement> statements;
    };
    struct FunctionDef {
        SLTypeCode result;
        std::string name;
        std::vector<SLSourceDeclaration> parameters;
        std::vector<SLSourceDeclaration> locals;
        std::vector<SLSourceStatement> statements;
    };
    using Node = std::variant<ShaderDef, FunctionDef>;
    SLSourceDefinition(ShaderDef c) : node_(std::make_shared<const Node>(std::move(c))) {}
    SLSourceDefinition(FunctionDef c) : node_(std::make_shared<const Node>(std::move(c))) {}

    const Node& node() const { return *node_; }

private:
    std::shared_ptr<const Node> node_;
};

using SLSourceProgram = std::vector<SLSourceDefinition>;

// Short builders for generator code.
SLSourceExpr slVarRef(std::string name);
SLSourceExpr slStringConst(std::string text);
SLSourceExpr slFloatConst(double value);
SLSourceExpr slTextureCall(std::vector<SLSourceExpr> arguments);
SLSourceExpr slFunCall(std::string name, std::vector<SLSourceExpr> arguments);
SLSourceExpr slBinOp(SLSourceExpr left, std::string op, SLSourceExpr right);
SLSourceExpr slTuple(std::vector<SLSourceExpr> elements);
SLSourceExpr slCast(SLTypeCode type, SLSourceExpr value);
SLSourceExpr slMinusI();

// ---------------------------------------------------------------------------
// Typed trees, produced by the checker and written by the printer.

class SLExpr {
public:
    struct Identifier;
    struct Negate;
    struct StringLiteral;
    struct FloatLiteral;
    struct TextureLookup;
    struct Call;
    struct BinaryOp;
    struct MatrixTuple;
    struct TripleTuple;
    struct Typecast;
    using Node = std::variant<Identifier, Negate, StringLiteral, FloatLiteral, TextureLookup, Call, BinaryOp,
                              MatrixTuple, TripleTuple, Typecast>;

    SLExpr(Identifier c);
    SLExpr(Negate c);
    SLExpr(StringLiteral c);
    SLExpr(FloatLiteral c);
    SLExpr(TextureLookup c);
    SLExpr(Call c);
    SLExpr(BinaryOp c);
    SLExpr(MatrixTuple c);
    SLExpr(TripleTuple c);
    SLExpr(Typecast c);

    const Node& node() const;

private:
    std::shared_ptr<const Node> node_;
};

struct SLExpr::Identifier {
    std::string name;
};
struct SLExpr::Negate {
    SLExpr operand;
};
struct SLExpr::StringLiteral {
    std::string text;
};
struct SLExpr::FloatLiteral {
    double value;
};
struct SLExpr::TextureLookup {
    SLType type;
    std::vector<SLExpr> arguments;
};
struct SLExpr::Call {
    std::string name;
    std::vector<SLExpr> arguments;
};
struct SLExpr::BinaryOp {
    SLExpr left;
    std::string op;
    SLExpr right;
};
struct SLExpr::MatrixTuple {
    std::vector<SLExpr> elements;
};
struct SLExpr::TripleTuple {
    std::vector<SLExpr> elements;
};
struct SLExpr::Typecast {
    SLType type;
    SLExpr value;
};

class SLStatement {
public:
    struct Assign {
        std::string variable;
        SLExpr value;
    };
    struct Return {
        SLExpr value;
    };
    using Node = std::variant<Assign, Return>;
    SLStatement(Assign c) : node_(std::make_shared<const Node>(std::move(c))) {}
    SLStatement(Return c) : node_(std::make_shared<const Node>(std::move(c))) {}

    const Node& node() const { return *node_; }

private:
    std::shared_ptr<const Node> node_;
};

struct SLDeclaredName {
    std::string name;
    std::optional<SLExpr> initializer;
};

struct SLDeclaration {
    SLType type;
    std::optional<SLStorage> storage;
    std::vector<SLDeclaredName> names;
};

class SLDefinition {
public:
    struct ShaderDef {
        std::string name;
        std::vector<SLDeclaration> parameters;
        std::vector<SLDeclaration> locals;
        std::vector<SLStatement> statements;
    };
    struct FunctionDef {
        SLType result;
        std::string name;
        std::vector<SLDeclaration> parameters;
        std::vector<SLDeclaration> locals;
        std::vector<SLStatement> statements;
    };
    using Node = std::variant<ShaderDef, FunctionDef>;
    SLDefinition(ShaderDef c) : node_(std::make_shared<const Node>(std::move(c))) {}
    SLDefinition(FunctionDef c) : node_(std::make_shared<const Node>(std::move(c))) {}

    const Node& node() const { return *node_; }

private:
    std::shared_ptr<const Node> node_;
};

using SLProgram = std::vector<SLDefinition>;

// ---------------------------------------------------------------------------

#define MEKALO_SL_CASE_CTOR(Tree, Case) \
    inline Tree::Tree(Case c) : node_(std::make_shared<const Node>(std::move(c))) {}
MEKALO_SL_CASE_CTOR(SLSourceExpr, VarRef)
MEKALO_SL_CASE_CTOR(SLSourceExpr, StringConst)
MEKALO_SL_CASE_CTOR(SLSourceExpr, FloatConst)
MEKALO_SL_CASE_CTOR(SLSourceExpr, TextureCall)
MEKALO_SL_CASE_CTOR(SLSourceExpr, FunCall)
MEKALO_SL_CASE_CTOR(SLSourceExpr, BinOp)
MEKALO_SL_CASE_CTOR(SLSourceExpr, Tuple)
MEKALO_SL_CASE_CTOR(SLSourceExpr, Cast)
MEKALO_SL_CASE_CTOR(SLSourceExpr, MinusI)
MEKALO_SL_CASE_CTOR(SLExpr, Identifier)
MEKALO_SL_CASE_CTOR(SLExpr, Negate)
MEKALO_SL_CASE_CTOR(SLExpr, StringLiteral)
MEKALO_SL_CASE_CTOR(SLExpr, FloatLiteral)
MEKALO_SL_CASE_CTOR(SLExpr, TextureLookup)
MEKALO_SL_CASE_CTOR(SLExpr, Call)
MEKALO_SL_CASE_CTOR(SLExpr, BinaryOp)
MEKALO_SL_CASE_CTOR(SLExpr, MatrixTuple)
MEKALO_SL_CASE_CTOR(SLExpr, TripleTuple)
MEKALO_SL_CASE_CTOR(SLExpr, Typecast)
#undef MEKALO_SL_CASE_CTOR

inline const SLSourceExpr::Node& SLSourceExpr::node() const { return *node_; }
inline const SLExpr::Node& SLExpr::node() const { return *node_; }

}  // namespace mekalo
