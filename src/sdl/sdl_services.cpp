// The image-file loader that loads nothing, and the bits of a 32-bit float.

#include <bit>

#include "sdl/binding_state.h"

namespace mekalo::SDLFuncs {

Surface SdlBinding::mlSDLImage_IMG_Load(const std::string& fileName) {
    writeLogLine(state_->logs, "SDLImage_IMG_Load.log", "Could not open Image file: " + fileName);
    return {};
}

std::uint32_t mltNumericRepPrimitivesRealToWord32(double x) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(x));
}

}  // namespace mekalo::SDLFuncs
