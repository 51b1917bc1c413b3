/*
 * Turns transform steps held as Mekl or building SUMVALUEs into TransformStep numbers and 4x4
 * matrices, and back again. Every decode goes through the kConstructors table via decodeSum, which
 * matches the constructor name and checks the argument form. decodeChecked and the building twin
 * add the reports for a non-SUMVALUE or an unknown constructor, naming the public function that
 * was called. The list functions map each step to a matrix in list order and pass the sequence to
 * multiplyMatrixList; for the inverse product, each step is inverted first.
 */
#include "geometry/coord_transforms.h"

#include <optional>
#include <string>

namespace mekalo {

namespace {

// Function names placed in failure messages, so a report shows which entry point met the malformed
// step.
constexpr std::string_view kTransformToMatrix = "MeklCoordTransforms.transformToMatrix4x4";
constexpr std::string_view kInvertTransform = "MeklCoordTransforms.invertTransformF";
constexpr std::string_view kMapSumValue = "MeklCoordTransforms.mapSUMVALUE";
constexpr std::string_view kBTransformToMatrix = "BMeklCoordTransforms.transformToMatrix4x4";

// Declared noreturn, so control never continues past the report; decodeChecked and the building
// twin rely on that before dereferencing the decoded optional.
[[noreturn]] void expectedSumValue(TargetCell& target, std::string_view function) {
    std::string message("Internal Error: Expected SUMVALUE not found ");
    message += "in function ";
    message += function;
    message += "\n";
    reportFailure(kSeverityError, target, message);
}

[[noreturn]] void invalidConstructor(TargetCell& target, std::string_view name, std::string_view function) {
    std::string message("Internal Error: Invalid SUMVALUE constructor ");
    message += name;
    message += " in function ";
    message += function;
    message += "\n";
    reportFailure(kSeverityError, target, message);
}

// The argument form each constructor takes.
enum class ArgForm { Real, Int, Point };

struct Constructor {
    std::string_view name;
    StepKind kind;
    ArgForm arg;
};

// Searched in order by exact name, and each name occurs once, so the first match decides. Example:
// "ScaleXYZ" with a POINT argument gives TransformStep::scale of that point; with a REAL argument
// it gives none.
constexpr Constructor kConstructors[] = {
    {"RotateX", StepKind::RotateX, ArgForm::Real},
    {"RotateY", StepKind::RotateY, ArgForm::Real},
    {"RotateZ", StepKind::RotateZ, ArgForm::Real},
    {"IntDegRotateX", StepKind::IntDegRotateX, ArgForm::Int},
    {"IntDegRotateY", StepKind::IntDegRotateY, ArgForm::Int},
    {"IntDegRotateZ", StepKind::IntDegRotateZ, ArgForm::Int},
    {"TranslateXYZ", StepKind::TranslateXYZ, ArgForm::Point},
    {"ScaleXYZ", StepKind::ScaleXYZ, ArgForm::Point},
};

// The step of a constructor name and its argument, or none when the name is
// unknown or the argument has another form. Works for Mekl and building values.
template <class Value>
std::optional<TransformStep> decodeSum(std::string_view name, const Value& arg) {
    for (const Constructor& c : kConstructors) {
        if (c.name != name) continue;
        // A matching name with the wrong argument form returns none at once instead of searching
        // on.
        switch (c.arg) {
            case ArgForm::Real:
                if (!arg.isForm(PrimForm::REAL)) return std::nullopt;
                return TransformStep::rotate(c.kind, arg.asReal());
            case ArgForm::Int:
                if (!arg.isForm(PrimForm::INT)) return std::nullopt;
                return TransformStep::intDegRotate(c.kind, arg.asInt());
            case ArgForm::Point:
                if (!arg.isForm(PrimForm::POINT)) return std::nullopt;
                return c.kind == StepKind::TranslateXYZ ? TransformStep::translate(arg.asPoint())
                                                        : TransformStep::scale(arg.asPoint());
        }
    }
    return std::nullopt;
}

TransformStep decodeChecked(TargetCell& target, const MeklValue& step, std::string_view function) {
    if (!step.isSumValue()) expectedSumValue(target, function);
    // The name is held in a local MeklString so the view passed to decodeSum and to the report
    // stays valid.
    MeklString name = step.sumName();
    std::optional<TransformStep> decoded = decodeSum(name.view(), step.sumArg());
    if (!decoded) invalidConstructor(target, name.view(), function);
    return *decoded;
}

}  // namespace

namespace MeklCoordTransforms {

TransformStep decodeTransform(const TransformContext& context, const MeklValue& step) {
    return decodeChecked(context.errorTarget, step, kTransformToMatrix);
}

MeklValue encodeTransform(const TransformStep& step) {
    MeklValue arg;
    switch (step.kind) {
        case StepKind::RotateX:
        case StepKind::RotateY:
        case StepKind::RotateZ: arg = MeklValue::REAL(step.angle); break;
        case StepKind::IntDegRotateX:
        case StepKind::IntDegRotateY:
        case StepKind::IntDegRotateZ: arg = MeklValue::INT(step.degrees); break;
        case StepKind::TranslateXYZ:
        case StepKind::ScaleXYZ: arg = MeklValue::POINT(step.vector); break;
    }
    return MeklValue::SUMVALUE(stepName(step.kind), arg);
}

Matrix4x4 transformToMatrix4x4(const TransformContext& context, const MeklValue& step) {
    return stepToMatrix(decodeTransform(context, step));
}

MeklValue invertTransformF(TargetCell& errorTarget, const MeklValue& step) {
    // The step is decoded and inverted as numbers, then re-encoded; only the new argument is taken
    // from that encoding, and the original constructor name is reused.
    TransformStep inverse = invertStep(decodeChecked(errorTarget, step, kInvertTransform));
    // Keep the constructor name as it was (the same string).
    return MeklValue::SUMVALUE(step.sumName(), encodeTransform(inverse).sumArg());
}

std::vector<Matrix4x4> mapSUMVALUE(MapKind kind, const TransformContext& context, const MeklList& steps) {
    std::vector<Matrix4x4> matrices;
    matrices.reserve(steps.size());
    for (const MeklValue& step : steps) {
        if (kind == MapKind::Forward) {
            matrices.push_back(transformToMatrix4x4(context, step));
            continue;
        }
        // Checked here so a non-SUMVALUE in an inverse map is reported under mapSUMVALUE's name,
        // before invertTransformF could report it under its own.
        if (!step.isSumValue()) expectedSumValue(context.errorTarget, kMapSumValue);
        // The inverted step is rebuilt as a SUMVALUE and decoded a second time by
        // transformToMatrix4x4.
        matrices.push_back(transformToMatrix4x4(context, invertTransformF(context.errorTarget, step)));
    }
    return matrices;
}

Matrix4x4 transformListToMatrix4x4(const TransformContext& context, const MeklList& steps) {
    // The forward product is M1·M2·…·Mn, so the last step of the list acts first on a point.
    return multiplyMatrixList(MultiplySide::Right, mapSUMVALUE(MapKind::Forward, context, steps));
}

Matrix4x4 inverseTransformListToMatrix4x4(const TransformContext& context, const MeklList& steps) {
    // The inverse matrices, still in list order, are combined from the left to give
    // inv(Mn)·…·inv(M1).
    return multiplyMatrixList(MultiplySide::Left, mapSUMVALUE(MapKind::Inverse, context, steps));
}

}  // namespace MeklCoordTransforms

namespace BMeklCoordTransforms {

Matrix4x4 transformToMatrix4x4(TargetCell& errorTarget, const BLV& step) {
    // Repeats decodeChecked for building values, which that helper's MeklValue parameter cannot
    // take.
    if (!step.isSumValue()) expectedSumValue(errorTarget, kBTransformToMatrix);
    MeklString name = step.sumName();
    std::optional<TransformStep> decoded = decodeSum(name.view(), step.sumArg());
    if (!decoded) invalidConstructor(errorTarget, name.view(), kBTransformToMatrix);
    return stepToMatrix(*decoded);
}

}  // namespace BMeklCoordTransforms

}  // namespace mekalo
