/*
 * Implements the lookup behind TagSurfaces. The constructor numbers the surfaces by name in the
 * order given. resolve turns one tag into the number of its surface, and operator() keeps that
 * number for later faces.
 */
#include "importers/lwo2_tag_surfaces.h"

#include "errors/exceptions.h"
#include "errors/int32.h"

namespace mekalo::LWO2ToMeklScene {

namespace {

std::string surfaceIndexNotFound(const std::string& name) {
    return "Internal error: Index for surface " + name + " not found in function " + "setFaceSurfaceIndex\n";
}

}  // namespace

TagSurfaces::TagSurfaces(const std::vector<std::string>& tagNames, const std::vector<const Surface*>& surfaces,
                         TargetCell& errorTarget)
    : tagNames_(tagNames), surfaceOfTag_(tagNames.size(), kUnresolved), errorTarget_(errorTarget) {
    for (std::size_t k = 0; k < surfaces.size(); ++k)
        positions_ = positions_.insert(surfaces[k]->record->name, Int32::fromInt64(static_cast<std::int64_t>(k)));
}

std::int32_t TagSurfaces::resolve(std::int32_t tag) const {
    const std::string& name = tagNames_[static_cast<std::size_t>(tag)];
    // An empty tag name returns -1 before the map is consulted, so it never reaches the failure
    // report.
    if (name.empty()) return -1;
    const std::int32_t* position = positions_.find(name);
    if (!position) reportFailure(kSeverityError, errorTarget_, surfaceIndexNotFound(name));
    return *position;
}

}  // namespace mekalo::LWO2ToMeklScene
