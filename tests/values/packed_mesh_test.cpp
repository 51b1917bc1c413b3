/*
 * Tests the packed mesh columns: packedMeshRecord, packedVerticesList and packedFacesList turn
 * columns of points, face starts, corner vertices, surfaces and st entries into values that print
 * and read like ordinary mesh records. plainMeshOf gives a view straight over those columns, and
 * columns whose lengths disagree raise "Bind". Example builds one mesh covering the edge cases,
 * expectedVertices and expectedFaces spell out the records it must equal, and most checks compare
 * the printed forms of the two.
 */
#include "values/packed_mesh.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "values/field_access.h"
#include "values/mekl_print.h"
#include "values/scene_schema.h"
#include "values_test_support.h"

namespace mekalo {
namespace {

using test::outcomeOf;

// Wraps literal items in a PoolVector and makes a column of it, so fixtures can state each column
// inline.
template <class T>
MeshColumn<T> column(std::initializer_list<T> items) {
    return makeColumn(PoolVector<T>(items));
}

// The records an importer would have built.
MeklValue point(double x, double y, double z) {
    return MeklValue::RECORD({{"x", MeklValue::REAL(x)}, {"y", MeklValue::REAL(y)}, {"z", MeklValue::REAL(z)}});
}
// An empty entries list still yields an "sts" field holding an empty array, which prints
// differently from a record without the field.
MeklValue sts(std::vector<StPair> entries) {
    std::vector<MeklValue> records;
    for (const StPair& st : entries)
        records.push_back(MeklValue::RECORD({{"s", MeklValue::REAL(st.s)}, {"t", MeklValue::REAL(st.t)}}));
    return MeklValue::ARRAY(MeklSeq(records));
}

// Three vertices: the first without "sts", the second with two sets, the
// third with the field and no entries; two faces, the second of four corners
// of which one has coordinates of its own and one names no vertex.
struct Example {
    PackedVertices vertices;
    PackedFaces faces;

    // The vertex builder sees add(false), add(true, two) and add(true), so its result marks which
    // vertices carry the field and holds two pairs in all. The points include 1e300 and -0.0, so
    // the printed comparison also covers a huge value and a negative zero.
    Example() {
        StColumnsBuilder vertexSts;
        vertexSts.add(false);
        const StPair two[] = {{0.25, 0.5}, {-1.0, 2.0}};
        vertexSts.add(true, two);
        vertexSts.add(true);
        vertices = {column<Point3>({{1, 2, 3}, {-4.5, 0, 1e300}, {0, 0, -0.0}}), vertexSts.finish()};

        StColumnsBuilder cornerSts;
        // All seven corners carry the field, and only corner 4 has entries. Corner 4 is the second
        // corner of face 1 (corners 3 to 6), which is why corner(1, {{0, 0}, {7, 8}}) appears
        // second in expectedFaces.
        for (int c = 0; c < 7; ++c) {
            const StPair own[] = {{0.0, 0.0}, {7.0, 8.0}};
            cornerSts.add(true, c == 4 ? std::span<const StPair>(own) : std::span<const StPair>());
        }
        // Starts {0, 3, 7} give face 0 corners 0..2 and face 1 corners 3..6; the last start equals
        // the seven corner vertices. Vertex 9 lies past the three vertices.
        faces = {column<std::uint32_t>({0, 3, 7}), column<std::int32_t>({0, 1, 2, 2, 1, 0, 9}),
                 column<std::int32_t>({-1, 4}), cornerSts.finish()};
    }
};

MeklValue expectedVertices() {
    return MeklValue::LIST({MeklValue::RECORD({{"point", point(1, 2, 3)}}),
                            MeklValue::RECORD({{"point", point(-4.5, 0, 1e300)}, {"sts", sts({{0.25, 0.5}, {-1, 2}})}}),
                            MeklValue::RECORD({{"point", point(0, 0, -0.0)}, {"sts", sts({})}})});
}

MeklValue corner(std::int32_t v, std::vector<StPair> entries) {
    return MeklValue::RECORD({{"vertex", MeklValue::INT(v)}, {"sts", sts(std::move(entries))}});
}

// Every corner gets "sts", empty or not, because the corner builder added true for each one.
MeklValue expectedFaces() {
    return MeklValue::LIST(
        {MeklValue::RECORD({{"corners", MeklValue::LIST({corner(0, {}), corner(1, {}), corner(2, {})})},
                            {"surface", MeklValue::INT(-1)}}),
         MeklValue::RECORD(
             {{"corners", MeklValue::LIST({corner(2, {}), corner(1, {{0, 0}, {7, 8}}), corner(0, {}), corner(9, {})})},
              {"surface", MeklValue::INT(4)}})});
}

TEST(PackedMesh, GenericReadersSeeTheRecordsTheColumnsStandFor) {
    Example e;
    const MeklValue mesh = packedMeshRecord(e.vertices, e.faces);
    const MeklValue expected = MeklValue::RECORD({{"vertices", expectedVertices()}, {"faces", expectedFaces()}});
    EXPECT_EQ(printMeklValue(mesh), printMeklValue(expected));

    test::Cells c;
    const MeklFields fields = mesh.asRecord();
    // The forced accessors read the packed record exactly as they would read records built by
    // hand.
    const MeklList faces = c.access.forceGetFaces(fields);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(c.access.forceGetSurface(faces[1].asRecord()), 4);
    EXPECT_EQ(c.access.forceGetVertex(c.access.forceGetCorners(faces[1].asRecord())[3].asRecord()), 9);
    EXPECT_EQ(getListField(c.access, fields, "vertices").size(), 3u);
    EXPECT_EQ(fields.find("vertices")->value().kind(), MeklKind::LIST);
    // "faces" holds a LIST, so asking for it as an array raises "Match".
    EXPECT_EQ(outcomeOf([&] { (void)fields.find("faces")->value().asArray(); }).raised, "Match");
}

// Corners and vertices that carry no "sts" at all print without the field.
TEST(PackedMesh, ItemsWithoutTheFieldHaveNone) {
    // Default StColumns carry no field, so neither the vertex nor the corner prints "sts".
    PackedVertices v{column<Point3>({{0, 0, 0}}), StColumns()};
    PackedFaces f{column<std::uint32_t>({0, 1}), column<std::int32_t>({0}), column<std::int32_t>({2}), StColumns()};
    const MeklValue expected = MeklValue::RECORD(
        {{"vertices", MeklValue::LIST({MeklValue::RECORD({{"point", point(0, 0, 0)}})})},
         {"faces", MeklValue::LIST({MeklValue::RECORD(
                       {{"corners", MeklValue::LIST({MeklValue::RECORD({{"vertex", MeklValue::INT(0)}})})},
                        {"surface", MeklValue::INT(2)}})})}});
    EXPECT_EQ(printMeklValue(packedMeshRecord(v, f)), printMeklValue(expected));
    PackedVertices none{column<Point3>({}), StColumns()};
    // Starts {0} with no corners describe zero faces, and both lists print empty.
    PackedFaces noFaces{column<std::uint32_t>({0}), column<std::int32_t>({}), column<std::int32_t>({}), StColumns()};
    EXPECT_EQ(printMeklValue(packedMeshRecord(none, noFaces)), "{\n  vertices: []\n  faces: []\n}\n");
}

// The records are built once and kept with the list: every read sees the same
// storage, and a handle taken from the list outlives it.
TEST(PackedMesh, RecordsAreBuiltOnceAndShared) {
    Example e;
    MeklList kept;
    {
        // The list and its records are built inside this scope. kept then holds them past the end
        // of the scope.
        const MeklValue list = packedVerticesList(e.vertices);
        const void* node = list.identity();
        const MeklList first = list.asList();
        // Two asList calls share storage, so the records are not rebuilt on each read.
        EXPECT_TRUE(first.sameStorage(list.asList()));
        EXPECT_EQ(list.elementsView().data(), first.begin());
        EXPECT_EQ(list.elementsView().size(), 3u);
        // copyMeklValue gives back the same node identity as the list it copies.
        EXPECT_EQ(copyMeklValue(list).identity(), node);
        const MeklValue copy = list;
        EXPECT_EQ(copy.identity(), node);
        kept = first;
    }
    // The handle taken inside the scope still prints the full vertex records after the list value
    // is gone.
    EXPECT_EQ(printMeklValue(MeklValue::LIST(kept)), printMeklValue(expectedVertices()));
}

TEST(PackedMesh, ThePlainViewReadsTheColumns) {
    Example e;
    const MeklValue mesh = packedMeshRecord(e.vertices, e.faces);
    // The view exists only when both "vertices" and "faces" are packed.
    const std::optional<PlainMesh> m = plainMeshOf(mesh.asRecord());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertexCount(), 3u);
    EXPECT_EQ(m->faceCount(), 2u);
    EXPECT_EQ(m->cornerCount(), 7u);
    EXPECT_EQ(m->points[1].x, -4.5);
    // Face 1 spans corners 3..6, whose vertex entries are 2, 1, 0 and 9.
    EXPECT_EQ(std::vector<std::int32_t>(m->cornersOf(1).begin(), m->cornersOf(1).end()),
              (std::vector<std::int32_t>{2, 1, 0, 9}));
    EXPECT_EQ(m->faceSurfaces[0], -1);
    EXPECT_FALSE(m->vertexSts.carriesField(0));
    EXPECT_TRUE(m->vertexSts.carriesField(2));
    EXPECT_TRUE(m->vertexSts.entries(2).empty());
    ASSERT_EQ(m->vertexSts.entries(1).size(), 2u);
    EXPECT_EQ(m->vertexSts.entries(1)[1].t, 2.0);
    EXPECT_EQ(m->cornerSts.entries(4)[1].s, 7.0);
    EXPECT_TRUE(m->cornerSts.entries(5).empty());
    // The view's points point at the column's own data.
    EXPECT_EQ(m->points.data(), e.vertices.points->data());  // no copy

    // A mesh of records, or one whose first "vertices" is not packed, has no view.
    EXPECT_FALSE(
        plainMeshOf(MeklValue::RECORD({{"vertices", expectedVertices()}, {"faces", expectedFaces()}}).asRecord()));
    // Only the first "vertices" counts. It holds plain records here, so the packed second one does
    // not give a view.
    EXPECT_FALSE(plainMeshOf(MeklValue::RECORD({{"vertices", expectedVertices()},
                                                {"vertices", packedVerticesList(e.vertices)},
                                                {"faces", packedFacesList(e.faces)}})
                                 .asRecord()));
    // A record with packed vertices and no "faces" has no view.
    EXPECT_FALSE(plainMeshOf(MeklValue::RECORD({{"vertices", packedVerticesList(e.vertices)}}).asRecord()));
    // Each accessor matches only its own kind of packed list and returns nullptr for anything
    // else.
    EXPECT_EQ(packedFacesOf(packedVerticesList(e.vertices)), nullptr);
    EXPECT_EQ(packedVerticesOf(expectedVertices()), nullptr);
}

// The builder picks Every when each item carries the field with no entries, Marked when items
// differ, and None when no item carries it.
TEST(PackedMesh, StColumnsAreMadeOnlyWhereItemsDiffer) {
    StColumnsBuilder alike;
    for (int i = 0; i < 4; ++i) alike.add(true);
    // With Every, neither marks nor starts are needed, so both stay empty.
    StColumns every = alike.finish();
    EXPECT_EQ(every.field, StColumns::Field::Every);
    EXPECT_FALSE(every.marks);
    EXPECT_FALSE(every.starts);

    StColumnsBuilder late;
    late.add(false);
    late.add(false);
    const StPair one[] = {{1, 2}};
    late.add(true, one);
    StColumns marked = late.finish();
    EXPECT_EQ(marked.field, StColumns::Field::Marked);
    EXPECT_EQ(*marked.marks, (PoolVector<std::uint8_t>{0, 0, 1}));
    // Starts hold one more entry than there are items. Item 2's entries run from starts[2] = 0 up
    // to starts[3] = 1.
    EXPECT_EQ(*marked.starts, (PoolVector<std::uint32_t>{0, 0, 0, 1}));

    StColumnsBuilder none;
    none.add(false);
    EXPECT_EQ(none.finish().field, StColumns::Field::None);
    StColumnsBuilder wrong;
    // Entries given for an item that does not carry the field raise "Bind".
    EXPECT_EQ(outcomeOf([&] { wrong.add(false, one); }).raised, "Bind");
}

// Columns whose lengths do not fit together are refused before any reader
// can index past their ends.
TEST(PackedMesh, ColumnsThatDoNotFitRaiseBind) {
    // Each case breaks one length rule in a copy of the Example columns and must raise "Bind".
    Example e;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no points",
         [&] {
             (void)packedVerticesList({nullptr, {}});
         }},
        {"marks of another length",
         [&] {
             PackedVertices v = e.vertices;
             // One mark for three vertices.
             v.sts.marks = column<std::uint8_t>({1});
             (void)packedVerticesList(v);
         }},
        {"starts past the pairs",
         [&] {
             PackedVertices v = e.vertices;
             // Vertex 1 would take pairs 0..3, but only two pairs exist.
             v.sts.starts = column<std::uint32_t>({0, 0, 3, 3});
             (void)packedVerticesList(v);
         }},
        {"entries on a vertex without the field",
         [&] {
             PackedVertices v = e.vertices;
             // Vertex 0 would own one entry, yet its mark says it carries no field.
             v.sts.starts = column<std::uint32_t>({0, 1, 2, 2});
             (void)packedVerticesList(v);
         }},
        {"face starts falling",
         [&] {
             PackedFaces f = e.faces;
             // The corner st columns are cleared, so they take no part in this case.
             f.starts = column<std::uint32_t>({0, 5, 4});
             f.cornerSts = StColumns();
             (void)packedFacesList(f);
         }},
        {"face starts not ending at the corners",
         [&] {
             PackedFaces f = e.faces;
             // The last start is 6, while there are seven corner vertices.
             f.starts = column<std::uint32_t>({0, 3, 6});
             (void)packedFacesList(f);
         }},
        {"surfaces of another length",
         [&] {
             PackedFaces f = e.faces;
             // One surface for two faces.
             f.surfaces = column<std::int32_t>({0});
             (void)packedFacesList(f);
         }},
    };
    // The label is streamed with the check, so a failure names its case.
    for (const auto& [label, run] : cases) EXPECT_EQ(outcomeOf(run).raised, "Bind") << label;
}

}  // namespace
}  // namespace mekalo
