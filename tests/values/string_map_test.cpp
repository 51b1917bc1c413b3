#include "values/string_map.h"

#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace mekalo {
namespace {

using Map = TernaryStringMap<int>;

TEST(StringMap, InsertLookupReplaceRemove) {
    const Map empty;
    EXPECT_EQ(empty.lookup(""), std::nullopt);
    EXPECT_EQ(empty.lookup("a"), std::nullopt);

    const Map m1 = stringMapInsert(empty, "ab", 1);
    const Map m2 = m1.insert("a", 2);
    EXPECT_EQ(stringMapLookup(m2, "ab"), 1);
    EXPECT_EQ(m2.lookup("a"), 2);
    EXPECT_EQ(m2.lookup("abc"), std::nullopt);
    EXPECT_EQ(m2.lookup("b"), std::nullopt);
    EXPECT_EQ(m1.lookup("a"), std::nullopt);  // the old map keeps its answer

    const Map m3 = m2.insert("ab", 3);
    EXPECT_EQ(m3.lookup("ab"), 3);
    EXPECT_EQ(m2.lookup("ab"), 1);

    const Map withEmpty = m3.insert("", 9);
    EXPECT_EQ(withEmpty.lookup(""), 9);
    EXPECT_EQ(m3.lookup(""), std::nullopt);

    const Map removed = withEmpty.remove("ab");
    EXPECT_EQ(removed.lookup("ab"), std::nullopt);
    EXPECT_EQ(removed.lookup("a"), 2);
    EXPECT_EQ(removed.lookup(""), 9);
    EXPECT_EQ(withEmpty.lookup("ab"), 3);
    EXPECT_FALSE(removed.remove("").contains(""));
    EXPECT_EQ(removed.remove("zz").lookup("a"), 2);
    EXPECT_EQ(removed.insert("ab", 4).lookup("ab"), 4);  // a removed key can come back
}

TEST(StringMap, KeysAreUnsignedAndByteExact) {
    Map m;
    m = m.insert("z", 1);                     // byte 122
    m = m.insert("\xE9", 2);                  // byte 233: the higher side of 'z'
    m = m.insert(std::string("a\0b", 3), 3);  // an embedded NUL is a byte like any other
    m = m.insert("Wood", 4);
    EXPECT_EQ(m.lookup("\xE9"), 2);
    EXPECT_EQ(m.lookup(std::string("a\0b", 3)), 3);
    EXPECT_EQ(m.lookup("a"), std::nullopt);
    EXPECT_EQ(m.lookup("wood"), std::nullopt);
    EXPECT_EQ(m.lookup("Wood"), 4);
    EXPECT_EQ(*m.find("z"), 1);
}

// Random keys over a small alphabet (so that prefixes and shared paths are
// common) against std::map, with every older version checked afterwards.
TEST(StringMap, AgreesWithAnOrderedMap) {
    std::mt19937 rng(7);
    const std::string alphabet("ab\x7F\x80\xFF", 5);
    std::vector<std::pair<Map, std::map<std::string, int>>> versions{{Map(), {}}};
    for (int step = 0; step < 2000; ++step) {
        std::string key;
        const int len = static_cast<int>(rng() % 5);
        for (int i = 0; i < len; ++i) key.push_back(alphabet[rng() % alphabet.size()]);
        auto [map, model] = versions.back();
        if (rng() % 4 == 0) {
            map = map.remove(key);
            model.erase(key);
        } else {
            map = map.insert(key, step);
            model[key] = step;
        }
        versions.emplace_back(map, model);
    }
    for (const auto& [map, model] : versions) {
        for (const auto& [k, v] : model) ASSERT_EQ(map.lookup(k), v);
        for (const char* absent : {"aaaaa", "\xFF\xFF\xFF\xFF\xFF", "c"})
            if (!model.count(absent)) {
                ASSERT_EQ(map.lookup(absent), std::nullopt);
            }
    }
}

// A very long key (a file name read from a file) is stored, found, removed
// and released without deep recursion.
TEST(StringMap, VeryLongKeys) {
    const std::string key(300'000, 'k');
    Map m = Map().insert(key, 1).insert(key + "x", 2);
    EXPECT_EQ(m.lookup(key), 1);
    EXPECT_EQ(m.lookup(key + "x"), 2);
    m = m.remove(key);
    EXPECT_EQ(m.lookup(key), std::nullopt);
    EXPECT_EQ(m.lookup(key + "x"), 2);
}

TEST(StringMap, HoldsValuesWithOwnership) {
    TernaryStringMap<std::string> m;
    m = m.insert("QorWindow", std::string(100, 'w'));
    const TernaryStringMap<std::string> copy = m;
    m = TernaryStringMap<std::string>();
    EXPECT_EQ(copy.lookup("QorWindow")->size(), 100u);
}

}  // namespace
}  // namespace mekalo
