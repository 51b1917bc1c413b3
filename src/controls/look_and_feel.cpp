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
        if (slots_[i] == nullptr) continue;
        slots_[i] = nullptr;
        files.releaseImage(lookAndFeelFileName(config, bitmaps_[i]));
    }
}

}  // namespace mekalo
