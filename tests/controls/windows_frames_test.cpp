// Windows, the popup panel and the two frames: what they draw and how the
// frames hold their controls.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"

namespace mekalo {
namespace {

using test::rgb;
using test::Rows;
using Calls = std::vector<std::string>;

// Tests what top-level windows, the popup panel and the frame controls draw, and how a control
// frame tracks the control it is attached to. Controls are built through the shared
// ControlClassesTest fixture, focus moves through its event handler, and flush() runs before the
// screen is read. Drawings are compared pixel by pixel or as rows of letters, and this legend
// gives the letter for each colour the pictures use.
const std::map<std::uint32_t, char> kLegend = {
    {rgb(colourGrey30), 'w'},    {rgb(colourBlack), 'k'},  {rgb(grey(0.5)), 'm'},   {rgb(grey(0.75)), 'l'},
    {rgb(colourHighlight), 'h'}, {rgb(colourGrey20), 'd'}, {rgb(colourWhite), 'W'},
};

using WindowsAndFrames = test::ControlClassesTest;

TEST_F(WindowsAndFrames, AWindowWithoutBackgroundOpensItsScreenAtOnceAndIsGrey) {
    // Created from a rectangle alone, the window opens its 800x600, 32-bit screen as soon as it
    // exists, before any flush, with the caption Untitled.
    const UIControlID w = window({0, 0, 800, 600});
    EXPECT_EQ(sdl.callsTo("SetVideoMode"), Calls{"SetVideoMode(800, 600, 32, 0) = screen"});
    EXPECT_EQ(sdl.callsTo("WM_SetCaption"), Calls{"WM_SetCaption(Untitled, Untitled)"});
    flush();
    for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) EXPECT_EQ(pixel(x, y), rgb(colourGrey30));
    // The caption attribute takes quoted text; setting it calls WM_SetCaption again with the new
    // text as both the window title and the icon title.
    setAttr(w, "caption", "\"Mekalo Converter\"");
    EXPECT_EQ(sdl.callsTo("WM_SetCaption").back(), "WM_SetCaption(Mekalo Converter, Mekalo Converter)");

    // Destroying the window removes it from the top-level list.
    toolkit.destroyControl(w);
    EXPECT_EQ(windows.topLevelWindows(), std::vector<UIControlID>{});
}

TEST_F(WindowsAndFrames, AWindowRendersAMissingBackgroundStoresItAndDrawsIt) {
    // The path is relative to the fixture's working directory, so the file must not exist when the
    // test starts.
    const std::filesystem::path stored = "lf/qor/QorWindowBackground.bmp";
    ASSERT_FALSE(std::filesystem::exists(stored));
    // Creating a QorWindow renders its background and stores it straight away, before any flush.
    window({0, 0, 64, 48}, "QorWindow");
    ASSERT_TRUE(std::filesystem::exists(stored));
    flush();
    SDLFuncs::Surface file = sdl.mltSDL_LoadBMP(stored.c_str());
    ASSERT_TRUE(file);
    int grey30 = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Every screen pixel must match the stored file; only the low 24 colour bits of the
            // file's pixel are compared.
            ASSERT_EQ(pixel(x, y), sdl.mltQor_GetPixel(file.get(), x, y) & 0xffffff) << x << ", " << y;
            grey30 += pixel(x, y) == rgb(colourGrey30);
        }
    // Fewer than a quarter of the pixels, 768 of 3072, may be the plain window grey.
    EXPECT_LT(grey30, 64 * 48 / 4);  // a relief, not the plain window grey
}

TEST_F(WindowsAndFrames, APopupPanelIsRaisedWithADarkFace) {
    const UIControlID w = window({0, 0, 10, 7});
    // The 6x5 panel at (1, 1) covers columns 1 to 6 and rows 1 to 5 of the picture; everything
    // outside it stays window grey.
    create("QorPopupWindow", {true, w, {1, 1, 6, 5}});
    flush();
    EXPECT_EQ(screenRows({0, 0, 10, 7}, kLegend), (Rows{
                                                      "wwwwwwwwww",
                                                      "wkkkkkkwww",
                                                      "wkmmmkkwww",
                                                      "wkmddkkwww",
                                                      "wkkkkkkwww",
                                                      "wkkkkkkwww",
                                                      "wwwwwwwwww",
                                                  }));
}

TEST_F(WindowsAndFrames, AFrameShowsTwoRingsAndItsInnerRingLightsForAHighlightedControl) {
    const UIControlID w = window({0, 0, 12, 8});
    // The 10x6 frame draws an outer ring that is mid grey on top and left and light grey on bottom
    // and right; the inner ring and the inside are black while nothing is highlighted.
    const UIControlID frame = create("QorFrameForChild", {true, w, {1, 1, 10, 6}});
    flush();
    const Rows empty = {
        "wwwwwwwwwwww", "wmmmmmmmmmlw", "wmkkkkkkkklw", "wmkkkkkkkklw",
        "wmkkkkkkkklw", "wmkkkkkkkklw", "wllllllllllw", "wwwwwwwwwwww",
    };
    EXPECT_EQ(screenRows({0, 0, 12, 8}, kLegend), empty);

    toolkit.destroyControl(frame);
    // A framed text edit: the inner edit takes the focus for its frame.
    const UIControlID framed = create("QorFramedTextEdit", {true, w, {1, 1, 10, 6}});
    // The edit is the framed control's only child; its rect is relative to the frame, which puts
    // it at (3, 3) on screen, just inside both one-pixel rings.
    const UIControlID edit = child(framed, 0);
    EXPECT_EQ(rectOf(edit), (IRect2D{2, 2, 6, 2}));
    // Focus given to the framed control passes on to the inner edit, and the inner ring is then
    // drawn in the highlight colour.
    events.giveFocusTo(framed);
    EXPECT_TRUE(events.hasFocus(edit));
    flush();
    EXPECT_EQ(screenRows({0, 0, 12, 8}, kLegend), (Rows{
                                                      "wwwwwwwwwwww",
                                                      "wmmmmmmmmmlw",
                                                      "wmhhhhhhhhlw",
                                                      "wmhWWddddhlw",
                                                      "wmhWWddddhlw",
                                                      "wmhhhhhhhhlw",
                                                      "wllllllllllw",
                                                      "wwwwwwwwwwww",
                                                  }));
    // With no focus the inner ring turns black again.
    events.changeFocus({});
    flush();
    EXPECT_EQ(pixel(2, 2), rgb(colourBlack));
}

TEST_F(WindowsAndFrames, AControlFrameAndItsControlFollowEachOther) {
    const UIControlID w = window({0, 0, 200, 100});
    const UIControlID frame = create("QorControlFrame", {true, w, {0, 0, 1, 1}});
    const UIControlID sibling = create("QorPopupWindow", {true, w, {10, 10, 100, 20}});

    // A control id of 0 names no control, so the frame keeps its 1x1 rect.
    setAttr(frame, "control", "0");  // no control: only redrawn
    EXPECT_EQ(rectOf(frame), (IRect2D{0, 0, 1, 1}));

    // Attaching the sibling sizes the frame to the control grown by 2 on every side: (10, 10, 100,
    // 20) becomes (8, 8, 104, 24).
    castNUIControlID(control(frame).attributes.get("control"))->set(sibling);
    EXPECT_EQ(rectOf(frame), (IRect2D{8, 8, 104, 24}));
    // Moving the frame moves the control along with it, 2 pixels in: a frame at (20, 30) puts the
    // control at (22, 32).
    setControlRect(*control(frame).boundingbox, {20, 30, 104, 24});
    EXPECT_EQ(rectOf(sibling), (IRect2D{22, 32, 100, 20}));
    // Resizing the control resizes the frame: 50 plus 2 on each side gives 54.
    setControlRect(*control(sibling).boundingbox, {22, 32, 50, 50});
    EXPECT_EQ(rectOf(frame), (IRect2D{20, 30, 54, 54}));

    // The frame's visibility follows its control's.
    control(sibling).visible->set(false);
    EXPECT_FALSE(control(frame).visible->get());
    control(sibling).visible->set(true);
    EXPECT_TRUE(control(frame).visible->get());

    // Once its control is destroyed, the frame takes a rect set directly and has nothing left to
    // follow.
    toolkit.destroyControl(sibling);  // the frame alone moves on
    setControlRect(*control(frame).boundingbox, {0, 0, 10, 10});
    EXPECT_EQ(rectOf(frame), (IRect2D{0, 0, 10, 10}));
}

TEST_F(WindowsAndFrames, AControlFrameLightsUpForAHighlightedControl) {
    const UIControlID w = window({0, 0, 20, 12});
    // Without a control, the frame at (0, 0) is drawn black at (1, 1).
    const UIControlID frame = create("QorControlFrame", {true, w, {0, 0, 8, 6}});
    const UIControlID framed = create("QorTextEdit", {true, w, {12, 2, 4, 4}});
    flush();
    EXPECT_EQ(pixel(1, 1), rgb(colourBlack));
    // Attaching the 4x4 edit at (12, 2) moves the frame to (10, 0, 8, 8), and focusing the edit
    // lights the frame's pixel at (11, 1).
    castNUIControlID(control(frame).attributes.get("control"))->set(framed);
    events.changeFocus(framed);
    flush();
    EXPECT_EQ(rectOf(frame), (IRect2D{10, 0, 8, 8}));
    EXPECT_EQ(pixel(11, 1), rgb(colourHighlight));
    EXPECT_EQ(pixel(1, 1), rgb(colourGrey30));  // its old place is window again
    // Without focus the frame turns black again.
    events.changeFocus({});
    flush();
    EXPECT_EQ(pixel(11, 1), rgb(colourBlack));
}

}  // namespace
}  // namespace mekalo
