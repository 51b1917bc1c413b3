/*
 * Runs the drains of the two managers, with fonts first while idle and file images first at the
 * end.
 */
#include "controls/image_pools.h"

#include "errors/program_frame.h"

namespace mekalo {

namespace {

void drainShowingFailure(ImageManager& manager, DialogRoute& dialogs) {
    try {
        drainImageManager(manager);
    } catch (...) {
        reportExceptionInDialog(dialogs, *currentException());
    }
}

}  // namespace

void drainPoolsWhenIdle(ImagePools& pools, DialogRoute& dialogs) {
    drainShowingFailure(pools.fonts.manager(), dialogs);
    drainShowingFailure(pools.fileImages.manager(), dialogs);
}

void drainPoolsAtEnd(ImagePools& pools, TextOutput& standardOutput) {
    shutdownImageManager(pools.fileImages.manager(), standardOutput);
    shutdownImageManager(pools.fonts.manager(), standardOutput);
}

}  // namespace mekalo
