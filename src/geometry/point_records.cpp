#include "geometry/point_records.h"

#include <optional>

namespace mekalo {

namespace {

constexpr std::string_view kNoXYZ = "Internal error: Record does not contain expected XYZ data in function RecordToXYZ!\n";
constexpr std::string_view kNoPoint = "Internal error: Expected record field \"point\" not found!\n";
constexpr std::string_view kNoST = "Internal error: Record does not contain expected ST data in function RecordToST!\n";

struct Names {
    FieldName x{"x"}, y{"y"}, z{"z"}, point{"point"}, sts{"sts"}, s{"s"}, t{"t"};
};

const Names& names() {
    static const Names n;
    return n;
}

}  // namespace

Point3 RecordToXYZ(TargetCell& target, const MeklValue& value) {
    const Names& n = names();
    MeklFields fields = value.asRecord();
    std::optional<double> x = findRealField(fields, n.x);
    std::optional<double> y = findRealField(fields, n.y);
    std::optional<double> z = findRealField(fields, n.z);
    if (!x || !y || !z) reportFailure(kSeverityError, target, kNoXYZ);
    return {*x, *y, *z};
}

MeklValue getPointField(TargetCell& target, const MeklValue& vertex) {
    std::optional<MeklFields> point = findRecordField(vertex.asRecord(), names().point);
    if (!point) reportFailure(kSeverityError, target, kNoPoint);
    return MeklValue::RECORD(*point);
}

std::pair<double, double> RecordToST(const FieldAccess& access, TargetCell& target, const MeklValue& corner,
                                     std::int32_t i) {
    const Names& n = names();
    return wrapInRECORD(target, corner, [&](const MeklFields& fields) {
        MeklArray sts = forceGetArrayField(access, fields, n.sts);
        MeklFields entry = sts.at(i).asRecord();
        std::optional<double> s = findRealField(entry, n.s);
        std::optional<double> t = findRealField(entry, n.t);
        if (!s || !t) reportFailure(kSeverityError, target, kNoST);
        return std::pair<double, double>(*s, *t);
    });
}

}  // namespace mekalo
