/*
 * Turns the surfaces read for one layer into the scene's surface records. layerSurfaces keeps each
 * surface's enabled IMAP blocks, ordered by ordinal, as Texture values and warns about source
 * surfaces the layer lacks. resolveTextureImages then maps each texture's clip number to a place
 * in the images table and drops the textures that show no image. surfaceRecord builds the final
 * record from the surface's fields and its textures. The calls must come in that order, because a
 * texture's image position exists only after it has been resolved.
 */
#include "importers/lwo2_surface_textures.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "errors/number_text.h"
#include "importers/lightwave_surfaces.h"
#include "values/building_value.h"
#include "values/scene_schema.h"

namespace mekalo::LWO2ToMeklScene {

namespace {

using MeklScene::kCoordinateSystem;
using MeklScene::kImage;
using MeklScene::kOpacity;
using MeklScene::kProjection;
using MeklScene::kStIndex;
using MeklScene::kTextureChannel;
using MeklScene::kTextures;
using MeklScene::kTransforms;
using MeklScene::kValue;

std::string missingParentSurfaceWarning(const std::string& name, const std::string& parent) {
    return "Warning: The surface named \"" + name + "\" has parent surface \"" + parent + "\" and the surface \"" +
           parent + "\" does not exist in the object!\n";
}

std::string imageIndexNotFound(const std::string& text) {
    return "Internal error: Image index " + text + " not found!\n";
}

// A linear search over eight channel IDs. Any other ID maps to "unknown", including the empty
// channel that a block without CHAN gets. The result can be a reference because both the table and
// the fallback are function statics.
const std::string& channelName(const std::string& channel) {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"COLR", "color"},        {"DIFF", "diffusion"}, {"SPEC", "specularity"}, {"REFL", "reflectivity"},
        {"TRAN", "transparency"}, {"BUMP", "bump"},      {"LUMI", "luminosity"},  {"TRNL", "translucency"},
    };
    static const std::string unknown = "unknown";
    for (const auto& [id, name] : table)
        if (id == channel) return name;
    return unknown;
}

// Modes 0 through 5 have names. The -1 that textureOfBlock gives a block without PROJ becomes
// "unknown", like any other number.
const char* projectionName(std::int32_t mode) {
    switch (mode) {
        case 0: return "planar";
        case 1: return "cylindrical";
        case 2: return "spherical";
        case 3: return "cube";
        case 4: return "front";
        case 5: return "st";
        default: return "unknown";
    }
}

// Only 0 and 1 are named. A block without CSYS counts as 0 (object), and any other stored value
// becomes "unknown".
const char* coordinateSystemName(std::int32_t csys) {
    switch (csys) {
        case 0: return "object";
        case 1: return "world";
        default: return "unknown";
    }
}

// Gives each absent optional a default: an empty channel, opacity 1.0, the origin for a missing
// CNTR, SIZE or ROTA, 0 for AXIS and CSYS, and -1 for PROJ. clip and vmap stay optional for the
// image and coordinate-set lookups that come later.
Texture textureOfBlock(const LWO2::TextureBlock& b) {
    Texture t;
    t.channel = b.channel.value_or("");
    t.opacity = b.opacity.value_or(1.0);
    t.vmap = b.vmap;
    t.axis = b.axis.value_or(0);
    const Point3 zero{0.0, 0.0, 0.0};
    t.center = b.center.value_or(zero);
    t.size = b.size.value_or(zero);
    t.rotation = b.rotation.value_or(zero);
    t.coordinateSystem = b.coordinateSystem.value_or(0);
    t.clip = b.image;
    t.projectionMode = b.projectionMode.value_or(-1);
    return t;
}

// The field order here is the order in which the scene lists texture fields. value is always 1.0.
// image and stIndex are written as the texture holds them, which is -1 where nothing set them.
BLV textureRecord(const Texture& t) {
    BFields f;
    f = addListField(f, kTransforms, LightWaveSurfaces::makeTextureTransforms(t.rotation, t.size, t.center, t.axis));
    f = addStringField(f, kCoordinateSystem, coordinateSystemName(t.coordinateSystem));
    f = addStringField(f, kTextureChannel, channelName(t.channel));
    f = addIntField(f, kImage, t.image);
    f = addRealField(f, kOpacity, t.opacity);
    f = addStringField(f, kProjection, projectionName(t.projectionMode));
    f = addIntField(f, kStIndex, t.stIndex);
    f = addRealField(f, kValue, 1.0);
    return BLV::BUILDINGRECORD(f);
}

}  // namespace

std::vector<Surface> layerSurfaces(const LWO2::Layer& layer, ReportCells& cells) {
    std::vector<Surface> surfaces;
    std::unordered_set<std::string_view> names;
    // The names are all gathered first, so a source that names a surface appearing later in the
    // layer still counts as present. The views point into the layer's records.
    for (const LWO2::SurfaceRecord& record : layer.surfaces) names.insert(record.name);
    for (const LWO2::SurfaceRecord& record : layer.surfaces) {
        std::vector<const LWO2::TextureBlock*> blocks;
        for (const LWO2::TextureBlock& b : record.blocks) blocks.push_back(&b);
        // Byte by byte: std::string compares its characters as unsigned.
        std::stable_sort(blocks.begin(), blocks.end(), [](const LWO2::TextureBlock* a, const LWO2::TextureBlock* b) {
            return a->ordinal < b->ordinal;
        });
        // record points into layer.surfaces, so the returned surfaces are usable only while the
        // layer lives.
        Surface surface{&record, {}};
        for (const LWO2::TextureBlock* b : blocks) {
            // A block without ENAB counts as enabled. A block with any type tag other than IMAP is
            // left out.
            if (!b->enabled.value_or(true)) continue;
            if (b->typeTag != "IMAP") continue;
            surface.textures.push_back(textureOfBlock(*b));
        }
        // An empty source means there is no parent surface, so nothing is checked.
        if (!record.source.empty()) {
            if (!names.contains(record.source))
                reportMessage(kSeverityWarning, cells.lineTarget,
                              missingParentSurfaceWarning(record.name, record.source));
        }
        surfaces.push_back(std::move(surface));
    }
    return surfaces;
}

void resolveTextureImages(Surface& surface, const TernaryStringMap<std::int32_t>& imagePositions, ReportCells& cells) {
    std::vector<Texture> kept;
    for (Texture& t : surface.textures) {
        // A block without IMAG, or with IMAG 0 where no clip has number 0
        // (LightWave's "no image"), shows no image.
        const std::string key = t.clip ? intToString(*t.clip) : intToString(-1);
        const std::int32_t* position = imagePositions.find(key);
        // A texture is dropped when its key is missing and the block had no IMAG or had IMAG 0, or
        // when its clip is in the table as a non-still. For example, IMAG 0 with no clip numbered
        // 0 is dropped with a warning. IMAG 5 with no clip 5 instead falls through to the failure
        // below.
        if ((!position && (!t.clip || *t.clip == 0)) || (position && *position == kNotAStill)) {
            reportMessage(kSeverityWarning, cells.lineTarget,
                          LightWaveSurfaces::textureWithoutImageWarning(surface.record->name));
            continue;
        }
        if (!position) reportFailure(kSeverityError, cells.errorTarget, imageIndexNotFound(key));
        // This position is the clip's place in the scene's images list, and textureRecord writes
        // it as the image field.
        t.image = *position;
        kept.push_back(std::move(t));
    }
    // Replacing the list this way keeps the remaining textures in their ordinal order.
    surface.textures = std::move(kept);
}

MeklValue surfaceRecord(const Surface& s) {
    std::vector<BLV> textures;
    for (const Texture& t : s.textures) textures.push_back(textureRecord(t));
    // The textures field is appended after the name, source and channel fields that readSurface
    // built.
    BFields f = addListField(s.record->fields, kTextures, BList::fromVector(textures));
    f = LightWaveSurfaces::opacityFromTransparency(f);
    return buildingValueToMekl(BLV::BUILDINGRECORD(f));
}

}  // namespace mekalo::LWO2ToMeklScene
