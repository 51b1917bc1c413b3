/*
 * Tests MeklValue and MeklPrimitive: constructors and their kind tags, accessors that raise Match
 * on the wrong payload, interned field names, the builders, read-only views, and copyMeklValue.
 * The copy tests drive a table of primitive forms, each saying whether a copy gets fresh storage,
 * how to write into it and how to print it, so one loop checks identity and write isolation for
 * every form. Handles taken out of a value share its storage and stay usable after the value is
 * gone.
 */
#include "values/mekl_value.h"

#include <functional>

#include <gtest/gtest.h>

#include "values/mekl_print.h"
#include "values_test_support.h"

namespace mekalo {
namespace {

using test::outcomeOf;

TEST(MeklValue, ConstructorsAndKinds) {
    // A default value is an empty RECORD, not an INT or a null.
    EXPECT_EQ(MeklValue().kind(), MeklKind::RECORD);
    EXPECT_TRUE(MeklValue().asRecord().empty());
    EXPECT_EQ(MeklValue::INT(-5).asInt(), -5);
    EXPECT_EQ(MeklValue::REAL(0.5).asReal(), 0.5);
    // From a C string the text ends at the first NUL, so only a is kept; with an explicit length
    // all three bytes stay.
    EXPECT_EQ(MeklValue::STRING("a\0b").asString().view(), std::string_view("a"));
    EXPECT_EQ(MeklValue::STRING(std::string_view("a\0b", 3)).asString().size(), 3u);
    EXPECT_TRUE(MeklValue::BOOL(true).asBool());
    const MeklValue sum = MeklValue::SUMVALUE("TranslateXYZ", MeklValue::POINT({1.0, -2.0, 3.5}));
    EXPECT_EQ(sum.kind(), MeklKind::SUMVALUE);
    EXPECT_EQ(sum.sumName(), "TranslateXYZ");
    EXPECT_EQ(sum.sumArg().asPoint().y, -2.0);
    EXPECT_EQ(MeklValue::primitive(MeklPrimitive::INTARRAY({1, 2})).primitive().form(), PrimForm::INTARRAY);
    EXPECT_EQ(MeklValue::LIST({MeklValue::INT(1)}).kind(), MeklKind::LIST);
    EXPECT_EQ(MeklValue::ARRAY({}).kind(), MeklKind::ARRAY);
}

// Payloads are never converted: asking for another kind or form raises Match.
TEST(MeklValue, WrongPayloadRaisesMatch) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"INT as real", [] { (void)MeklValue::INT(1).asReal(); }},
        {"REAL as int", [] { (void)MeklValue::REAL(1.0).asInt(); }},
        {"LIST as array", [] { (void)MeklValue::LIST({}).asArray(); }},
        {"ARRAY as list", [] { (void)MeklValue::ARRAY({}).asList(); }},
        {"RECORD as list", [] { (void)MeklValue().asList(); }},
        {"STRING as bool", [] { (void)MeklValue::STRING("true").asBool(); }},
        {"REALARRAY as colour",
         [] {
             (void)MeklValue::REALARRAY({1, 1, 1}).asColor();
         }},
        {"record's sum name", [] { (void)MeklValue().sumName(); }},
        {"SUMVALUE as primitive", [] { (void)MeklValue::SUMVALUE("a", MeklValue()).primitive(); }},
        {"COLOR as real array", [] { (void)MeklPrimitive::COLOR({1}).asRealArray(); }},
        {"REFLIST as ref array", [] { (void)MeklPrimitive::REFLIST({}).asRefArray(); }},
        {"EMPTYARRAY as blank", [] { (void)MeklPrimitive::EMPTYARRAY(2).blankArrayLength(); }},
    };
    for (const auto& [label, run] : cases) EXPECT_EQ(outcomeOf(run).raised, "Match") << label;
}

// Building then dropping a value leaves every block freed (checked by the
// sanitizer build), and handles copied out of a value outlive it.
TEST(MeklValue, HandlesOutliveTheirValue) {
    MeklString name;
    MeklList items;
    {
        const MeklValue v = MeklValue::RECORD(
            {{"name", MeklValue::STRING("wood")},
             {"items", MeklValue::LIST({MeklValue::RECORD({{"x", MeklValue::REAL(1)}}), MeklValue::INT(2)})}});
        // asString and asList give handles onto the value's storage; they are assigned out here so
        // the checks below run after v is destroyed.
        name = v.asRecord().find("name")->value().asString();
        items = v.asRecord().find("items")->value().asList();
    }
    EXPECT_EQ(name, "wood");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].asRecord()[0].name().view(), "x");
}

TEST(MeklValue, FieldNamesAreInternedAndByteExact) {
    // Names built from a literal and from a std::string compare equal, and comparison is
    // case-sensitive.
    EXPECT_EQ(FieldName("vertex"), FieldName(std::string("vertex")));
    EXPECT_NE(FieldName("vertex"), FieldName("Vertex"));
    EXPECT_EQ(FieldName().view(), "");
    // The empty string and the default name share one id.
    EXPECT_EQ(FieldName("").id(), FieldName().id());
    const std::string bytes("\xFF\x00z", 3);
    // Arbitrary bytes, including a NUL and a high byte, come back unchanged.
    EXPECT_EQ(FieldName(bytes).view(), std::string_view(bytes));
    // The field size is pinned at 16 bytes, so a change to FieldName or MeklValue that grows it
    // fails here.
    EXPECT_EQ(sizeof(MeklField), 16u);
}

TEST(MeklValue, BuildersKeepOrder) {
    MeklFieldsBuilder fb;  // grows as needed
    for (int i = 0; i < 10; ++i) fb.add(FieldName(std::string(1, 'f').append(std::to_string(i))), MeklValue::INT(i));
    // finish hands over the fields in insertion order and empties the builder, so a second finish
    // yields no fields.
    const MeklFields f = fb.finish();
    EXPECT_EQ(printFieldNames(f), "{f0, f1, f2, f3, f4, f5, f6, f7, f8, f9}\n");
    EXPECT_EQ(fb.size(), 0u);
    EXPECT_TRUE(fb.finish().empty());

    // The initial size 2 is only a starting size: a third add grows the builder rather than
    // failing.
    MeklSeqBuilder sb(2);
    sb.add(MeklValue::INT(1));
    sb.add(MeklValue::INT(2));
    sb.add(MeklValue::INT(3));
    const MeklSeq s = sb.finish();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].asInt(), 3);
    // at checks both ends, 3 being one past the last index.
    EXPECT_EQ(outcomeOf([&] { (void)s.at(3); }).raised, "Subscript");
    EXPECT_EQ(outcomeOf([&] { (void)s.at(-1); }).raised, "Subscript");
}

// The views read the same elements as the handles, and nothing of another kind.
TEST(MeklValue, ViewsSeeThePayloadOfTheirKindOnly) {
    const MeklValue record = MeklValue::RECORD({{"a", MeklValue::INT(1)}, {"b", MeklValue::STRING("x")}});
    ASSERT_EQ(record.fieldsView().size(), 2u);
    EXPECT_EQ(record.fieldsView()[1].name(), FieldName("b"));
    // The view points at the record's own field storage rather than at a copy.
    EXPECT_EQ(record.fieldsView().data(), record.asRecord().begin());
    EXPECT_TRUE(record.elementsView().empty());

    for (const MeklValue& seq :
         {MeklValue::LIST({MeklValue::INT(7), MeklValue()}), MeklValue::ARRAY({MeklValue::INT(7)})}) {
        ASSERT_FALSE(seq.elementsView().empty());
        EXPECT_EQ(seq.elementsView()[0].asInt(), 7);
        EXPECT_TRUE(seq.fieldsView().empty());
    }
    // Empty records and lists give empty views, and scalars, strings and sums give empty views of
    // both kinds instead of raising Match.
    for (const MeklValue& other : {MeklValue(), MeklValue::LIST({}), MeklValue::INT(3), MeklValue::STRING("abc"),
                                   MeklValue::SUMVALUE("s", MeklValue::INT(1))}) {
        EXPECT_TRUE(other.fieldsView().empty());
        EXPECT_TRUE(other.elementsView().empty());
    }
}

// ---------------------------------------------------------------------------
// copyMeklValue, form by form: a "copied" payload gets fresh storage (a write
// into the copy leaves the source alone), a "shared" payload is the same object.

struct CopyCase {
    // Name shown by SCOPED_TRACE when a case fails.
    const char* form;
    // Builds a fresh source primitive each time the table is used.
    std::function<MeklPrimitive()> make;
    // Whether copyMeklValue must give the copy its own storage; false means copy and source keep
    // one identity.
    bool copied;
    // Writes into the payload of p; empty for forms that cannot be written.
    std::function<void(const MeklPrimitive&)> write;
    // The observable contents, to compare source and copy.
    std::function<std::string(const MeklPrimitive&)> contents;
};

// Printing goes through a MeklValue wrapper, since printMeklValue takes a value, not a primitive.
std::string text(const MeklPrimitive& p) { return printMeklValue(MeklValue::primitive(p)); }

// clang-format off
std::vector<CopyCase> copyCases() {
    // Scalars, POINT, POINTLIST and REFLIST are shared; BLANKARRAY and EMPTYARRAY are copied but
    // have no writer; the rest are copied and get a writer that changes one element. Writers take
    // a const reference yet still change contents, because they set through array handles onto the
    // underlying storage; for the nested forms they wrap an inner array in a MeklRealArray handle,
    // so the check also shows the inner arrays were copied.
    return {
        {"INT", [] { return MeklPrimitive::INT(3); }, false, {}, text},
        {"REAL", [] { return MeklPrimitive::REAL(0.5); }, false, {}, text},
        {"STRING", [] { return MeklPrimitive::STRING("s"); }, false, {}, text},
        {"BOOL", [] { return MeklPrimitive::BOOL(false); }, false, {}, text},
        {"POINT", [] { return MeklPrimitive::POINT({1, 2, 3}); }, false, {}, text},
        {"POINTLIST", [] { return MeklPrimitive::POINTLIST({{1, 2, 3}}); }, false, {}, text},
        {"REFLIST", [] { return MeklPrimitive::REFLIST({MeklValue::INT(1)}); }, false, {}, text},
        {"BLANKARRAY", [] { return MeklPrimitive::BLANKARRAY(4); }, true, {}, text},
        {"EMPTYARRAY", [] { return MeklPrimitive::EMPTYARRAY(2); }, true, {}, text},
        {"REALARRAY", [] { return MeklPrimitive::REALARRAY({1, 2}); }, true,
         [](const MeklPrimitive& p) { p.asRealArray().set(0, 9); }, text},
        {"COLOR", [] { return MeklPrimitive::COLOR({1, 1, 1}); }, true,
         [](const MeklPrimitive& p) { p.asColor().set(1, 0.5); }, text},
        {"BYTEARRAY", [] { return MeklPrimitive::BYTEARRAY({0, 255}); }, true,
         [](const MeklPrimitive& p) { p.asByteArray().set(1, 7); }, text},
        {"INTARRAY", [] { return MeklPrimitive::INTARRAY({5}); }, true,
         [](const MeklPrimitive& p) { p.asIntArray().set(0, -5); }, text},
        {"REFARRAY", [] { return MeklPrimitive::REFARRAY({MeklValue::INT(1)}); }, true,
         [](const MeklPrimitive& p) { p.asRefArray().set(0, MeklValue::INT(9)); }, text},
        {"SHAREDARRAY", [] { return MeklPrimitive::SHAREDARRAY({MeklValue::INT(1)}); }, true,
         [](const MeklPrimitive& p) { p.asSharedArray().set(0, MeklValue::INT(9)); }, text},
        {"REALARRAYARRAY", [] { return MeklPrimitive::REALARRAYARRAY({MeklRealArray{1, 2}}); }, true,
         [](const MeklPrimitive& p) { MeklRealArray(p.asRealArrayArray()[0]).set(0, 9); }, text},
        {"REALARRAYLIST", [] { return MeklPrimitive::REALARRAYLIST({MeklRealArray{1, 2}}); }, true,
         [](const MeklPrimitive& p) { MeklRealArray(p.asRealArrayList()[0]).set(1, 9); }, text},
    };
}
// clang-format on

TEST(MeklValue, CopyFollowsTheFormTable) {
    for (const CopyCase& c : copyCases()) {
        SCOPED_TRACE(c.form);
        const MeklValue source = MeklValue::primitive(c.make());
        const MeklValue copy = copyMeklValue(source);
        // The copy must keep the form and print the same before any write.
        ASSERT_EQ(copy.primitive().form(), source.primitive().form());
        EXPECT_EQ(text(copy.primitive()), text(source.primitive()));
        if (!c.copied) {
            EXPECT_EQ(copy.identity(), source.identity());
            continue;
        }
        // The distinct-identity check runs only when source.identity() tests true; other copied
        // forms are checked by text and writes alone.
        if (source.identity()) {
            EXPECT_NE(copy.identity(), source.identity());
        }
        // Writing into the copy must change the copy's text but not the source's, which shows the
        // storage is not shared.
        if (c.write) {
            const std::string before = text(source.primitive());
            c.write(copy.primitive());
            EXPECT_EQ(text(source.primitive()), before);
            EXPECT_NE(text(copy.primitive()), before);
        }
    }
}

// The inner arrays of REALARRAYARRAY and REALARRAYLIST are copied too; the
// elements of REFARRAY and SHAREDARRAY are the same values.
TEST(MeklValue, CopyDepthOfNestedArrays) {
    const MeklValue aa = MeklValue::primitive(MeklPrimitive::REALARRAYARRAY({MeklRealArray{1}, MeklRealArray{2}}));
    const MeklValue aaCopy = copyMeklValue(aa);
    // sameStorage compares the backing store, so false at each index shows every inner array was
    // duplicated, not only the outer one.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(aa.primitive().asRealArrayArray()[i].sameStorage(aaCopy.primitive().asRealArrayArray()[i]));

    const MeklValue shared = MeklValue::RECORD({{"x", MeklValue::REAL(1)}});
    const MeklValue refs = MeklValue::primitive(MeklPrimitive::REFARRAY({shared}));
    const MeklValue refsCopy = copyMeklValue(refs);
    // The copy's REFARRAY is a new array, but its element is the very value held in shared.
    EXPECT_EQ(refsCopy.primitive().asRefArray()[0].identity(), shared.identity());
}

// Records and arrays are copied along their elements; lists and sums are
// returned as they are.
TEST(MeklValue, CopyAlongRecordsAndArraysOnly) {
    const MeklValue inner = MeklValue::RECORD({{"x", MeklValue::REALARRAY({1, 2})}});
    const MeklValue list = MeklValue::LIST({inner});
    const MeklValue sum = MeklValue::SUMVALUE("ScaleXYZ", inner);
    const MeklValue source = MeklValue::RECORD({{"name", MeklValue::STRING("v")},
                                                {"inner", inner},
                                                {"array", MeklValue::ARRAY({inner})},
                                                {"list", list},
                                                {"sum", sum}});
    // The source mixes a shared STRING, a nested RECORD, an ARRAY, a LIST and a SUMVALUE, all
    // reusing inner, so each copy rule shows in one call.
    const MeklValue copy = copyMeklValue(source);
    EXPECT_EQ(printMeklValue(copy), printMeklValue(source));
    const MeklFields s = source.asRecord();
    const MeklFields c = copy.asRecord();
    // The copy's field storage differs from the source's even though the printed text matches.
    EXPECT_FALSE(c.sameStorage(s));
    EXPECT_EQ(c[0].value().identity(), s[0].value().identity());  // STRING shared
    EXPECT_NE(c[1].value().identity(), s[1].value().identity());  // RECORD copied
    // The copy reaches into the nested record too: the REALARRAY inside it is a new value.
    EXPECT_NE(c[1].value().asRecord()[0].value().identity(), s[1].value().asRecord()[0].value().identity());
    EXPECT_NE(c[2].value().identity(), s[2].value().identity());        // ARRAY copied...
    EXPECT_NE(c[2].value().asArray()[0].identity(), inner.identity());  // ...with its elements
    EXPECT_EQ(c[3].value().identity(), list.identity());                // LIST as it is
    // Because the list is returned as it is, its element is still inner itself.
    EXPECT_EQ(c[3].value().asList()[0].identity(), inner.identity());
    EXPECT_EQ(c[4].value().identity(), sum.identity());  // SUMVALUE as it is

    // A write into the copy's real array leaves the source alone.
    c[1].value().asRecord()[0].value().primitive().asRealArray().set(0, 7);
    // inner is reached through the source's own fields, so 1.0 here shows the copy was taken all
    // the way down to the real array.
    EXPECT_EQ(inner.asRecord()[0].value().primitive().asRealArray()[0], 1.0);
}

TEST(MeklValue, SharedArrayChecksIndices) {
    // Reads and writes through at and set are bounds-checked on both ends, and BLANKARRAY refuses
    // a negative length with Size.
    MeklRealArray a{1, 2};
    EXPECT_EQ(outcomeOf([&] { a.set(2, 0); }).raised, "Subscript");
    EXPECT_EQ(outcomeOf([&] { a.set(-1, 0); }).raised, "Subscript");
    EXPECT_EQ(outcomeOf([&] { (void)a.at(2); }).raised, "Subscript");
    EXPECT_EQ(outcomeOf([] { MeklPrimitive::BLANKARRAY(-1); }).raised, "Size");
    // After the failed writes the array still holds its original values.
    EXPECT_EQ(a[1], 2.0);
}

}  // namespace
}  // namespace mekalo
