/*
 * Tests a token set that gives each new name the next number and keeps the number of any name it
 * already holds. The counter starts at -1, so the first name registered is numbered 0.
 * registerPredefinedRibTokens must run first, because later inserts continue the numbering from
 * where it stops. ribTokenInsert hands back the name it was given, whether or not it was new.
 */
#include "renderman/rib_tokens.h"

#include <gtest/gtest.h>

using namespace mekalo;

TEST(RibTokenSet, PredefinedNamesAreNumberedInOrder) {
    RibTokenSet set;
    // An empty set reports -1, one below the first number a name can take.
    EXPECT_EQ(set.counter(), -1);
    registerPredefinedRibTokens(set);
    // 108 registrations, "abort" twice: 107 names, 0 to 106.
    EXPECT_EQ(set.counter(), 106);
    struct Case {
        const char* name;
        std::int32_t number;
    };
    const Case cases[] = {
        {"P", 0},           {"Pw", 1},
        {"Kd", 12},         {"Ks", 13},
        {"periodic", 18},   {"fov", 28},
        {"intensity", 29},  {"lightcolor", 30},
        {"to", 32},         {"perspective", 51},
        {"pointlight", 55}, {"NDC", 75},
        {"abort", 95},      {"ignore", 96},
        {"print", 97},      {"DelayedReadArchive", 98},
        {"gaussian", 102},  {"catmull-rom", 103},
        {"box", 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.numberOf(c.name), c.number);
    }
    EXPECT_EQ(set.numberOf("p"), std::nullopt);   // case-sensitive
    EXPECT_EQ(set.numberOf("Pr"), std::nullopt);  // a prefix of "Pref" is not a name
}

TEST(RibTokenSet, LaterNamesContinueTheNumbering) {
    RibTokenSet set;
    registerPredefinedRibTokens(set);
    // Inserting a name that is already present changes nothing: the counter stays at 106 and no
    // number is spent on it.
    EXPECT_EQ(ribTokenInsert(set, "abort"), "abort");
    EXPECT_EQ(set.counter(), 106);

    EXPECT_EQ(ribTokenInsert(set, "scene.rib"), "scene.rib");
    EXPECT_EQ(set.numberOf("scene.rib"), 107);
    EXPECT_EQ(ribTokenInsert(set, "fileTex0"), "fileTex0");
    EXPECT_EQ(ribTokenInsert(set, "fileTex0"), "fileTex0");  // once only
    EXPECT_EQ(ribTokenInsert(set, "Kd"), "Kd");              // keeps 12
    EXPECT_EQ(set.numberOf("fileTex0"), 108);
    EXPECT_EQ(set.numberOf("Kd"), 12);
    EXPECT_EQ(set.counter(), 108);
    // The empty string is treated like any other new name and takes the next number, 109.
    EXPECT_EQ(ribTokenInsert(set, ""), "");
    EXPECT_EQ(set.numberOf(""), 109);
}
