#pragma once
// A picture of the GUI's own resources, drawn through the program's own font
// and image code: the 96 glyph cells of "lucida-14", the 62 glyphs of
// "clean-14", text in the controls' colours on their faces, and every
// look-and-feel bitmap, on the rendered window background.
//
// docs/ui-resources.png is this picture. To draw it again after a resource
// changed (the program reads data/ui as its working directory):
//   cd data/ui && ../../build/<dir>/tests/controls/ui_resources_picture /tmp/ui.bmp
//   convert /tmp/ui.bmp ../../docs/ui-resources.png

#include "controls/image_pools.h"
#include "sdl/binding.h"

namespace mekalo::test {

inline constexpr int kPictureWidth = 960;
inline constexpr int kPictureHeight = 760;

// The picture, kPictureWidth x kPictureHeight, 32 bits without alpha. Reads
// the fonts and bitmaps through the pools; gives every one back before it
// returns.
SDLFuncs::Surface drawResourcePicture(ImagePools& pools);

}  // namespace mekalo::test
