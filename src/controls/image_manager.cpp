/*
 * Implements the counted managers: registration, the pool drain and shutdown in ImageManager, and
 * the file-name index of FileImages. acquireImage either raises the count of an indexed
 * registration or loads, registers and indexes the bitmap. releaseImage hands a registration whose
 * count reaches 0 to the pool. drainImageManager frees it there unless it was acquired again.
 * ImageFile::destroy removes the name from the index, so a later acquire loads the file anew.
 */
#include "controls/image_manager.h"

#include <algorithm>
#include <utility>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

using FileIndex = std::map<std::string, RegistrationCell, std::less<>>;

// A bitmap loaded from a file, filed in its manager's index under its name.
class ImageFile final : public ManagedImage {
public:
    ImageFile(SDLFuncs::Surface surface, std::string fileName, FileIndex& index)
        : surface_(std::move(surface)), fileName_(std::move(fileName)), index_(index) {}

    SDL_Surface* surface() const { return surface_.get(); }

    void destroy() noexcept override {
        surface_.reset();
        // Erasing the name means a later acquire does not find a registration whose surface is
        // gone.
        index_.erase(fileName_);
    }

private:
    SDLFuncs::Surface surface_;
    std::string fileName_;
    FileIndex& index_;
};

void destroyResource(Registration& r) noexcept {
    r.resource->destroy();
    // Resetting the pointer makes freed() true for every holder of the cell: pool, registry and
    // index.
    r.resource.reset();
}

}  // namespace

void raiseFreedTooEarly(std::string_view name) {
    throw EGeneric::of("ImageRessource",
                       "Image " + std::string(name) + " has been freed too early in ImageManager.autorelease!");
}

ImageHandle ImageManager::registerImage(std::string name, std::unique_ptr<ManagedImage> resource) {
    auto cell = std::make_shared<Registration>(Registration{std::move(name), 1, std::move(resource)});
    registry_.push_front(cell);
    return ImageHandle{std::move(cell)};
}

void ImageManager::releaseHandle(const ImageHandle& handle) {
    Registration& r = *handle.cell;
    // The check comes before the decrement, so a count of 0 raises the error instead of going to
    // -1.
    if (r.freed() || r.useCount <= 0) raiseFreedTooEarly(r.name);
    if (--r.useCount > 0) return;
    destroyResource(r);
}

void drainImageManager(ImageManager& manager) {
    for (const RegistrationCell& cell : manager.pool_) {
        // A cell already freed (listed twice) or acquired again is passed by. Released, then
        // acquired again, it has count 1 and stays registered and loaded.
        if (cell->freed() || cell->useCount > 0) continue;
        destroyResource(*cell);
    }
    manager.pool_.clear();
    // Only freed registrations leave the registry; those acquired again stay.
    std::erase_if(manager.registry_, [](const RegistrationCell& cell) { return cell->freed(); });
}

void shutdownImageManager(ImageManager& manager, TextOutput& report) {
    drainImageManager(manager);
    // Each line is flushed before its resource goes, so the report stands
    // even when freeing fails on the way.
    while (!manager.registry_.empty()) {
        RegistrationCell cell = std::move(manager.registry_.front());
        manager.registry_.pop_front();
        // Registrations freed earlier are dropped without a report line.
        if (cell->freed()) continue;
        report.write("An object in an autorelease pool has " + std::to_string(cell->useCount) +
                     " references during destroy\n");
        report.flush();
        destroyResource(*cell);
    }
}

SDLFuncs::Surface loadBMPSurface(SDLFuncs::Binding& sdl, const std::string& fileName) {
    return sdl.mltSDL_LoadBMP(fileName);
}

SDL_Surface* FileImages::acquireImage(const std::string& fileName) {
    if (const auto it = index_.find(fileName); it != index_.end()) {
        Registration& r = *it->second;
        ++r.useCount;
        // Every registration in this index was made by the load path below with an ImageFile,
        // which the downcast relies on.
        return static_cast<const ImageFile&>(*r.resource).surface();
    }
    SDLFuncs::Surface loaded = loadBMPSurface(sdl_, fileName);
    // A failed load registers and indexes nothing, so the next request tries the file again.
    if (!loaded) return nullptr;
    SDL_Surface* surface = loaded.get();
    ImageHandle handle = manager_.registerImage(fileName,
                                                std::make_unique<ImageFile>(std::move(loaded), fileName, index_));
    // The registry and the index now share one cell, so a count change or a free is seen through
    // both.
    index_.emplace(fileName, std::move(handle.cell));
    return surface;
}

void FileImages::releaseImage(const std::string& fileName) {
    const auto it = index_.find(fileName);
    if (it == index_.end() || it->second->useCount <= 0) raiseFreedTooEarly(fileName);
    if (--it->second->useCount > 0) return;
    // The bitmap stays loaded and indexed in the pool until the next drain.
    manager_.putInPool(it->second);
}

const Registration* FileImages::find(std::string_view fileName) const {
    const auto it = index_.find(fileName);
    return it == index_.end() ? nullptr : it->second.get();
}

}  // namespace mekalo
