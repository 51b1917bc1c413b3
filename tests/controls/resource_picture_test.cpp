// The picture of the GUI's resources (docs/ui-resources.png) still draws:
// every font and bitmap it shows is found, and it gives all of them back.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "controls/controls_test_support.h"
#include "controls/image_pools.h"
#include "controls/support/resource_picture.h"
#include "errors/text_output.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"

namespace mekalo {
namespace {

TEST(ResourcePicture, DrawsEveryResourceAndGivesThemBack) {
    const test::InstalledUi ui;
    test::RecordingBinding sdl;
    ImagePools pools(sdl, ui.config);

    SDLFuncs::Surface picture = test::drawResourcePicture(pools);
    ASSERT_TRUE(picture);
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(picture.get()), test::kPictureWidth);
    EXPECT_EQ(sdl.mltSDLSurface_GetHeight(picture.get()), test::kPictureHeight);
    for (const std::string& load : sdl.callsTo("LoadBMP")) EXPECT_EQ(load.find("= null"), std::string::npos) << load;
    EXPECT_EQ(sdl.callsTo("LoadBMP").size(), 12u) << "two sheets and ten bitmaps, each read once";

    StringOutput leftovers;
    drainPoolsAtEnd(pools, leftovers);
    EXPECT_EQ(leftovers.text(), "");
}

}  // namespace
}  // namespace mekalo
