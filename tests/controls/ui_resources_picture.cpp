// Draws the picture of the GUI's resources (support/resource_picture.h) and
// writes it as a BMP file. Run it in a folder laid out like data/ui:
//   ui_resources_picture OUTPUT.bmp
// A helper for people, not part of the program; its only argument is where
// to write.

#include <cstdio>
#include <optional>

#include "controls/app_config.h"
#include "controls/image_pools.h"
#include "errors/exceptions.h"
#include "errors/text_output.h"
#include "sdl/sdl_binding.h"
#include "controls/support/resource_picture.h"

int main(int argc, char** argv) {
    using namespace mekalo;
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_resources_picture OUTPUT.bmp (run in a copy of data/ui)\n");
        return 2;
    }
    SDLFuncs::SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    const std::optional<AppConfig> config = readAppConfig();
    ImagePools pools(sdl, config);
    try {
        SDLFuncs::Surface picture = test::drawResourcePicture(pools);
        sdl.mltSDL_SaveBMP(picture.get(), argv[1]);
    } catch (const Exn& e) {
        std::fprintf(stderr, "%s\n", exnToText(e).c_str());
        return 1;
    }
    StringOutput leftovers;
    drainPoolsAtEnd(pools, leftovers);
    std::fputs(leftovers.text().c_str(), stderr);
    return leftovers.text().empty() ? 0 : 1;
}
