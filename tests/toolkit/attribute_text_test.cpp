/*
 * Checks the text form of UI attribute values: how each cell type is written, how the readers
 * parse integers, booleans, rectangles and lists, and that writing then reading gives back the
 * same content. The fixture wraps fresh cells of each type in UIValue variants, and its list cells
 * are built with the fixture's request executor and a default control ID. failureOf turns a thrown
 * failure into its message, or "none" when nothing is thrown, so the tests can compare what a
 * reader raised.
 */
#include "toolkit/attribute_text.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/request_executor.h"
#include "toolkit/ui_value.h"
#include "toolkit_test_support.h"

namespace mekalo::test {
namespace {

// Cells of every type, outside any control.
struct AttributeTextTest : ::testing::Test {
    UIRequestExecutor requests;

    UIValue string(std::string s) { return NString{std::make_shared<StringCell>(std::move(s))}; }
    UIValue integer(std::int32_t i) { return NInt{std::make_shared<IntCell>(i)}; }
    UIValue boolean(bool b) { return NBool{std::make_shared<BoolCell>(b)}; }
    UIValue rect(IRect2D r) { return NIRect2D{std::make_shared<RectCell>(r)}; }
    UIValue controlID() { return NUIControlID{std::make_shared<ControlIDCell>(UIControlID())}; }
    UIValue notify() { return ControlNotify{std::make_shared<ControlNotifyCell>()}; }
    UIValue strings(const std::vector<std::string>& items) {
        auto cell = std::make_shared<StringsCell>(requests, UIControlID());
        for (const std::string& s : items) cell->append(s);
        return NStrings{cell};
    }
    UIValue bools(const std::vector<bool>& items) {
        auto cell = std::make_shared<BoolsCell>(requests, UIControlID());
        for (bool b : items) cell->append(b);
        return NBools{cell};
    }
};

TEST_F(AttributeTextTest, EveryTypeIsWrittenInItsForm) {
    struct Case {
        UIValue value;
        std::string text;
    };
    // A lone string is quoted without escaping, so an inner quote stays as it is, while list items
    // escape quotes and backslashes; negatives are written with ~ instead of -, and control IDs
    // and notifications write an empty text.
    const std::vector<Case> cases = {
        {string(""), "\"\""},
        {string("main"), "\"main\""},
        {string("a\"b"), "\"a\"b\""},
        {strings({}), "[||]"},
        {strings({"ab"}), "[|\"ab\"|]"},
        {strings({"ab", "cd"}), "[|\"ab\", \"cd\"|]"},
        {strings({"a,b", "say \"hi\"", "C:\\x"}), "[|\"a,b\", \"say \\\"hi\\\"\", \"C:\\\\x\"|]"},
        {integer(0), "0"},
        {integer(42), "42"},
        {integer(-7), "~7"},
        {integer(std::numeric_limits<std::int32_t>::min()), "~2147483648"},
        {boolean(true), "true"},
        {boolean(false), "false"},
        {bools({}), "[||]"},
        {bools({false}), "[|false|]"},
        {bools({true, false, true}), "[|true, false, true|]"},
        {rect({10, -2, 300, 20}), "{x = 10, y = ~2, w = 300, h = 20}"},
        {controlID(), ""},
        {notify(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(attributeValueToText(c.value), c.text) << typeName(c.value);
}

TEST_F(AttributeTextTest, EveryWrittenTextReadsBackToTheSameContent) {
    const std::vector<UIValue> written = {
        string(""),
        string("say \"hi\", then go\\"),
        strings({}),
        strings({"", "a,b", "\"", "\\", "C:\\dir\\a.lwo", "x\"y\\\"z"}),
        integer(std::numeric_limits<std::int32_t>::min()),
        integer(std::numeric_limits<std::int32_t>::max()),
        boolean(true),
        bools({true, false, false}),
        rect({-30, -2147483647 - 1, 0, 2147483647}),
    };
    // Each fresh value has the same type as the written one at its index but different content, so
    // matching text afterwards proves the reader replaced it; the two lists must stay the same
    // length and in step.
    const std::vector<UIValue> fresh = {string("x"), string("x"),    strings({"x"}), strings({"x"}),    integer(1),
                                        integer(1),  boolean(false), bools({true}),  rect({1, 1, 1, 1})};
    for (std::size_t k = 0; k < written.size(); ++k) {
        const std::string text = attributeValueToText(written[k]);
        readAttributeText(fresh[k], text);
        EXPECT_EQ(attributeValueToText(fresh[k]), text);
    }
}

// Integers accept leading whitespace, one sign of -, ~ or +, and trailing text after the digits,
// but fail on no digits, a doubled sign or a value outside 32 bits; ~2147483648 is the one
// magnitude above 2147483647 that still fits.
TEST_F(AttributeTextTest, SingleValueReaders) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
    };
    // clang-format off
    const std::vector<Case> ints = {
        {"-5", -5},    {"~5", -5},   {" +7", 7},    {"12px", 12}, {"\t\n\v\f\r 3", 3},
        {"abc", {}},   {"", {}},     {"~", {}},     {"+-1", {}},  {"2147483647", 2147483647},
        {"2147483648", {}}, {"~2147483648", -2147483647 - 1}, {"~2147483649", {}}, {"99999999999999999999", {}},
    };
    // clang-format on
    for (const Case& c : ints) EXPECT_EQ(attributeIntFromText(c.text), c.value) << c.text;

    EXPECT_EQ(attributeBoolFromText("true"), true);
    EXPECT_EQ(attributeBoolFromText("false"), false);
    // Booleans must match exactly, with no change of case and no surrounding spaces.
    for (const char* bad : {"True", " true", "true ", "1", ""}) EXPECT_EQ(attributeBoolFromText(bad), std::nullopt);

    // stripQuotes drops the first and last characters whatever they are, and fails on text shorter
    // than two.
    EXPECT_EQ(stripQuotes("\"\""), "");
    EXPECT_EQ(stripQuotes("'abc'"), "abc");
    EXPECT_EQ(stripQuotes("xhellox"), "hello");
    EXPECT_EQ(stripQuotes("\""), std::nullopt);
    EXPECT_EQ(stripQuotes(""), std::nullopt);
}

TEST_F(AttributeTextTest, RectangleReader) {
    struct Case {
        std::string text;
        std::optional<IRect2D> rect;
    };
    // Fields must come as lowercase x, y, w, h in that order, with only spaces as padding inside;
    // - and ~ are accepted but +, a tab or a gap after ~ are not, a missing closing brace fails,
    // and text after the brace is ignored.
    const std::vector<Case> cases = {
        {"{x=1,y=2,w=3,h=4}", IRect2D{1, 2, 3, 4}},
        {"   {  x  =  1 ,  y = 2 , w = 3 ,   h = 4 }and more", IRect2D{1, 2, 3, 4}},
        {"{x = ~1, y = -2, w = 0, h = ~2147483648}", IRect2D{-1, -2, 0, -2147483647 - 1}},
        {"{x = 1, y = 2, h = 4, w = 3}", std::nullopt},
        {"{X = 1, y = 2, w = 3, h = 4}", std::nullopt},
        {"{x =\t1, y = 2, w = 3, h = 4}", std::nullopt},
        {"{x = ~ 1, y = 2, w = 3, h = 4}", std::nullopt},
        {"{x = +1, y = 2, w = 3, h = 4}", std::nullopt},
        {"{x = 1, y = 2, w = 3, h = 4", std::nullopt},
        {"{x = 4294967296, y = 2, w = 3, h = 4}", std::nullopt},
        {"{x = 1, y = 2, w = 3}", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(attributeRectFromText(c.text), c.rect) << c.text;
}

TEST_F(AttributeTextTest, ARejectedTextLeavesTheCellAndRunsNoObserver) {
    auto cell = std::make_shared<RectCell>(IRect2D{1, 2, 3, 4});
    int runs = 0;
    cell->addAfterObserver([&](const IRect2D&, const UIControlID&) { ++runs; });
    const UIValue v = NIRect2D{cell};
    // With the fields out of order the read throws and the cell stays at 1, 2, 3, 4.
    EXPECT_EQ(failureOf([&] { readAttributeText(v, "{x = 1, y = 2, h = 4, w = 3}"); }), "Fail");
    // Reading back the same rectangle counts as no change.
    readAttributeText(v, "{x = 1, y = 2, w = 3, h = 4}");
    EXPECT_EQ(runs, 0) << "an unchanged rectangle runs nothing";
    readAttributeText(v, "{x = ~5, y = 2, w = 3, h = 4}");
    EXPECT_EQ(cell->get(), (IRect2D{-5, 2, 3, 4}));
    EXPECT_EQ(runs, 1);

    // String, integer and boolean cells also throw on text they cannot parse and keep their
    // written form.
    for (const UIValue& single : {string("kept"), integer(3), boolean(true)}) {
        const std::string before = attributeValueToText(single);
        EXPECT_EQ(failureOf([&] { readAttributeText(single, "x"); }), "Fail") << typeName(single);
        EXPECT_EQ(attributeValueToText(single), before);
    }
}

TEST_F(AttributeTextTest, ListReaders) {
    struct Case {
        std::string text;
        std::string readBack;  // the array written again after the reading
    };
    // Text under four characters, such as [], fails and changes nothing; longer text replaces the
    // list with what was read, where an unreadable item like maybe is skipped and an empty item
    // between commas ends the reading.
    const std::vector<Case> boolCases = {
        {"[|true, false, maybe, true|]", "[|true, false, true|]"},
        {"[||]", "[||]"},
        {"[]", "[|true|]"},  // too short: unchanged
        {"[|true,,false|]", "[|true|]"},
        {"[|false, |]", "[|false|]"},
    };
    for (const Case& c : boolCases) {
        UIValue v = bools({true});
        EXPECT_EQ(failureOf([&] { readAttributeText(v, c.text); }), c.text.size() < 4 ? "Fail" : "none");
        EXPECT_EQ(attributeValueToText(v), c.readBack) << c.text;
    }
    // An empty item ends the reading, text after a closing quote up to the next comma is skipped,
    // a missing closing quote ends it, and an unquoted item is taken without its first and last
    // characters.
    const std::vector<Case> stringCases = {
        {"[|\"a\", \"b\"|]", "[|\"a\", \"b\"|]"},
        {"[|\"a\",, \"b\"|]", "[|\"a\"|]"},
        {"[|\"a,b\", \"c\"|]", "[|\"a,b\", \"c\"|]"},
        {"[|\"say \\\"hi\\\"\", \"C:\\\\x\"|]", "[|\"say \\\"hi\\\"\", \"C:\\\\x\"|]"},
        {"[|\"C:\\dir\"|]", "[|\"C:\\\\dir\"|]"},  // a lone backslash stands for itself
        {"[|'x', y|]", "[|\"x\"|]"},               // unquoted items lose their ends; "y" is too short
        {"[|\"a\" junk, \"b\"|]", "[|\"a\", \"b\"|]"},
        {"[|\"a\", \"open|]", "[|\"a\"|]"},  // no closing quote: the reading ends
        {"[||]", "[||]"},
        {"[]", "[|\"kept\"|]"},
    };
    for (const Case& c : stringCases) {
        UIValue v = strings({"kept"});
        EXPECT_EQ(failureOf([&] { readAttributeText(v, c.text); }), c.text.size() < 4 ? "Fail" : "none");
        EXPECT_EQ(attributeValueToText(v), c.readBack) << c.text;
    }
}

TEST_F(AttributeTextTest, CastsReachTheirOwnCellOnly) {
    const UIValue i = integer(3);
    // A successful cast gives the very cell the variant holds.
    EXPECT_EQ(castNInt(i), std::get<NInt>(i).cell);
    EXPECT_EQ(failureOf([&] { castNString(i); }), "TYPECAST: Cannot typecast an object of type NInt into type NString");
    EXPECT_EQ(castNInt(i)->get(), 3) << "a failed cast changes nothing";

    const UIValue box = rect({0, 0, 1, 1});
    struct Cast {
        std::function<void()> cast;
        const char* into;
    };
    const std::vector<Cast> casts = {
        {[&] { castNString(box); }, "NString"},
        {[&] { castNStrings(box); }, "NStrings"},
        {[&] { castNInt(box); }, "NInt"},
        {[&] { castNBool(box); }, "NBool"},
        {[&] { castNBools(box); }, "NBools"},
        {[&] { castNUIControlID(box); }, "NUIControlID"},
        {[&] { castControlNotify(box); }, "ControlNotify"},
    };
    // Casting the rectangle to any of the other types fails with a message naming both the held
    // type and the wanted one.
    for (const Cast& c : casts)
        EXPECT_EQ(failureOf(c.cast),
                  std::string("TYPECAST: Cannot typecast an object of type NIRect2D into type ") + c.into);

    // Each cast succeeds on its own type, including empty lists and cells with no content.
    EXPECT_NO_THROW(castNString(string("")));
    EXPECT_NO_THROW(castNStrings(strings({})));
    EXPECT_NO_THROW(castNBool(boolean(true)));
    EXPECT_NO_THROW(castNBools(bools({})));
    EXPECT_NO_THROW(castNUIControlID(controlID()));
    EXPECT_NO_THROW(castControlNotify(notify()));
}

TEST_F(AttributeTextTest, HandlesAndNotificationsHaveNoReader) {
    for (const UIValue& v : {controlID(), notify()}) {
        // Control IDs and notifications have no reader, so reading any text does nothing and their
        // written form stays empty.
        EXPECT_FALSE(hasTextReader(v));
        readAttributeText(v, "anything at all");
        EXPECT_EQ(attributeValueToText(v), "");
    }
    // A fresh notification cell holds nothing.
    EXPECT_TRUE(castControlNotify(notify())->empty());
}

}  // namespace
}  // namespace mekalo::test
