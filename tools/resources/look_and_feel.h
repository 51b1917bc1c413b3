#pragma once
// The look-and-feel bitmaps: the two faces of a push button, the two states
// of a check box and the six pieces from which a row of tabs is assembled.

#include <string>
#include <vector>

#include "bmp_image.h"

namespace mekalo::resources {

struct NamedImage {
    std::string fileName;
    Image image;
};

// All ten bitmaps with their file names, drawn from scratch.
std::vector<NamedImage> lookAndFeelImages();

}  // namespace mekalo::resources
