#pragma once
// The look-and-feel bitmaps: which files the check boxes, button views and
// tab indices draw with, where they are read from, and how a control takes
// them at its creation and gives them back in its cleanup.
//
// Every bitmap is read from the look-and-feel folder: directoryPrefix of the
// key "ui/lf/qor/" ("./" without app.config or the key) followed directly by
// the bare file name. A bitmap is loaded once however many controls show it
// (the FileImages manager counts them). A missing or unreadable bitmap is not
// an error: its slot stays null and the control draws without it.
//
// Usage in a control class:
//   created:  images = LookAndFeelImages::acquire(files, config, kCheckBoxBitmaps);
//   drawn:    if (SDL_Surface* s = images[0]) ... blit it ...
//   cleanup:  images.release(files, config);

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/app_config.h"
#include "controls/image_manager.h"
#include "toolkit/window_background.h"

namespace mekalo {

// Each set in the order its class acquires and releases it.
inline constexpr std::array<std::string_view, 2> kCheckBoxBitmaps{"CheckBoxChecked.bmp", "CheckBoxUnchecked.bmp"};
inline constexpr std::array<std::string_view, 2> kButtonBitmaps{"ButtonIn.bmp", "ButtonOut.bmp"};
inline constexpr std::array<std::string_view, 6> kTabIndexBitmaps{
    "TabIndexSelectedLeft.bmp",   "TabIndexSelectedRight.bmp",   "TabIndexSelectedMiddle.bmp",
    "TabIndexUnselectedLeft.bmp", "TabIndexUnselectedRight.bmp", "TabIndexUnselectedMiddle.bmp",
};

// The main window's background, kept in the look-and-feel folder.
inline constexpr std::string_view kWindowBackgroundFile = "QorWindowBackground.bmp";

// The look-and-feel folder's prefix followed by the bare name.
std::string lookAndFeelFileName(const std::optional<AppConfig>& config, std::string_view bareName);

// The bitmaps of one control: one slot per bitmap of its set, in the set's
// order, holding the surface or null where the file could not be loaded.
class LookAndFeelImages {
public:
    LookAndFeelImages() = default;

    // Acquires every bitmap of the set from the manager, in order. The set
    // must outlive the object (the sets above are constants).
    static LookAndFeelImages acquire(FileImages& files, const std::optional<AppConfig>& config,
                                     std::span<const std::string_view> bitmaps);

    // Releases the bitmaps that were loaded, in the set's order, each under
    // its name built again from the prefix; every slot becomes null. A
    // bitmap that did not load was never counted, so it is not released.
    void release(FileImages& files, const std::optional<AppConfig>& config);

    // The slot of the set's i-th bitmap (null: draw without it).
    SDL_Surface* operator[](std::size_t i) const { return slots_.at(i); }
    std::size_t size() const { return slots_.size(); }

private:
    std::span<const std::string_view> bitmaps_;
    std::vector<SDL_Surface*> slots_;
};

// The background of a main window of w x h pixels: the stored
// "QorWindowBackground.bmp" of the look-and-feel folder when it has exactly
// that size; otherwise (missing, unreadable, or another size) the background
// is rendered, written under that name for the next start (a failed write is
// ignored) and used. The window owns the surface; it does not go through the
// image manager. Empty when the window has no area.
SDLFuncs::Surface windowBackground(SDLFuncs::Binding& sdl, const std::optional<AppConfig>& config, std::int32_t w,
                                   std::int32_t h, const NoiseTables& tables);

}  // namespace mekalo
