/*
 * Reads point and texture-coordinate records into numbers. Each function takes a record's fields
 * and looks the wanted REAL fields up by name. A missing one is reported to target with a fixed
 * internal-error message before the result is built.
 */
#include "geometry/point_records.h"

#include <optional>

#include "values/scene_schema.h"

namespace mekalo {

namespace {

using MeklScene::kPoint;
using MeklScene::kS;
using MeklScene::kSts;
using MeklScene::kT;
using MeklScene::kX;
using MeklScene::kY;
using MeklScene::kZ;

constexpr std::string_view kNoXYZ =
    "Internal error: Record does not contain expected XYZ data in function RecordToXYZ!\n";
constexpr std::string_view kNoPoint = "Internal error: Expected record field \"point\" not found!\n";
constexpr std::string_view kNoST = "Internal error: Record does not contain expected ST data in function RecordToST!\n";

}  // namespace

Point3 RecordToXYZ(TargetCell& target, const MeklValue& value) {
    MeklFields fields = value.asRecord();
    std::optional<double> x = findRealField(fields, kX);
    std::optional<double> y = findRealField(fields, kY);
    std::optional<double> z = findRealField(fields, kZ);
    if (!x || !y || !z) reportFailure(kSeverityError, target, kNoXYZ);
    return {*x, *y, *z};
}

MeklValue getPointField(TargetCell& target, const MeklValue& vertex) {
    // The lookup takes "point" as a RECORD field, so the value returned wraps the point's own
    // fields, not the vertex.
    std::optional<MeklFields> point = findRecordField(vertex.asRecord(), kPoint);
    if (!point) reportFailure(kSeverityError, target, kNoPoint);
    return MeklValue::RECORD(*point);
}

std::pair<double, double> RecordToST(const FieldAccess& access, TargetCell& target, const MeklValue& corner,
                                     std::int32_t i) {
    // wrapInRECORD hands the corner's fields to the lambda. The index i picks texture coordinate
    // set i: with two entries in "sts", i = 0 and i = 1 read, and any other i fails at at().
    return wrapInRECORD(target, corner, [&](const MeklFields& fields) {
        MeklArray sts = forceGetArrayField(access, fields, kSts);
        MeklFields entry = sts.at(i).asRecord();
        std::optional<double> s = findRealField(entry, kS);
        std::optional<double> t = findRealField(entry, kT);
        // Both "s" and "t" are checked before the pair is built.
        if (!s || !t) reportFailure(kSeverityError, target, kNoST);
        return std::pair<double, double>(*s, *t);
    });
}

}  // namespace mekalo
