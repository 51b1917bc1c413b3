/*
 * Tests the three readers that turn record values into geometry: RecordToXYZ takes the real x, y
 * and z fields from a record, getPointField returns the record stored under "point", and
 * RecordToST takes the s and t reals from one entry of a record's sts array. Each test builds its
 * records by hand with MeklValue constructors and a fresh Cells, whose members are passed to the
 * readers. Each test checks both the values read and the exception type or full message text
 * raised for a malformed record.
 */
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "geometry/point_records.h"
#include "geometry_test_support.h"

using namespace mekalo;
using namespace mekalo::geometry_test;

namespace {

// Full texts that errorMessage must return when a record lacks a coordinate or the t field; both
// end with a newline, unlike the sts messages below.
const std::string kNoXYZ = "Internal error: Record does not contain expected XYZ data in function RecordToXYZ!\n";
const std::string kNoST = "Internal error: Record does not contain expected ST data in function RecordToST!\n";

}  // namespace

TEST(PointRecords, RecordToXYZ) {
    Cells c;
    // Field order does not matter and an extra non-real field is ignored: the fields z, w, y, x
    // still give (1, 2, 3).
    Point3 p = RecordToXYZ(c.error,
                           MeklValue::RECORD({{"z", R(3)}, {"w", MeklValue::STRING("s")}, {"y", R(2)}, {"x", R(1)}}));
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(p.z, 3.0);
    // With "x" listed twice, the first value (5) is read, not the later 9.
    EXPECT_EQ(RecordToXYZ(c.error, MeklValue::RECORD({{"x", R(5)}, {"y", R(2)}, {"x", R(9)}, {"z", R(3)}})).x, 5.0);

    EXPECT_EQ(errorMessage([&] { RecordToXYZ(c.error, MeklValue::RECORD({{"x", R(1)}, {"y", R(2)}})); }), kNoXYZ);
    // A coordinate held as an INT is not converted to a real; it raises Match.
    EXPECT_THROW(RecordToXYZ(c.error, MeklValue::RECORD({{"x", R(1)}, {"y", R(2)}, {"z", MeklValue::INT(3)}})), Match);
    // Every coordinate is looked up before a missing one is reported.
    EXPECT_THROW(RecordToXYZ(c.error, MeklValue::RECORD({{"y", MeklValue::INT(2)}})), Match);
    // A list is no record, even one holding three reals, so it raises Match.
    EXPECT_THROW(RecordToXYZ(c.error, MeklValue::LIST({R(1), R(2), R(3)})), Match);
}

TEST(PointRecords, GetPointField) {
    Cells c;
    MeklValue point = MeklValue::RECORD({{"x", R(1)}, {"y", R(2)}, {"z", R(3)}});
    MeklValue vertex = MeklValue::RECORD({{"sts", MeklValue::ARRAY({})}, {"point", point}});
    MeklValue got = getPointField(c.error, vertex);
    // sameStorage checks that the returned record is the very one placed in the vertex, not a copy
    // of it.
    EXPECT_TRUE(got.asRecord().sameStorage(point.asRecord()));
    EXPECT_EQ(RecordToXYZ(c.error, got).z, 3.0);

    EXPECT_EQ(errorMessage([&] {
                  getPointField(c.error, MeklValue::RECORD({{"x", R(1)}}));
              }),
              "Internal error: Expected record field \"point\" not found!\n");
    // A "point" field holding a real, or an array passed in place of a record, raises Match.
    EXPECT_THROW(getPointField(c.error, MeklValue::RECORD({{"point", R(1)}})), Match);
    EXPECT_THROW(getPointField(c.error, MeklValue::ARRAY({point})), Match);
}

TEST(PointRecords, RecordToST) {
    Cells c;
    // Builds one {s, t} entry for the corner's sts array.
    auto st = [](double s, double t) { return MeklValue::RECORD({{"s", R(s)}, {"t", R(t)}}); };
    MeklValue corner = MeklValue::RECORD(
        {{"vertex", MeklValue::INT(0)}, {"sts", MeklValue::ARRAY({st(0.25, 0.5), st(1, -2)})}});
    // The last argument indexes sts: 0 gives the first pair and 1 the second, while 2 and -1 fall
    // outside the two entries and raise Subscript.
    EXPECT_EQ(RecordToST(c.access, c.error, corner, 0), (std::pair<double, double>(0.25, 0.5)));
    EXPECT_EQ(RecordToST(c.access, c.error, corner, 1), (std::pair<double, double>(1, -2)));
    EXPECT_THROW(RecordToST(c.access, c.error, corner, 2), Subscript);
    EXPECT_THROW(RecordToST(c.access, c.error, corner, -1), Subscript);

    MeklValue noT = MeklValue::RECORD({{"sts", MeklValue::ARRAY({MeklValue::RECORD({{"s", R(1)}})})}});
    // An sts entry without t is reported with kNoST rather than as a match failure.
    EXPECT_EQ(errorMessage([&] { RecordToST(c.access, c.error, noT, 0); }), kNoST);
    MeklValue notRecord = MeklValue::RECORD({{"sts", MeklValue::ARRAY({R(1)})}});
    // An sts entry that is a real instead of a record raises Match.
    EXPECT_THROW(RecordToST(c.access, c.error, notRecord, 0), Match);

    // A missing sts, or one held as a LIST rather than an ARRAY, gives "Could not get field sts"
    // followed by its cause.
    EXPECT_EQ(errorMessage([&] {
                  RecordToST(c.access, c.error, MeklValue::RECORD({{"vertex", MeklValue::INT(0)}}), 0);
              }),
              "Could not get field sts\nThe bug which caused this:\nCould not find field sts in forceGetField");
    EXPECT_EQ(errorMessage([&] {
                  RecordToST(c.access, c.error, MeklValue::RECORD({{"sts", MeklValue::LIST({})}}), 0);
              }),
              "Could not get field sts\nThe bug which caused this:\narray match error: function forceGetArrayField");
    // A value that is no record at all fails in wrapInRECORD, before any sts lookup, so the sts
    // wrapper text is absent.
    EXPECT_EQ(errorMessage([&] { RecordToST(c.access, c.error, MeklValue::LIST({}), 0); }),
              "record match error: in function wrapInRECORD");
}
