// Buttons and check boxes: their faces, where their labels go, and how a
// push button is put together.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

using test::rgb;
using Points = std::vector<std::pair<int, int>>;

// The points are taken by value, so the caller's list is unchanged. For example, {(3, 4)} shifted
// by (1, 1) gives {(4, 5)}.
Points shifted(Points points, int dx, int dy) {
    for (auto& [x, y] : points) x += dx, y += dy;
    return points;
}

using Buttons = test::ControlClassesTest;

// A label drawn in the same font and colour gives the reference ink. The button's ink must be
// exactly that pattern moved by one offset, which proves both draw the same glyphs.
TEST_F(Buttons, AButtonShowsItsFaceAndItsCentredLabelWhichSinksWhenPressed) {
    const UIControlID w = window({0, 0, 200, 80});
    const UIControlID button = create("QorButtonView", {true, w, {10, 10, 140, 32}});
    setAttr(button, "text", "\"convert\"");
    // The same text in the same warm, drawn by a label where the centring puts it.
    const UIControlID label = create("QorImportantTextLabel", {true, w, {0, 45, 200, 17}});
    setAttr(label, "text", "\"convert\"");
    flush();
    const Points expected = pixelsOf({0, 45, 200, 17}, colourHighlight);
    ASSERT_FALSE(expected.empty());
    const Points drawn = pixelsOf({10, 10, 140, 32}, colourHighlight);
    ASSERT_FALSE(drawn.empty());
    // The offset comes from the first matching pixel of each list. The whole-list comparison then
    // checks that every other pixel follows with that same offset.
    const int dx = drawn.front().first - expected.front().first;
    const int dy = drawn.front().second - expected.front().second;
    EXPECT_EQ(drawn, shifted(expected, dx, dy));
    // Centred: x = 140 div 2 - textWidth div 2, y = 32 div 2 + (-17) div 2.
    HeldFont font = pools.fonts.getFont("lucida-14", colourHighlight);
    // With a 140-wide button, 140 div 2 = 70, minus half the text width, is where the label's
    // first column must land.
    EXPECT_EQ(dx, 70 - SDLBitmapFont::textWidth(*font.font, "convert") / 2);
    pools.fonts.releaseFont(font.handle);
    EXPECT_EQ(dy, 16 - 9);

    // The face is the look-and-feel bitmap, drawn whole at the corner.
    SDLFuncs::Surface out = sdl.mltSDL_LoadBMP("lf/qor/ButtonOut.bmp");
    SDLFuncs::Surface in = sdl.mltSDL_LoadBMP("lf/qor/ButtonIn.bmp");
    for (auto [x, y] : {std::pair{0, 0}, {139, 31}, {5, 2}, {134, 29}})
        EXPECT_EQ(pixel(10 + x, 10 + y), sdl.mltQor_GetPixel(out.get(), x, y) & 0xffffff);

    // Setting "ispressed" through the attribute, then flushing, must switch the face to ButtonIn.
    // It must also move the label one pixel right and one down.
    castNBool(control(button).attributes.get("ispressed"))->set(true);
    flush();
    for (auto [x, y] : {std::pair{0, 0}, {139, 31}, {5, 2}, {134, 29}})
        EXPECT_EQ(pixel(10 + x, 10 + y), sdl.mltQor_GetPixel(in.get(), x, y) & 0xffffff);
    EXPECT_EQ(pixelsOf({10, 10, 140, 32}, colourHighlight), shifted(drawn, 1, 1));
}

TEST_F(Buttons, AnImageButtonShowsItsOwnFacesAndAnOutlinedLabel) {
    const UIControlID w = window({0, 0, 200, 60});
    const UIControlID button = create("QorImageButton", {true, w, {10, 10, 140, 32}});
    setAttr(button, "text", "\"go\"");
    flush();
    // With no image attributes set, no face is loaded, no file under "lf/" is read, and the
    // window's grey shows at the corner.
    EXPECT_EQ(pixel(10, 10), rgb(colourGrey30));  // no face yet: the window shows through
    for (const std::string& load : sdl.callsTo("LoadBMP")) EXPECT_EQ(load.find("lf/"), std::string::npos) << load;

    setAttr(button, "imageup", "\"lf/qor/ButtonOut.bmp\"");
    setAttr(button, "imagedown", "\"lf/qor/ButtonIn.bmp\"");
    flush();
    SDLFuncs::Surface out = sdl.mltSDL_LoadBMP("lf/qor/ButtonOut.bmp");
    EXPECT_EQ(pixel(10, 10), sdl.mltQor_GetPixel(out.get(), 0, 0) & 0xffffff);
    EXPECT_FALSE(pixelsOf({10, 10, 140, 32}, colourHighlight).empty());
    // The outline passes draw the label in black one pixel up-left and down-right.
    EXPECT_GT(pixelsOf({15, 15, 130, 22}, colourBlack).size(), 20u);

    setAttr(button, "imageup", "\"missing.bmp\"");  // a face that cannot be loaded stays empty
    flush();

    // After the failed load, the up face is empty again, so the corner shows the window's grey.
    EXPECT_EQ(pixel(10, 10), rgb(colourGrey30));
}

TEST_F(Buttons, APushButtonIsAViewWatchedByAHiddenActionSharingItsOnclick) {
    const UIControlID w = window();
    const UIControlID button = create("QorPushButton", {true, w, {10, 10, 140, 32}});
    // The push button's only child is the action that watches it.
    ASSERT_EQ(control(button).children->count(), 1);
    const UIControlID action = child(button, 0);
    // The action takes no room and is not visible, so it never draws.
    EXPECT_EQ(rectOf(action), (IRect2D{0, 0, 0, 0}));
    EXPECT_FALSE(control(action).visible->get());
    // The action's "control" attribute points back at the button, and both hold the same onclick
    // notifier.
    EXPECT_EQ(castNUIControlID(control(action).attributes.get("control"))->get(), button);
    EXPECT_EQ(castControlNotify(control(button).attributes.get("onclick")),
              castControlNotify(control(action).attributes.get("onclick")));
    // The attribute names are checked in their exact order, with "onclick" last.
    EXPECT_EQ(control(button).attributes.names(),
              (std::vector<std::string>{"text", "ispressed", "boundingbox", "visible", "transparent", "name", "class",
                                        "onclick"}));

    // Watching a control without "ispressed" fails at once.
    const UIControlID other = create("QorPushAction", {false, w, {0, 0, 0, 0}});
    // The window w has no "ispressed" attribute, so pointing the action at it fails as the
    // assignment happens.
    EXPECT_EQ(test::failureOf([&] { castNUIControlID(control(other).attributes.get("control"))->set(w); }),
              "UIAttributes: Attribute ispressed not found during get");
}

TEST_F(Buttons, ACheckBoxShowsItsBoxCentredAtTheLeftAndItsLabelFromX18) {
    const UIControlID w = window({0, 0, 200, 60});
    const UIControlID box = create("QorCheckBoxView", {true, w, {10, 10, 150, 30}});
    setAttr(box, "text", "\"replace\"");
    flush();
    SDLFuncs::Surface unchecked = sdl.mltSDL_LoadBMP("lf/qor/CheckBoxUnchecked.bmp");
    SDLFuncs::Surface checked = sdl.mltSDL_LoadBMP("lf/qor/CheckBoxChecked.bmp");
    // 30 div 2 - 14 div 2 = 8 rows down.
    for (auto [x, y] : {std::pair{0, 0}, {13, 13}, {7, 7}})
        EXPECT_EQ(pixel(10 + x, 18 + y), sdl.mltQor_GetPixel(unchecked.get(), x, y) & 0xffffff);
    // The ink box is searched for to the right of the 14-pixel box. The label must start between x
    // 18 and x 21 from the control's left edge.
    const IRect2D label = inkBox({10 + 14, 10, 136, 30}, rgb(colourGrey30));
    EXPECT_GE(label.x, 10 + 18);
    EXPECT_LE(label.x, 10 + 21);
    EXPECT_FALSE(pixelsOf(label, colourSelection).empty());

    // Checking the box must replace the unchecked bitmap with the checked one at the same place.
    setAttr(box, "ischecked", "true");
    flush();
    EXPECT_EQ(pixel(10 + 7, 18 + 7), sdl.mltQor_GetPixel(checked.get(), 7, 7) & 0xffffff);
}

TEST_F(Buttons, ACheckBoxWithoutItsBitmapDrawsOnlyItsLabel) {
    // The path is relative to the working directory, so only the checked bitmap goes missing.
    std::filesystem::remove("lf/qor/CheckBoxChecked.bmp");
    const UIControlID w = window({0, 0, 200, 60});
    const UIControlID box = create("QorCheckBoxView", {true, w, {10, 10, 150, 30}});
    setAttr(box, "text", "\"replace\"");
    setAttr(box, "ischecked", "true");
    flush();
    // The ink box is taken over the whole control this time. Ink starting no earlier than x 18
    // shows that no box was drawn at the left.
    const IRect2D ink = inkBox({10, 10, 150, 30}, rgb(colourGrey30));
    EXPECT_GE(ink.x, 10 + 18);
    EXPECT_LE(ink.x, 10 + 21);
}

}  // namespace
}  // namespace mekalo
