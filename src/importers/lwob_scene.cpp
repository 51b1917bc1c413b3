#include "importers/lwob_scene.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "errors/report.h"
#include "importers/lightwave_surfaces.h"
#include "importers/neutral_file_names.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"
#include "values/string_map.h"

namespace mekalo::LWOBToMeklScene {

const char* const kTooManySurfaceTextures =
    "Error: The surfaces of this object name far more textures than its file size allows!\n";

const char* const kSurfaceOutOfRangeWarning =
    "Warning: Some polygons name a surface number that is not in the SRFS chunk. They are given no surface.\n";

namespace {

using MeklScene::kCoordinateSystem;
using MeklScene::kFileName;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kName;
using MeklScene::kSurfaces;
using MeklScene::kTextureChannel;
using MeklScene::kTextures;
using MeklScene::kTransforms;

// Fields of a texture as the reader built it, which the finished texture
// no longer has.
const FieldName kSize("size"), kCenter("center"), kFlags("flags"), kAxis("axis"), kWorld("world"), kFile("file");

// The mesh: the points as read, and a face per polygon (detail polygons in
// their place), its corners naming points as read and its surface the SRFS
// position of its number, -1 for a number the SRFS chunk lacks.
MeklValue meshOf(LWOBReader::LWOBFile& file, ImportContext& ctx) {
    const std::size_t surfaceCount = file.surfaceNames.size();
    LWOBReader::LWOBPolygons& pols = file.polygons;
    PoolVector<std::uint32_t> starts;
    PoolVector<std::int32_t> surfaces;
    starts.reserve(pols.polygons.size() + 1);
    surfaces.reserve(pols.polygons.size());
    bool outOfRange = false;
    for (const LWOBReader::LWOBPolygon& polygon : pols.polygons) {
        starts.push_back(polygon.firstIndex);  // the polygons' indices follow each other
        std::int32_t surface = -1;
        if (polygon.surface >= 1 && static_cast<std::size_t>(polygon.surface) <= surfaceCount) {
            surface = polygon.surface - 1;
        } else {
            outOfRange = true;
        }
        surfaces.push_back(surface);
    }
    starts.push_back(static_cast<std::uint32_t>(pols.indices.size()));
    if (outOfRange) reportMessage(kSeverityWarning, ctx.cells.lineTarget, kSurfaceOutOfRangeWarning);
    return packedMeshRecord({makeColumn(std::move(file.points)), StColumns()},
                            {makeColumn(std::move(starts)), makeColumn(std::move(pols.indices)),
                             makeColumn(std::move(surfaces)), StColumns()});
}

// The image file a finished texture names; "" when it names none. LightWave
// writes "(none)" as the image of a texture whose image was never chosen: no
// file of that name is meant, so it names none too.
MeklString textureFile(const BLV& texture) {
    if (!texture.isRecord()) return MeklString();
    MeklString file = buildingStringField(texture.asRecord(), kFile, "");
    return file.view() == "(none)" ? MeklString() : file;
}

// A texture without an image (a procedural one, such as fractal noise) has
// nothing a renderer or a brush could show, and an image of no name would be
// written as a texture file of no name: it is left out with a warning, as the
// LWO2 import leaves out an image map without an image. One warning tells of
// the surface's procedural textures, and every surface of one name shares one
// SURF record, so only the first of them warns: a file of thousands of
// textures without images shows one message per surface, not one per texture.
BFields withoutImagelessTextures(const BFields& surface, TargetCell& lineTarget, std::set<std::string>& warned) {
    bool any = false;
    for (const BLV& t : buildingListField(surface, kTextures)) any = any || textureFile(t).view().empty();
    if (!any) return surface;
    const MeklString name = buildingStringField(surface, kName, "");
    if (warned.insert(name.str()).second)
        reportMessage(kSeverityWarning, lineTarget, LightWaveSurfaces::textureWithoutImageWarning(name.view()));
    return setBuildingField(surface, kTextures, [](const BList& textures) {
        std::vector<BLV> kept;
        for (const BLV& t : textures)
            if (!textureFile(t).view().empty()) kept.push_back(t);
        return BList::fromVector(kept);
    });
}

}  // namespace

const char* textureChannelName(std::string_view id) {
    if (id == "CTEX") return "color";
    if (id == "DTEX") return "diffusion";
    if (id == "STEX") return "specularity";
    if (id == "RTEX") return "reflectivity";
    if (id == "TTEX") return "transparency";
    if (id == "BTEX") return "bump";
    if (id == "LTEX") return "luminosity";
    return "unknown";
}

BLV textureLWOBToMekl(TargetCell& errorTarget, const BLV& texture) {
    if (!texture.isRecord())
        reportFailure(kSeverityError, errorTarget,
                      "Internal Error: Expected type BLV.BUILDINGRECORD not found in "
                      "LWOBToMeklScene.textureLWOBToMekl!\n");
    BFields t = texture.asRecord();
    const Point3 size = buildingPointField(t, kSize);
    const Point3 center = buildingPointField(t, kCenter);
    const BFields flags = buildingRecordField(t, kFlags, BFields());
    const std::int32_t axis = buildingIntField(flags, kAxis, 0);
    const bool world = buildingBoolField(flags, kWorld, false);
    BList transforms = LightWaveSurfaces::makeTextureTransforms(Point3{0.0, 0.0, 0.0}, size, center, axis);
    t = removeBuildingField(removeBuildingField(removeBuildingField(t, kFlags), kSize), kCenter);
    t = addListField(t, kTransforms, std::move(transforms));
    t = addStringField(t, kCoordinateSystem, world ? "world" : "object");
    const MeklString chunkId = buildingStringField(t, kTextureChannel, "");
    t = addStringField(t, kTextureChannel, textureChannelName(chunkId.view()));
    return BLV::BUILDINGRECORD(std::move(t));
}

std::vector<BFields> pairSurfaces(const LWOBReader::LWOBFile& file) {
    std::unordered_map<std::string_view, std::size_t> firstOfName;
    for (std::size_t i = 0; i < file.surfaces.size(); ++i) firstOfName.try_emplace(file.surfaces[i].name, i);

    // A SURF record named several times in SRFS is put in order once and
    // shared by every surface of its name.
    std::vector<std::optional<BFields>> ordered(file.surfaces.size());
    std::vector<BFields> result;
    result.reserve(file.surfaceNames.size());
    for (const std::string& name : file.surfaceNames) {
        BFields s;
        auto found = firstOfName.find(name);
        if (found != firstOfName.end()) {
            std::optional<BFields>& o = ordered[found->second];
            if (!o) o = setBuildingField(file.surfaces[found->second].fields, kTextures, reverseUpdate());
            s = *o;
        } else {
            s = LWOBReader::defaultSurfaceFields();
        }
        result.push_back(addStringField(s, kName, name));
    }
    return result;
}

MeklValue assembleScene(LWOBReader::LWOBFile& file, const std::vector<BFields>& pairedSurfaces, ImportContext& ctx) {
    TargetCell& errorTarget = ctx.cells.errorTarget;

    // Every SRFS name gets its own copy of its SURF record's textures, so a
    // file that names one surface of many textures many times would make
    // names x textures of them from a few kilobytes.
    // Counted one by one, so that the count itself stops at the allowance.
    const std::size_t allowance = kTextureAllowanceFloor + file.bytes / 4;
    std::size_t textures = 0;
    for (const BFields& s : pairedSurfaces)
        for (const BLV& t : buildingListField(s, kTextures)) {
            (void)t;
            if (++textures > allowance) reportFailure(kSeverityError, errorTarget, kTooManySurfaceTextures);
        }

    std::vector<BFields> surfaces;
    surfaces.reserve(pairedSurfaces.size());
    const BListUpdate finishTextures = mapUpdate(
        [&errorTarget](const BLV& t) { return textureLWOBToMekl(errorTarget, t); });
    std::set<std::string> warned;
    for (const BFields& s : pairedSurfaces) {
        const BFields finished = setBuildingField(LightWaveSurfaces::opacityFromTransparency(s), kTextures,
                                                  finishTextures);
        surfaces.push_back(withoutImagelessTextures(finished, ctx.cells.lineTarget, warned));
    }

    // Image names in order of first use.
    TernaryStringMap<std::int32_t> imageIndex;
    std::vector<MeklString> imageNames;
    for (const BFields& s : surfaces) {
        for (const BLV& t : buildingListField(s, kTextures)) {
            const MeklString file = textureFile(t);
            if (imageIndex.find(file.view())) continue;
            imageIndex = imageIndex.insert(file.view(), static_cast<std::int32_t>(imageNames.size()));
            imageNames.push_back(file);
        }
    }
    std::vector<BLV> images;
    images.reserve(imageNames.size());
    for (const MeklString& name : imageNames) {
        BFields neutral = anyFileNameToMeklNeutral(ctx.cells.lineTarget, ctx.cells.lineTarget, name.view());
        images.push_back(BLV::BUILDINGRECORD(addRecordField(BFields(), kFileName, neutral)));
    }

    const BUpdatePath toImage = imageReferencePath(imageIndex, errorTarget);
    TargetCell& bugTarget = ctx.cells.bugTarget;
    const BListUpdate referImages = mapUpdate([&](const BLV& t) { return wrapBUILDINGRECORD(bugTarget, t, toImage); });
    std::vector<BLV> surfaceValues;
    surfaceValues.reserve(surfaces.size());
    for (const BFields& s : surfaces)
        surfaceValues.push_back(BLV::BUILDINGRECORD(setBuildingField(s, kTextures, referImages)));

    MeklFieldsBuilder scene(3);
    scene.add(kMesh, meshOf(file, ctx));
    scene.add(kSurfaces, buildingValueToMekl(BLV::LIST(BList::fromVector(surfaceValues))));
    scene.add(kImages, buildingValueToMekl(BLV::LIST(BList::fromVector(images))));
    return MeklValue::RECORD(scene.finish());
}

}  // namespace mekalo::LWOBToMeklScene
