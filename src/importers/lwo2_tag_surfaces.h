#pragma once
// The surface of every face of an LWO2 object, from the face's polygon tag.
//
// A "SURF" polygon tag numbers a name among the file's tag names, and the
// name is looked up among the surfaces of the joined layers. Faces are many
// and tags few, so each tag's surface is looked up once, when a face first
// uses the tag, and kept. A face without a tag, or whose tag names the empty
// name, has no surface (-1). A name that no surface has is a failure of the
// program, reported to the error target ("Internal error: Index for surface
// S not found in function setFaceSurfaceIndex\n").

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "errors/report.h"
#include "importers/lwo2_surface_textures.h"
#include "values/string_map.h"

namespace mekalo::LWO2ToMeklScene {

class TagSurfaces {
public:
    // Keeps tagNames and errorTarget by reference; the surfaces are numbered
    // by name, in their order.
    TagSurfaces(const std::vector<std::string>& tagNames, const std::vector<const Surface*>& surfaces,
                TargetCell& errorTarget);

    // The position in `surfaces` of the surface of a face tagged `tag` (-1
    // for no tag).
    std::int32_t operator()(std::int32_t tag) {
        if (tag < 0) return -1;  // the polygon has no surface tag
        std::int32_t& s = surfaceOfTag_[static_cast<std::size_t>(tag)];
        if (s != kUnresolved) return s;
        return s = resolve(tag);
    }

private:
    static constexpr std::int32_t kUnresolved = -2;

    std::int32_t resolve(std::int32_t tag) const;

    const std::vector<std::string>& tagNames_;
    TernaryStringMap<std::int32_t> positions_;  // by surface name
    std::vector<std::int32_t> surfaceOfTag_;
    TargetCell& errorTarget_;
};

}  // namespace mekalo::LWO2ToMeklScene
