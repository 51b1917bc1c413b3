/*
 * Tests the building-value layer. BFields records are built by add*Field calls, which return a new
 * record each time. They are converted to Mekl values and printed, read back through
 * building*Field lookups, and changed by removal, setBuildingField list updates and composed
 * paths. Most tests also check that the record they started from is unchanged and that untouched
 * parts share storage with it. Failures are captured with outcomeOf. Cells from the test support
 * supply the line, bug and error targets, and raising() makes those targets raise.
 */
#include "values/building_value.h"

#include <gtest/gtest.h>

#include "values/mekl_print.h"
#include "values_test_support.h"

namespace mekalo {
namespace {

using test::Cells;
using test::Outcome;
using test::outcomeOf;

// Wraps the fields in a BUILDINGRECORD, converts it and prints it, so each case compares the whole
// printed text. A printed record ends with "}\n", and one with no fields prints as "{}\n".
std::string converted(const BFields& fields) {
    return printMeklValue(buildingValueToMekl(BLV::BUILDINGRECORD(fields)));
}

// The conversion keeps one entry per exact byte name, with the last value set, placed where that
// name was last set. In "interleaved", a is last set third, c fourth and b fifth, so the output is
// a: 3, c: 4, b: 5.
TEST(BuildingValue, ConversionKeepsTheNewestValueInOrderOfLastSetting) {
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, int>> sets;  // in the order they are made
        const char* record;
    };
    const Case cases[] = {
        {"no fields", {}, "{}\n"},
        {"each set once keeps the order of setting", {{"a", 1}, {"b", 2}, {"c", 3}}, "{\n  a: 1\n  b: 2\n  c: 3\n}\n"},
        {"a reset moves behind", {{"a", 1}, {"b", 2}, {"a", 3}}, "{\n  b: 2\n  a: 3\n}\n"},
        {"set three times", {{"n", 1}, {"n", 2}, {"n", 3}}, "{\n  n: 3\n}\n"},
        {"interleaved", {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}, {"b", 5}}, "{\n  a: 3\n  c: 4\n  b: 5\n}\n"},
        {"case differs", {{"x", 1}, {"X", 2}}, "{\n  x: 1\n  X: 2\n}\n"},
    };
    for (const Case& c : cases) {
        BFields f;
        // addIntField leaves f alone and returns a new record, hence the reassignment on each set.
        for (const auto& [name, n] : c.sets) f = addIntField(f, name, n);
        EXPECT_EQ(converted(f), c.record) << c.label;
    }
}

// A record with many names takes the large-record path of the conversion.
TEST(BuildingValue, ConversionOfAWideRecord) {
    BFields f;
    std::string expected = "{\n";
    auto name = [](int i) { return std::string(1, 'f').append(std::to_string(i)); };
    // Sets f0..f39 once each, then resets every even name to -i. The odd names keep their
    // first-set order and come first, and the even names follow in the order they were reset.
    for (int i = 0; i < 40; ++i) f = addIntField(f, FieldName(name(i)), i);
    for (int i = 0; i < 40; i += 2) f = addIntField(f, FieldName(name(i)), -i);
    for (int i = 1; i < 40; i += 2)
        expected.append("  ").append(name(i)).append(": ").append(std::to_string(i)).append("\n");
    // A negative INT prints with a leading "~", so the reset f4 = -4 prints as "f4: ~4". f0 is
    // reset to -0, which is 0, so it prints plainly.
    for (int i = 0; i < 40; i += 2)
        expected.append("  ").append(name(i)).append(i ? ": ~" : ": ").append(std::to_string(i)).append("\n");
    EXPECT_EQ(converted(f), expected + "}\n");
}

// Covers each printed form. LIST prints as [...] and ARRAY as #[...], an empty list as [],
// SUMVALUE as Name(argument), and POINT and COLOR with reals shown to one decimal. A nested record
// is indented a further two spaces.
TEST(BuildingValue, ConversionOfEveryConstructor) {
    BFields inner = addRealField(BFields(), "x", 1.5);
    BFields f;
    f = addListField(f, "list", BList{BLV::INT(1), BLV::BUILDINGRECORD(inner)});
    f = addListField(f, "empty", BList());
    f = addArrayField(f, "array", BArray{BLV::REAL(0.25), BLV::STRING("s")});
    f = addField(f, "sum", BLV::SUMVALUE("ScaleXYZ", BLV::POINT({2, 2, 2})));
    f = addRecordField(f, "inner", inner);
    f = addColorField(f, "color", {1, 0.5, 0});
    f = addBoolField(f, "flag", false);
    EXPECT_EQ(converted(f), R"({
  list: [
    1
    {
      x: 1.5
    }
  ]
  empty: []
  array: #[
    0.25
    "s"
  ]
  sum: ScaleXYZ(POINT(2.0, 2.0, 2.0))
  inner: {
    x: 1.5
  }
  color: COLOR(1.0, 0.5, 0.0)
  flag: false
}
)");
}

// The converted fields must hold the very payloads of the source string and color, with equal
// identity().
TEST(BuildingValue, ConversionSharesPrimitivePayloads) {
    const BLV s = BLV::STRING("shared");
    const BLV c = BLV::COLOR({1, 1, 1});
    const MeklValue m = buildingValueToMekl(BLV::BUILDINGRECORD(addField(addField(BFields(), "s", s), "c", c)));
    EXPECT_EQ(m.asRecord()[0].value().identity(), s.identity());
    EXPECT_EQ(m.asRecord()[1].value().identity(), c.identity());
}

// When a name is set twice the lookup returns the newest value ("second"). A missing name yields
// the given default, and buildingPointField without a default yields a point whose coordinates sum
// to zero.
TEST(BuildingValue, LookupsTakeTheNewestField) {
    BFields f;
    f = addStringField(f, "name", "first");
    f = addStringField(f, "name", "second");
    f = addPointField(f, "center", {1, 2, 3});
    f = addIntField(f, "frequency", 4);
    f = addRealField(f, "value", 0.5);
    f = addBoolField(f, "enabled", true);
    f = addListField(f, "textures", BList{BLV::INT(1)});
    f = addRecordField(f, "header", addStringField(BFields(), "typeTag", "IMAP"));
    EXPECT_EQ(buildingStringField(f, "name", ""), "second");
    EXPECT_EQ(buildingStringField(f, "missing", "dflt"), "dflt");
    EXPECT_EQ(buildingPointField(f, "center").z, 3.0);
    const Point3 zero = buildingPointField(f, "size");
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0);
    EXPECT_EQ(buildingIntField(f, "frequency", 0), 4);
    EXPECT_EQ(buildingIntField(f, "missing", -1), -1);
    EXPECT_EQ(buildingRealField(f, "value", 0.0), 0.5);
    EXPECT_EQ(buildingRealField(f, "missing", 0.0), 0.0);
    EXPECT_TRUE(buildingBoolField(f, "enabled", false));
    EXPECT_EQ(buildingListField(f, "textures").size(), 1u);
    EXPECT_TRUE(buildingListField(f, "missing").empty());
    EXPECT_EQ(buildingStringField(buildingRecordField(f, "header", BFields()), "typeTag", ""), "IMAP");
    EXPECT_TRUE(buildingRecordField(f, "missing", BFields()).empty());

    // Each entry reads an existing field as the wrong kind. Every one must raise Match: an INT is
    // not read as a real, nor a REAL as an int.
    const std::vector<std::pair<const char*, std::function<void()>>> mismatches = {
        {"list of a STRING", [&] { buildingListField(f, "name"); }},
        {"record of a LIST", [&] { buildingRecordField(f, "textures", BFields()); }},
        {"real of an INT", [&] { buildingRealField(f, "frequency", 0.0); }},
        {"point of a REAL", [&] { buildingPointField(f, "value"); }},
        {"int of a REAL", [&] { buildingIntField(f, "value", 0); }},
        {"string of a BOOL", [&] { buildingStringField(f, "enabled", ""); }},
        {"bool of a STRING", [&] { buildingBoolField(f, "name", false); }},
    };
    for (const auto& [label, run] : mismatches) EXPECT_EQ(outcomeOf(run).raised, "Match") << label;
}

TEST(BuildingValue, RemoveKeepsOrderAndOldRecord) {
    BFields f;
    // "file" is added twice and "c" is added last, so the newest field, c, heads f.
    for (const char* n : {"a", "file", "b", "file", "c"}) f = addIntField(f, n, 1);
    // Every field named "file" is dropped, and the others keep their relative order.
    const BFields removed = removeBuildingField(f, "file");
    EXPECT_EQ(converted(removed), "{\n  a: 1\n  b: 1\n  c: 1\n}\n");
    // Removal is persistent: f still holds all five fields.
    EXPECT_EQ(f.size(), 5u);
    // An absent name returns the input's own storage rather than a copy.
    EXPECT_TRUE(removeBuildingField(f, "none").sameStorage(f));
    EXPECT_TRUE(removeBuildingField(BFields(), "x").empty());
    // The fields after the last removed one are shared, not rebuilt.
    EXPECT_TRUE(removeBuildingField(f, "c").sameStorage(f.tail()));
}

TEST(BuildingValue, SetBuildingFieldAndListUpdates) {
    BFields surf;
    // On a missing field, a list update first creates an empty list and then applies itself;
    // reversing an empty list leaves textures: [].
    surf = setBuildingField(surf, "textures", reverseUpdate());  // creates an empty list
    EXPECT_EQ(converted(surf), "{\n  textures: []\n}\n");
    surf = setBuildingField(surf, "textures", prependRecordUpdate(addIntField(BFields(), "n", 1)));
    surf = setBuildingField(surf, "textures", prependRecordUpdate(addIntField(BFields(), "n", 2)));
    // prependUpdate adds to the front, so the item prepended last prints first: 3, then n: 2, then
    // n: 1.
    surf = setBuildingField(surf, "textures", prependUpdate(BLV::INT(3)));
    EXPECT_EQ(converted(surf), "{\n  textures: [\n    3\n    {\n      n: 2\n    }\n    {\n      n: 1\n    }\n  ]\n}\n");
    // Reversing puts the first-prepended record at the front and 3 at the back.
    const BFields inOrder = setBuildingField(surf, "textures", reverseUpdate());
    EXPECT_EQ(buildingListField(inOrder, "textures").toVector().back().asInt(), 3);
    // "numbers" does not exist, so the identity map runs over a fresh empty list.
    const BFields doubled = setBuildingField(surf, "numbers", mapUpdate([](const BLV& v) { return v; }));
    EXPECT_TRUE(buildingListField(doubled, "numbers").empty());
    const BFields mapped = setBuildingField(addListField(BFields(), "n", BList{BLV::INT(1), BLV::INT(2)}), "n",
                                            mapUpdate([](const BLV& v) { return BLV::INT(v.asInt() * 10); }));
    EXPECT_EQ(converted(mapped), "{\n  n: [\n    10\n    20\n  ]\n}\n");
    // A list update applied to a field that holds an INT raises Match.
    EXPECT_EQ(outcomeOf([&] { (void)setBuildingField(addIntField(BFields(), "n", 1), "n", reverseUpdate()); }).raised,
              "Match");
}

TEST(BuildingValue, FirstTextureUpdate) {
    auto setFile = [](const BFields& t) { return addStringField(t, "file", "wood.bmp"); };
    {
        Cells t;
        const BList none;
        // With no textures, the result is empty and a warning naming updateFirstTextureF goes to
        // the line target, followed by a blank line.
        const BList out = updateFirstTextureF(t.cells.lineTarget, none, setFile);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(t.out.text(), "Warning: No TEX chunk met in function updateFirstTextureF!\n\n");
    }
    {
        Cells t;
        const BList textures{BLV::BUILDINGRECORD(addIntField(BFields(), "n", 2)),
                             BLV::BUILDINGRECORD(addIntField(BFields(), "n", 1))};
        // Only the head record is updated. The result's tail shares the input's tail storage, and
        // the input's head keeps no "file" field.
        const BList out = updateFirstTextureF(t.cells.lineTarget, textures, setFile);
        EXPECT_EQ(buildingStringField(out.head().asRecord(), "file", ""), "wood.bmp");
        EXPECT_EQ(buildingIntField(out.head().asRecord(), "n", 0), 2);
        EXPECT_TRUE(out.tail().sameStorage(textures.tail()));
        EXPECT_EQ(buildingStringField(textures.head().asRecord(), "file", "none"), "none");
    }
    {
        Cells t;
        t.raising();
        // A head that is not a BUILDINGRECORD is reported through the error target as an Error.
        EXPECT_EQ(outcomeOf([&] { updateFirstTextureF(t.cells.errorTarget, BList{BLV::INT(1)}, setFile); }),
                  (Outcome{"Error", "Internal Error: Expected BUILDINGRECORD type not found in texture list!\n", 1.0}));
    }
}

TEST(BuildingValue, CheckedUpdatesAndPaths) {
    Cells t;
    t.raising();
    const BLV notRecord = BLV::LIST(BList());
    const BUpdatePath id = [](const BFields& f) { return f; };
    // A value that is not a record is reported to the bug target as a Bug that names the function
    // it went through.
    EXPECT_EQ(outcomeOf([&] { wrapBUILDINGRECORD(t.cells.bugTarget, notRecord, id); }),
              (Outcome{"Bug", "record match error: in function wrapBUILDINGRECORD", 1.0}));
    EXPECT_EQ(outcomeOf([&] { wrapInBUILDINGRECORD(t.cells.bugTarget, notRecord, id); }),
              (Outcome{"Bug", "record match error: in function wrapInBUILDINGRECORD", 1.0}));

    // nested(surfaces... ) and field updates compose; the old value is unchanged.
    const BLV layer = BLV::BUILDINGRECORD(addRecordField(BFields(), "mesh", BFields()));
    // nestedPath enters "mesh", and fieldUpdatePath prepends 7 to "faces", creating that list.
    // layer itself still prints with an empty mesh afterwards.
    const BLV grown = wrapBUILDINGRECORD(t.cells.bugTarget, layer,
                                         nestedPath("mesh", fieldUpdatePath("faces", prependUpdate(BLV::INT(7)))));
    EXPECT_EQ(printMeklValue(buildingValueToMekl(grown)), "{\n  mesh: {\n    faces: [\n      7\n    ]\n  }\n}\n");
    EXPECT_EQ(printMeklValue(buildingValueToMekl(layer)), "{\n  mesh: {}\n}\n");
    // A default BLV is not reported as a bug here: the path builds "layer" and its empty list "x"
    // from nothing.
    const BLV nestedNew = wrapInBUILDINGRECORD(t.cells.bugTarget, BLV(),
                                               nestedPath("layer", fieldUpdatePath("x", reverseUpdate())));
    EXPECT_EQ(printMeklValue(buildingValueToMekl(nestedNew)), "{\n  layer: {\n    x: []\n  }\n}\n");
}

TEST(BuildingValue, ImageAndStIndexReferences) {
    Cells t;
    t.raising();
    const TernaryStringMap<std::int32_t> images = TernaryStringMap<std::int32_t>().insert("a.bmp", 0).insert("", 1);
    BFields tex = addStringField(BFields(), "file", "old.bmp");
    tex = addIntField(tex, "frequency", 2);
    tex = addStringField(tex, "file", "a.bmp");
    // Every "file" field, the older old.bmp included, is replaced by a single "image" holding the
    // map's index, which is placed after "frequency".
    EXPECT_EQ(converted(imageReferencePath(images, t.cells.errorTarget)(tex)), "{\n  frequency: 2\n  image: 0\n}\n");
    // With no "file" field, the lookup uses the empty name, which this map gives index 1.
    EXPECT_EQ(converted(imageReferencePath(images, t.cells.errorTarget)(BFields())), "{\n  image: 1\n}\n");
    EXPECT_EQ(outcomeOf(
                  [&] { imageReferencePath(images, t.cells.errorTarget)(addStringField(BFields(), "file", "b.tga")); }),
              (Outcome{"Error", "Internal error: Filename b.tga not in table as expected!\n", 1.0}));

    const TernaryStringMap<std::int32_t> sets = TernaryStringMap<std::int32_t>().insert("UV", 0);
    const BFields block = addStringField(BFields(), "stIndex", "UV");
    // stIndexReferencePath replaces the stIndex name with its index in the sets map. A missing
    // stIndex is reported with an empty name between the two spaces.
    EXPECT_EQ(converted(stIndexReferencePath(sets, t.cells.errorTarget)(block)), "{\n  stIndex: 0\n}\n");
    EXPECT_EQ(outcomeOf([&] { stIndexReferencePath(sets, t.cells.errorTarget)(BFields()); }),
              (Outcome{"Error", "Internal error: VMAP name  not found in VMAP->stIndex table!", 1.0}));
}

TEST(BuildingValue, FoldsAndReals) {
    const BList l{BLV::INT(1), BLV::INT(2), BLV::INT(3)};
    // The fold runs front to back, so prepending each element reverses the list.
    const BList reversed = foldBuildingValues([](const BLV& v, BList acc) { return acc.prepend(v); }, BList(), l);
    EXPECT_EQ(reversed.head().asInt(), 3);
    // Front-to-back order traced: 0*10+1 = 1, then 1*10+2 = 12, then 12*10+3 = 123.
    const int sum = foldBuildingValues([](const BLV& v, int acc) { return acc * 10 + v.asInt(); }, 0, l);
    EXPECT_EQ(sum, 123);

    const BList reals = realsToMeklValues({1.5, 2.0});
    ASSERT_EQ(reals.size(), 2u);
    EXPECT_EQ(reals.head().asReal(), 1.5);
    EXPECT_EQ(reals.tail().head().asReal(), 2.0);
    EXPECT_TRUE(realsToMeklValues({}).empty());
    // Taking the head of an empty BList raises Empty.
    EXPECT_EQ(outcomeOf([] { (void)BList().head(); }).raised, "Empty");
}

// A list of a million elements is built and dropped without recursion.
TEST(BuildingValue, LongListsReleaseIteratively) {
    BList l;
    // After a million prepends, the head of l is 999999.
    for (int i = 0; i < 1000000; ++i) l = l.prepend(BLV::INT(i));
    BList shared = l.tail();
    // Dropping l while shared still holds its tail must leave that tail intact, starting at
    // 999998.
    l = BList();
    EXPECT_EQ(shared.head().asInt(), 999998);
    const MeklValue m = buildingValueToMekl(BLV::LIST(shared));
    EXPECT_EQ(m.asList().size(), 999999u);
}

}  // namespace
}  // namespace mekalo
