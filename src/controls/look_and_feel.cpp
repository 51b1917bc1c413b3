/*
 * Builds look-and-feel file names from the configured folder. It acquires and releases a control's
 * bitmap set through FileImages. It also supplies the window background, either as stored or newly
 * rendered.
 */
#include "controls/look_and_feel.h"

namespace mekalo {

std::string lookAndFeelFileName(const std::optional<AppConfig>& config, std::string_view bareName) {
    return directoryPrefix(config, kLookAndFeelKey).append(bareName);
}

LookAndFeelImages LookAndFeelImages::acquire(FileImages& files, const std::optional<AppConfig>& config,
                                             std::span<const std::string_view> bitmaps) {
    LookAndFeelImages images;
    images.bitmaps_ = bitmaps;
    images.slots_.reserve(bitmaps.size());
    for (std::string_view bitmap : bitmaps)
        images.slots_.push_back(files.acquireImage(lookAndFeelFileName(config, bitmap)));
    return images;
}

void LookAndFeelImages::release(FileImages& files, const std::optional<AppConfig>& config) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // A null slot was never counted, so releasing it would raise the error. Nulling each slot
        // before its release makes a second release call do nothing.
        if (slots_[i] == nullptr) continue;
        slots_[i] = nullptr;
        // The name is rebuilt from config, so it matches the index only while the prefix is the
        // same as at acquire.
        files.releaseImage(lookAndFeelFileName(config, bitmaps_[i]));
    }
}

SDLFuncs::Surface windowBackground(SDLFuncs::Binding& sdl, const std::optional<AppConfig>& config, std::int32_t w,
                                   std::int32_t h, const NoiseTables& tables) {
    const std::string name = lookAndFeelFileName(config, kWindowBackgroundFile);
    SDLFuncs::Surface stored = loadBMPSurface(sdl, name);
    // A stored 800 x 600 file for a 1024 x 768 window fails this check, so the background is
    // rendered anew.
    if (stored && sdl.mltSDLSurface_GetWidth(stored.get()) == w && sdl.mltSDLSurface_GetHeight(stored.get()) == h)
        return stored;
    stored.reset();
    SDLFuncs::Surface rendered = renderWindowBackground(sdl, tables, w, h);
    // The rendered background overwrites the stored file, so the next start at this size loads it
    // instead of rendering.
    if (rendered) sdl.mltSDL_SaveBMP(rendered.get(), name);
    return rendered;
}

}  // namespace mekalo
