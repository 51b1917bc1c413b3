#pragma once
// The surfaces of an LWO2 layer with their image textures, on their way into
// the scene: which texture blocks count, the image each texture shows, and
// the surface records the scene holds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/report.h"
#include "importers/lwo2_records.h"
#include "values/mekl_value.h"
#include "values/point3.h"
#include "values/string_map.h"

namespace mekalo::LWO2ToMeklScene {

struct Texture {
    Point3 center, size, rotation;
    std::int32_t axis = 0;
    std::int32_t coordinateSystem = 0;
    std::string channel;
    double opacity = 1.0;
    std::int32_t projectionMode = -1;
    std::optional<std::int32_t> clip;  // the clip number of IMAG
    std::optional<std::string> vmap;   // the vertex map of the block
    std::int32_t stIndex = -1;
    std::int32_t image = -1;  // the resolved position in "images"
};

struct Surface {
    const LWO2::SurfaceRecord* record;
    std::vector<Texture> textures;
};

// The place in the images table of a clip that is not a still image: it
// names no file the writers could use.
inline constexpr std::int32_t kNotAStill = -1;

// Every surface of the layer with its enabled IMAP blocks, in the order of
// their ordinals. A surface whose parent surface the layer lacks is reported
// to cells.lineTarget ("Warning: The surface named \"S\" has parent surface
// \"P\" and the surface \"P\" does not exist in the object!\n").
std::vector<Surface> layerSurfaces(const LWO2::Layer& layer, ReportCells& cells);

// Gives each texture of the surface its image: its position in the images
// table, found by clip number in imagePositions. A texture that shows no
// image (no IMAG, IMAG 0 where no clip has that number, a clip that is not a
// still) is dropped with the no-image warning; any other number missing from
// the table is a failure of the program.
void resolveTextureImages(Surface& surface, const TernaryStringMap<std::int32_t>& imagePositions, ReportCells& cells);

// The surface as the scene holds it: the surface's fields, its textures and
// the opacity made from its transparency.
MeklValue surfaceRecord(const Surface& s);

}  // namespace mekalo::LWO2ToMeklScene
