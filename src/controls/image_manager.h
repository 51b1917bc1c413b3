#pragma once
// ImageManager: shares the GUI's surfaces between the controls that use them
// by counting their users.
//
// Every resource a manager counts (a bitmap loaded from a file, a font in one
// colour) stands in a registration: its use count, 1 when it is registered,
// and the resource itself until it is freed. The manager's registry lists
// every registration not yet dropped, newest first; its pool lists the
// bitmaps whose count reached 0 since the last drain, newest first. Pool and
// registry hold registrations, never the resource, so a resource freed once
// is known as freed wherever its registration still stands.
//
// Two ways to give a resource back:
//   - by handle (fonts): at count 0 the resource is freed at once;
//   - by file name (bitmaps, FileImages::releaseImage): at count 0 it waits
//     in the pool until the next drain, so a control destroyed and made again
//     within one event finds its bitmaps still loaded. A bitmap acquired again
//     before the drain is passed by.
// A release that would take a count below 0 raises the "ImageRessource"
// error instead: a count never goes negative, so a drain can never free a
// surface that a control has acquired again.
//
// The event loop drains the pools whenever it has nothing to do; the end of
// the program reports what is still registered and frees it (image_pools.h).
//
// Usage:
//   FileImages files(sdl);
//   SDL_Surface* s = files.acquireImage("lf/qor/ButtonIn.bmp");  // null: not loaded
//   files.releaseImage("lf/qor/ButtonIn.bmp");
//   drainImageManager(files.manager());                           // frees it

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "errors/text_output.h"
#include "sdl/binding.h"

namespace mekalo {

// A resource a manager counts. destroy() frees what it holds and takes it out
// of its owner's index (the file-name map, the font list); the manager runs it
// once, when the count has reached 0 or the program ends.
class ManagedImage {
public:
    virtual ~ManagedImage() = default;
    virtual void destroy() noexcept = 0;
};

struct Registration {
    std::string name;  // the file or font name, for the messages
    int useCount = 1;
    std::unique_ptr<ManagedImage> resource;  // null once freed

    bool freed() const { return resource == nullptr; }
};

using RegistrationCell = std::shared_ptr<Registration>;

// What a user keeps to give a resource back directly.
struct ImageHandle {
    RegistrationCell cell;
};

class ImageManager {
public:
    ImageManager() = default;
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // Registers the resource with count 1, newest in the registry.
    ImageHandle registerImage(std::string name, std::unique_ptr<ManagedImage> resource);

    // One user fewer; at count 0 the resource is freed at once. Raises the
    // "ImageRessource" error when the resource is already freed.
    void releaseHandle(const ImageHandle& handle);

    // Puts a registration whose count reached 0 in front of the pool.
    void putInPool(RegistrationCell cell) { pool_.push_front(std::move(cell)); }

    const std::deque<RegistrationCell>& pool() const { return pool_; }
    const std::deque<RegistrationCell>& registry() const { return registry_; }

private:
    friend void drainImageManager(ImageManager& manager);
    friend void shutdownImageManager(ImageManager& manager, TextOutput& report);

    std::deque<RegistrationCell> pool_;
    std::deque<RegistrationCell> registry_;
};

// Frees every pooled resource whose count is still 0 (a registration that
// stands twice is freed once), empties the pool, and drops the freed
// registrations from the registry.
void drainImageManager(ImageManager& manager);

// The end of the program: drains the pool, then writes for every resource
// still registered, newest first,
//   "An object in an autorelease pool has " + count + " references during destroy\n"
// to the report stream, flushes it, and frees the resource. Afterwards the
// manager holds nothing.
void shutdownImageManager(ImageManager& manager, TextOutput& report);

// The "ImageRessource" error of a release the manager cannot take.
[[noreturn]] void raiseFreedTooEarly(std::string_view name);

// The bitmap file as a new surface, or an empty handle when it cannot be read
// (the binding then writes "SDL_LoadBMP.log"). Reports nothing itself.
SDLFuncs::Surface loadBMPSurface(SDLFuncs::Binding& sdl, const std::string& fileName);

// The manager of bitmap files ("fileImages"): the look-and-feel bitmaps and
// the font sheets, each loaded once and filed under its file name (the name
// exactly as given, directory included).
class FileImages {
public:
    explicit FileImages(SDLFuncs::Binding& sdl) : sdl_(sdl) {}
    FileImages(const FileImages&) = delete;
    FileImages& operator=(const FileImages&) = delete;

    // The file's surface, loaded on the first request; every request counts
    // one user more. Null when the file cannot be loaded: nothing is
    // registered and nothing reported, so the next request tries again.
    SDL_Surface* acquireImage(const std::string& fileName);

    // One user fewer; at count 0 the bitmap goes to the pool and stays loaded
    // (and acquirable) until the next drain. Raises the "ImageRessource"
    // error for a name not loaded, or one whose count is already 0.
    void releaseImage(const std::string& fileName);

    // The registration filed under the name, or null.
    const Registration* find(std::string_view fileName) const;

    ImageManager& manager() { return manager_; }
    const ImageManager& manager() const { return manager_; }

private:
    SDLFuncs::Binding& sdl_;
    ImageManager manager_;
    std::map<std::string, RegistrationCell, std::less<>> index_;
};

}  // namespace mekalo
