// The image manager: bitmaps loaded once and counted, given back to a pool
// that the idle drain empties, resources released by handle freed at once,
// and the report of what is still alive when the program ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls_test_support.h"
#include "controls/image_manager.h"
#include "errors/exceptions.h"
#include "errors/text_output.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"

namespace mekalo {
namespace {

// The image files are taken from the shipped UI data directory, not from an installed copy.
const std::string kUiDir = test::kUiDataDir.string();
const std::string kButtonIn = kUiDir + "/lf/qor/ButtonIn.bmp";
const std::string kButtonOut = kUiDir + "/lf/qor/ButtonOut.bmp";

// A resource that counts how often it is destroyed.
class CountedResource final : public ManagedImage {
public:
    // The counter is held by reference, so it must outlive the resource.
    explicit CountedResource(int& destroyed) : destroyed_(destroyed) {}
    // Destroying the resource only counts the call; no SDL surface is involved.
    void destroy() noexcept override { ++destroyed_; }

private:
    int& destroyed_;
};

// Expects the error that an unheld or over-released image raises: not a bug, of kind
// "ImageRessource", with the resource name in the message.
void expectFreedTooEarly(const std::function<void()>& release, const std::string& name) {
    test::expectGenericError(release, false, "ImageRessource",
                             "Image " + name + " has been freed too early in ImageManager.autorelease!");
}

class FileImagesTest : public ::testing::Test {
protected:
    std::size_t loads() const { return sdl.callsTo("LoadBMP").size(); }
    std::vector<std::string> frees() const { return sdl.callsTo("FreeSurface"); }
    // Returns -1 when no registration exists, so an absent name can be told apart from one
    // released to 0.
    int count(const std::string& name) const {
        const Registration* r = files.find(name);
        return r ? r->useCount : -1;
    }

    test::RecordingBinding sdl;
    FileImages files{sdl};
};

// Acquiring a file twice loads it once. Releasing it to 0 parks the registration in the pool, and
// only the drain frees the surface and forgets the name.
TEST_F(FileImagesTest, AFileIsLoadedOnceAndFreedAtTheDrainAfterItsLastRelease) {
    SDL_Surface* first = files.acquireImage(kButtonIn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(files.acquireImage(kButtonIn), first);
    EXPECT_EQ(loads(), 1u);
    EXPECT_EQ(count(kButtonIn), 2);

    files.releaseImage(kButtonIn);
    EXPECT_EQ(count(kButtonIn), 1);
    // While the count stays above 0, nothing enters the pool.
    EXPECT_TRUE(files.manager().pool().empty());

    files.releaseImage(kButtonIn);
    EXPECT_EQ(count(kButtonIn), 0);
    // At 0 the registration enters the pool and the surface stays alive until the drain.
    EXPECT_EQ(files.manager().pool().size(), 1u);
    EXPECT_TRUE(frees().empty()) << "freed before the drain";
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(first), 140);

    // The binding's name for the surface is taken before the drain, to build the expected
    // FreeSurface call text.
    const std::string name = sdl.nameOf(first);
    drainImageManager(files.manager());
    EXPECT_EQ(frees(), std::vector<std::string>{"FreeSurface(" + name + ")"});
    EXPECT_EQ(files.find(kButtonIn), nullptr);
    EXPECT_TRUE(files.manager().pool().empty());
    EXPECT_TRUE(files.manager().registry().empty());

    // Once drained, the name is unknown, so acquiring it again reads the file again.
    ASSERT_NE(files.acquireImage(kButtonIn), nullptr);
    EXPECT_EQ(loads(), 2u) << "acquired after the drain: read again";
    // The release and drain leave nothing held at the end of the test.
    files.releaseImage(kButtonIn);
    drainImageManager(files.manager());
}

TEST_F(FileImagesTest, AcquiredAgainBeforeTheDrainTheBitmapStaysAndIsNotRead) {
    SDL_Surface* s = files.acquireImage(kButtonIn);
    files.releaseImage(kButtonIn);
    // Acquiring the file again while its registration waits in the pool gives back the same
    // surface without a second load.
    EXPECT_EQ(files.acquireImage(kButtonIn), s);
    EXPECT_EQ(loads(), 1u);

    // The drain skips a registration whose count is back above 0 but still empties the pool.
    drainImageManager(files.manager());
    EXPECT_TRUE(frees().empty());
    EXPECT_TRUE(files.manager().pool().empty()) << "the pool is emptied anyway";
    EXPECT_EQ(count(kButtonIn), 1);

    // A later release puts it back, and the drain after it frees it.
    files.releaseImage(kButtonIn);
    drainImageManager(files.manager());
    EXPECT_EQ(frees().size(), 1u);
}

TEST_F(FileImagesTest, ARegistrationStandingTwiceInThePoolIsFreedOnce) {
    files.acquireImage(kButtonIn);
    files.releaseImage(kButtonIn);
    files.acquireImage(kButtonIn);
    files.releaseImage(kButtonIn);
    // The registration went to 0 twice before any drain, so it stands twice in the pool.
    ASSERT_EQ(files.manager().pool().size(), 2u);
    EXPECT_EQ(files.manager().pool()[0], files.manager().pool()[1]);

    // The drain frees it once, even though it appears twice.
    drainImageManager(files.manager());
    EXPECT_EQ(frees().size(), 1u);
    EXPECT_EQ(files.find(kButtonIn), nullptr);
}

// One release too many before a drain used to take the count to -1 and put
// the file in the pool twice; acquiring it again then gave count 0, and the
// drain freed the surface the new user held. Now the extra release raises
// and changes nothing.
TEST_F(FileImagesTest, AReleaseBelowZeroRaisesAndTheDrainSparesTheNextUser) {
    SDL_Surface* s = files.acquireImage(kButtonIn);
    files.releaseImage(kButtonIn);
    // A second release at count 0 raises, and the asserts below show that it leaves the count and
    // the pool unchanged.
    expectFreedTooEarly([&] { files.releaseImage(kButtonIn); }, kButtonIn);
    EXPECT_EQ(count(kButtonIn), 0);
    EXPECT_EQ(files.manager().pool().size(), 1u);

    // Acquiring it again from the pool brings the count to 1, so the drain below leaves the
    // surface alone.
    EXPECT_EQ(files.acquireImage(kButtonIn), s);
    EXPECT_EQ(count(kButtonIn), 1);
    drainImageManager(files.manager());
    EXPECT_TRUE(frees().empty());
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(s), 140) << "the surface is still there for its user";

    // The final release and drain free the surface before the test ends.
    files.releaseImage(kButtonIn);
    drainImageManager(files.manager());
}

TEST_F(FileImagesTest, ReleasingANameTheManagerDoesNotHoldRaises) {
    // A name that was never acquired raises on release.
    expectFreedTooEarly([&] { files.releaseImage(kButtonOut); }, kButtonOut);

    files.acquireImage(kButtonOut);
    files.releaseImage(kButtonOut);
    drainImageManager(files.manager());
    // After the drain has forgotten the name, releasing it raises again.
    expectFreedTooEarly([&] { files.releaseImage(kButtonOut); }, kButtonOut);
}

TEST_F(FileImagesTest, AFileThatDoesNotLoadLeavesNoTraceAndIsTriedAgain) {
    test::TempDir dir;
    const std::string missing = (dir / "Missing.bmp").string();
    // A failed load returns null and keeps nothing, so each acquire tries to load the file again:
    // two LoadBMP calls.
    EXPECT_EQ(files.acquireImage(missing), nullptr);
    EXPECT_EQ(files.acquireImage(missing), nullptr);
    EXPECT_EQ(loads(), 2u);
    EXPECT_EQ(files.find(missing), nullptr);
    EXPECT_TRUE(files.manager().registry().empty());
    // Releasing the failed name raises, as for any name the manager does not hold.
    expectFreedTooEarly([&] { files.releaseImage(missing); }, missing);
}

TEST_F(FileImagesTest, NamesAreFiledExactlyAsGiven) {
    SDL_Surface* plain = files.acquireImage(kButtonIn);
    // This path names the same file through "..", but the manager files images by the exact text,
    // so it loads a second surface.
    const std::string other = kUiDir + "/lf/qor/../qor/ButtonIn.bmp";
    SDL_Surface* viaParent = files.acquireImage(other);
    EXPECT_NE(plain, viaParent) << "another spelling is another file";
    EXPECT_EQ(loads(), 2u);
    files.releaseImage(kButtonIn);
    files.releaseImage(other);
    drainImageManager(files.manager());
    // Each spelling is freed on its own, giving two frees.
    EXPECT_EQ(frees().size(), 2u);
}

TEST(ImageManager, AResourceReleasedByHandleIsDestroyedAtOnceAndOnlyOnce) {
    ImageManager manager;
    int destroyed = 0;
    // The manager takes ownership of the resource, and the handle's cell is the registration it
    // files.
    ImageHandle handle = manager.registerImage("lucida-14", std::make_unique<CountedResource>(destroyed));
    // The count is raised by hand to 2, so the first release below only drops it to 1.
    ++handle.cell->useCount;  // a second user, as a second request of a font does

    manager.releaseHandle(handle);
    EXPECT_EQ(destroyed, 0);
    // The release that reaches 0 destroys the resource at once, without going through the pool.
    manager.releaseHandle(handle);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(handle.cell->freed());
    EXPECT_TRUE(manager.pool().empty()) << "a handle release never waits for the drain";

    // A release after the resource is destroyed raises and does not destroy it again.
    expectFreedTooEarly([&] { manager.releaseHandle(handle); }, "lucida-14");
    EXPECT_EQ(destroyed, 1);

    // The freed registration stays in the registry until the next drain removes it.
    EXPECT_EQ(manager.registry().size(), 1u);
    drainImageManager(manager);
    EXPECT_TRUE(manager.registry().empty()) << "freed registrations leave the registry at the drain";
}

TEST(ImageManager, TheRegistryListsTheNewestFirst) {
    ImageManager manager;
    int destroyed = 0;
    ImageHandle a = manager.registerImage("a", std::make_unique<CountedResource>(destroyed));
    ImageHandle b = manager.registerImage("b", std::make_unique<CountedResource>(destroyed));
    ASSERT_EQ(manager.registry().size(), 2u);
    // Index 0 holds the registration made last.
    EXPECT_EQ(manager.registry()[0], b.cell);
    EXPECT_EQ(manager.registry()[1], a.cell);
    // Both handles are released so that no resource is left alive.
    manager.releaseHandle(a);
    manager.releaseHandle(b);
}

TEST(ImageManager, TheEndReportsEveryLiveResourceNewestFirstAndFreesIt) {
    test::RecordingBinding sdl;
    FileImages files(sdl);
    // ButtonIn ends with count 2 and ButtonOut with count 1; both are still alive at shutdown.
    files.acquireImage(kButtonIn);
    files.acquireImage(kButtonIn);
    files.acquireImage(kButtonOut);
    // Released to 0 and not yet drained: freed without a line.
    const std::string checked = kUiDir + "/lf/qor/CheckBoxChecked.bmp";
    files.acquireImage(checked);
    files.releaseImage(checked);

    StringOutput out;
    // Shutdown writes one line per live registration, newest first: ButtonOut with 1 reference,
    // then ButtonIn with 2. The pooled CheckBoxChecked at 0 gets no line.
    shutdownImageManager(files.manager(), out);
    EXPECT_EQ(out.text(),
              "An object in an autorelease pool has 1 references during destroy\n"
              "An object in an autorelease pool has 2 references during destroy\n");
    // The output is flushed once per line written.
    EXPECT_EQ(out.flushes(), 2);
    // All three surfaces are freed, including the pooled one.
    EXPECT_EQ(sdl.callsTo("FreeSurface").size(), 3u);
    EXPECT_EQ(files.find(kButtonIn), nullptr);
    EXPECT_TRUE(files.manager().registry().empty());

    // Nothing is left to report or to free twice.
    out.clear();
    // A second shutdown finds nothing, so it writes and frees nothing more.
    shutdownImageManager(files.manager(), out);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(sdl.callsTo("FreeSurface").size(), 3u);
}

TEST(ImageManager, AnOrderlyEndWritesNothing) {
    test::RecordingBinding sdl;
    FileImages files(sdl);
    files.acquireImage(kButtonIn);
    files.releaseImage(kButtonIn);
    StringOutput out;
    // The pooled file is freed at shutdown without a line and without a flush.
    shutdownImageManager(files.manager(), out);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(out.flushes(), 0);
    EXPECT_EQ(sdl.callsTo("FreeSurface").size(), 1u);
}

// The real binding under the dummy driver: the same cycle, and a file that
// does not load leaves the binding's log in the working directory.
TEST(ImageManager, WorksOverTheRealBinding) {
    // The real binding writes its log into the working directory, so a temporary one is used and
    // checked below.
    test::InTempWorkingDirectory cwd;
    SDLFuncs::SdlBinding sdl;
    FileImages files(sdl);
    SDL_Surface* s = files.acquireImage(kButtonIn);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(s), 140);
    // The same file gives a 140 x 32 surface through the real binding.
    EXPECT_EQ(sdl.mltSDLSurface_GetHeight(s), 32);
    // The relative name is looked up in the empty temporary directory, so the load fails and the
    // log file appears.
    EXPECT_EQ(files.acquireImage("Missing.bmp"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(cwd / "SDL_LoadBMP.log"));
    files.releaseImage(kButtonIn);
    // The drain frees the surface and forgets the name, as with the recording binding.
    drainImageManager(files.manager());
    EXPECT_EQ(files.find(kButtonIn), nullptr);
}

}  // namespace
}  // namespace mekalo
