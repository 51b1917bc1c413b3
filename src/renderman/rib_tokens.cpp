/*
 * Numbers RIB token names in the order they first arrive and loads the RenderMan interface's
 * predefined names at start-up. A name already present keeps its number, so inserting the same
 * name again changes nothing.
 */
#include "renderman/rib_tokens.h"

#include <iterator>

#include "errors/int32.h"

namespace mekalo {

std::string ribTokenInsert(RibTokenSet& set, std::string_view name) {
    // Only a new name advances the counter; a repeat returns at once with table and counter
    // untouched. The first name ever inserted gets 0, since the counter starts at -1.
    if (!set.table_.contains(name)) {
        std::int32_t number = Int32::add(set.counter_, 1);
        // insert returns the new map, which replaces the old one; the counter is stored only after
        // that, so table and counter change together.
        set.table_ = set.table_.insert(name, number);
        set.counter_ = number;
    }
    return std::string(name);
}

void registerPredefinedRibTokens(RibTokenSet& set) {
    // "abort" stands twice; the second registration finds it.
    // clang-format off
    static constexpr std::string_view kPredefined[] = {
        "P", "Pw", "Pz", "Pref", "N", "Np", "Cs", "Os", "st", "s", "t", "Ka", "Kd", "Ks", "Kr",
        "roughness", "texturename", "specularcolor", "periodic", "nonperiodic", "black", "clamp",
        "bilinear", "bicubic", "linear", "cubic", "width", "constantwidth", "fov", "intensity",
        "lightcolor", "from", "to", "coneangle", "conedeltaangle", "beamdistribution", "flatness",
        "constant", "smooth", "file", "framebuffer", "rgb", "rgba", "rgbz", "rgbaz", "a", "z", "az",
        "hidden", "paint", "null", "perspective", "orthographic", "ambientlight", "distantlight",
        "pointlight", "spotlight", "matte", "metal", "shinymetal", "plastic", "paintedplastic",
        "depthcue", "fog", "bumpy", "mindistance", "maxdistance", "background", "distance",
        "amplitude", "raster", "screen", "camera", "world", "object", "NDC", "catmull-clark", "hole",
        "crease", "corner", "interpolateboundary", "primitive", "intersection", "union", "difference",
        "comment", "structure", "verbatim", "inside", "outside", "lh", "rh", "identifier", "name",
        "shadinggroup", "abort", "ignore", "print", "abort", "DelayedReadArchive", "RunProgram",
        "DynamicLoad", "ProcFree", "gaussian", "catmull-rom", "sinc", "triangle", "box"};
    // clang-format on
    static_assert(std::size(kPredefined) == 108);
    // On an empty set the 108 entries give 107 distinct names the numbers 0 to 106 in list order;
    // the second "abort" adds nothing.
    for (std::string_view name : kPredefined) ribTokenInsert(set, name);
}

}  // namespace mekalo
