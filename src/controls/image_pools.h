#pragma once
// ImagePools: the GUI's two image managers, created once at start-up and
// passed down by reference to the control classes that take bitmaps and
// fonts:
//   fileImages  the look-and-feel bitmaps and the font sheets, by file name,
//               freed at the idle drain after their last release;
//   fonts       the fonts in their colours ("fontImages"), freed at their
//               last release.
// Both read their folders from the app.config cell they are given, which the
// GUI start fills in once it has read the file (absent until then: "./").
//
// The event loop drains the pools whenever it has nothing to do (fonts first,
// then files); the end of the program drains them the other way round and
// reports on standard output what is still alive (drainPoolsAtEnd is what
// ProgramHooks::drainPools calls).

#include <optional>

#include "controls/app_config.h"
#include "controls/fonts.h"
#include "controls/image_manager.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "sdl/binding.h"

namespace mekalo {

class ImagePools {
public:
    ImagePools(SDLFuncs::Binding& sdl, const std::optional<AppConfig>& config)
        : sdl(sdl), config(config), fileImages(sdl), fonts(sdl, fileImages, config) {}
    ImagePools(const ImagePools&) = delete;
    ImagePools& operator=(const ImagePools&) = delete;

    SDLFuncs::Binding& sdl;
    const std::optional<AppConfig>& config;
    FileImages fileImages;
    Fonts fonts;
};

// The idle step: drains the font pool, then the file pool. A failure of one
// is shown in a dialog and the other is drained all the same.
void drainPoolsWhenIdle(ImagePools& pools, DialogRoute& dialogs);

// The end of the program: the file images, then the fonts, each drained and
// every resource still alive reported to the stream and freed.
void drainPoolsAtEnd(ImagePools& pools, TextOutput& standardOutput);

}  // namespace mekalo
