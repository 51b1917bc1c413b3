/*
 * Tests GrowableArray and GrowableRef: how append grows capacity, how checked reads report an
 * index past the count apart from a negative one, and how growArray copies and resizes beside
 * position-checked writes. Failures are compared by the exception name that outcomeOf reports.
 */
#include "values/growable_array.h"

#include <string>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "values_test_support.h"

namespace mekalo {
namespace {

using test::outcomeOf;

TEST(GrowableArray, AppendGrowthPolicy) {
    struct Case {
        std::int32_t startCapacity;  // a full array of this capacity
        std::int32_t grownTo;
    };
    // Each pair is a full capacity and the capacity after one append: doubling with a floor of 32,
    // so 15 and 16 both reach 32 and 100 reaches 200.
    const Case cases[] = {{0, 32}, {1, 32}, {15, 32}, {16, 32}, {32, 64}, {100, 200}};
    for (const Case& c : cases) {
        GrowableArray<int> a;
        // Engaged values in every slot make the array full, so the append must grow.
        a.slots.array.assign(static_cast<std::size_t>(c.startCapacity), std::optional<int>(0));
        a.count = c.startCapacity;
        growArrayAppend(a, 5);
        EXPECT_EQ(a.capacity(), c.grownTo) << c.startCapacity;
        EXPECT_EQ(a.count, c.startCapacity + 1);
        EXPECT_EQ(growArrayGet(a, c.startCapacity), 5);
        EXPECT_EQ(a.slots.array.back(), std::nullopt);
    }
    GrowableArray<std::string> s;
    for (int i = 0; i < 33; ++i) growArrayAppend(s, std::to_string(i));
    EXPECT_EQ(s.capacity(), 64);
    EXPECT_EQ(growArraySub(s, 32), "32");
    EXPECT_EQ(growArrayGet(s, 0), "0");
}

TEST(GrowableArray, ReadFailures) {
    GrowableArray<int> a;
    growArrayAppend(a, 1);
    const auto readAt = outcomeOf([&] { (void)growArrayGet(a, 1); });
    EXPECT_EQ(readAt, (test::Outcome{"EGeneric", "IndexOutOfRange: readAt", 0.0}));
    // Index 31 lies within the capacity but past the count, so it fails like index 1; a negative
    // index raises Subscript instead.
    EXPECT_EQ(outcomeOf([&] { (void)growArraySub(a, 31); }).raised, "EGeneric");
    EXPECT_EQ(outcomeOf([&] { (void)growArrayGet(a, -1); }).raised, "Subscript");
    try {
        (void)growArrayGet(a, 5);
        FAIL();
    } catch (const EGeneric& e) {
        EXPECT_EQ(exnToText(e), "Generic exception of type IndexOutOfRange raised: readAt\n");
        EXPECT_FALSE(e.value.isBug);
    }
}

TEST(GrowableArray, GrowAndSet) {
    GrowableRef<int> r(-1);
    // growArray returns a new vector padded with the default -1 and leaves r.array alone until the
    // result is stored back.
    r.array = growArray(r, 3);
    EXPECT_EQ(r.array, (std::vector<int>{-1, -1, -1}));
    std::int32_t position = 1;
    growArraySet(r, position, 7);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(growArray(r, 3), r.array);  // the same length: an equal copy
    EXPECT_EQ(growArray(r, 5), (std::vector<int>{-1, 7, -1, -1, -1}));
    EXPECT_EQ(growArray(r, 2), (std::vector<int>{-1, 7}));  // truncates
    EXPECT_TRUE(growArray(r, 0).empty());

    // Each bad position raises Subscript and leaves the array as checked after the loop.
    for (std::int32_t bad : {3, -1, 2147483647}) {
        position = bad;
        EXPECT_EQ(outcomeOf([&] { growArraySet(r, position, 9); }).raised, "Subscript") << bad;
    }
    EXPECT_EQ(r.array, (std::vector<int>{-1, 7, -1}));
    EXPECT_EQ(growArrayAt(r, 1), 7);
    for (std::int32_t bad : {3, -1}) EXPECT_EQ(outcomeOf([&] { (void)growArrayAt(r, bad); }).raised, "Subscript");
    EXPECT_EQ(outcomeOf([&] { (void)growArray(r, 2147483646); }).raised, "Size");
    EXPECT_EQ(outcomeOf([&] { (void)growArray(r, -1); }).raised, "Size");
    EXPECT_EQ(r.array.size(), 3u);
}

}  // namespace
}  // namespace mekalo
