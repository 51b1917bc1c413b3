#include "importers/lwo2_scene.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "errors/exceptions.h"
#include "errors/int32.h"
#include "errors/number_text.h"
#include "importers/lwo2_layer_tree.h"
#include "importers/lwo2_surface_textures.h"
#include "importers/lwo2_tag_surfaces.h"
#include "importers/lwo2_vertex_sts.h"
#include "importers/neutral_file_names.h"
#include "importers/support_address.h"
#include "values/block_pool.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"
#include "values/string_map.h"

namespace mekalo::LWO2ToMeklScene {

namespace {

using MeklScene::kFileName;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kSurfaces;

// ---------------------------------------------------------------------------
// Texts.

std::string onePolygonChunkNotice() {
    return std::string("Mekalo Converter currently only supports ") + "one chunk of polygons (POLS) for " +
           "LightWave [6] Objects!\nPlease send mail " + "to " + std::string(kSupportAddress) + " if this " +
           "gives you any problems!\n";
}

std::string curvedSurfacesNotice(const std::string& typeTag) {
    return std::string("Mekalo Converter currently only supports ") + "polygon meshes - not curved surfaces!\n" +
           "Debug info: POLSTypeTag encountered = " + typeTag + "\n";
}

constexpr std::string_view kWrongVMAPDimension = "Internal Error: Wrong dimension of a TXUVVMAP entry!\n";
constexpr std::string_view kWrongVMADDimension = "Internal Error: Wrong dimension of a TXUVVMAD entry!\n";
constexpr std::string_view kNoMeshes = "Internal error: No meshes in mergeMeshList!\n";

std::string vmadNameNotFound(const std::string& name) {
    return "Internal error: VMAD name " + name + " not found in TXUVNames!\n";
}
std::string vmapNameNotFound(const std::string& name) {
    return "Internal error: VMAP name " + name + " not found in VMAP->stIndex table!";
}

// ---------------------------------------------------------------------------
// Layer scenes.

// One layer on its way into the scene. A corner that a VMAD named has a slot
// in cornerSts; the other corners share the coordinates of their vertex.
struct LayerScene {
    LWO2::Layer* layer = nullptr;
    PoolVector<Point3> points;

    std::int32_t sets = 0;  // non-empty TXUV maps
    TernaryStringMap<std::int32_t> txuvNames;
    std::vector<std::string_view> txuvOrder;  // the names of txuvNames, in the order they came
    VertexStTable vertexSts;                  // when the layer has sets

    LWO2::PolygonChunk* faces = nullptr;  // null: the layer has no faces
    std::size_t faceChunk = 0;            // its place among the layer's POLS chunks
    PoolVector<std::int32_t> faceTag;     // per face: a tag name id, or -1
    PoolVector<std::int32_t> cornerSlot;  // per corner: a slot, or -1 (empty when no VMAD)
    std::vector<StArray> cornerSts;

    std::vector<Surface> surfaces;

    std::int32_t faceDisplacement = 0;  // added to every corner's vertex when joined
};

// Where a layer's sets stand in a scene that numbers its sets by map name
// (numberSetsByName): the layer's set k fills the scene's sets at[k] (several
// where maps of several names share the set, none where later maps took every
// name of the set over), of `width` sets in all.
struct SceneSets {
    std::vector<std::vector<std::int32_t>> at;
    std::size_t width = 0;
};

// Calls f with each scene set of the layer's set k: k itself where the layer's
// own numbers stand (no scene sets).
template <class F>
void forEachSceneSet(const SceneSets* scene, std::int32_t k, F&& f) {
    if (!scene) return f(k);
    for (std::int32_t n : scene->at[static_cast<std::size_t>(k)]) f(n);
}

// The texture-coordinate sets of the layer's TXUV vertex maps, numbered as
// the layer names them or, given scene sets, at the scene's numbers.
void addTXUVFieldF(LayerScene& ls, ReportCells& cells, StAllowance& allowance, const SceneSets* scene = nullptr) {
    const LWO2::Layer& layer = *ls.layer;
    std::int32_t sets = 0;
    std::size_t entries = 0;
    for (const LWO2::VertexMap& map : layer.vmaps)
        if (map.typeTag == "TXUV" && map.entries() > 0)
            entries += map.entries() * (scene ? scene->at[static_cast<std::size_t>(sets)].size() : 1), ++sets;
    ls.sets = sets;
    ls.vertexSts.reset(ls.points.size(), scene ? scene->width : static_cast<std::size_t>(sets), entries, allowance);
    std::int32_t k = -1;
    for (const LWO2::VertexMap& map : layer.vmaps) {
        if (map.typeTag != "TXUV") continue;
        if (map.entries() > 0) ++k;
        if (map.entries() > 0 && map.dimension != 2)
            reportFailure(kSeverityError, cells.errorTarget, kWrongVMAPDimension);
        for (std::size_t e = 0; e < map.entries(); ++e) {
            const std::int32_t p = map.pointIndices[e];
            if (p < 0 || static_cast<std::size_t>(p) >= ls.points.size()) throw Subscript();
            forEachSceneSet(scene, k, [&](std::int32_t n) {
                ls.vertexSts.put(static_cast<std::size_t>(p), static_cast<std::size_t>(n),
                                 {map.values[2 * e], map.values[2 * e + 1]}, allowance);
            });
        }
        if (scene) continue;  // the names stand
        if (!ls.txuvNames.find(map.name)) ls.txuvOrder.push_back(map.name);
        ls.txuvNames = ls.txuvNames.insert(map.name, k);
    }
}

// The faces are the polygons of the layer's first "FACE" chunk. LightWave
// writes a layer of polygons and subdivision patches as one chunk of each
// kind: the patches, and any further chunk, are left out with the notice.
void selectFaces(LayerScene& ls, ReportCells& cells) {
    std::vector<LWO2::PolygonChunk>& chunks = ls.layer->polygonChunks;
    if (chunks.empty()) return;
    const auto face = std::find_if(chunks.begin(), chunks.end(),
                                   [](const LWO2::PolygonChunk& c) { return c.typeTag == "FACE"; });
    if (chunks.size() > 1) {
        reportMessage(kSeverityWarning, cells.lineTarget, onePolygonChunkNotice());
    } else if (face == chunks.end()) {
        reportMessage(kSeverityWarning, cells.textTarget, curvedSurfacesNotice(chunks.front().typeTag));
    }
    if (face == chunks.end()) return;
    ls.faces = &*face;
    ls.faceChunk = static_cast<std::size_t>(face - chunks.begin());
    ls.faceTag.assign(ls.faces->polygons(), -1);
}

// Polygon tags and discontinuous maps number the polygons of the chunk they
// follow; those of a chunk left out are passed over.
void tagFaces(LayerScene& ls) {
    if (!ls.faces) return;  // dropped polygons have nothing to tag
    for (const LWO2::PolygonTags& tags : ls.layer->polygonTags) {
        if (tags.typeTag != "SURF" || tags.polygonChunk != ls.faceChunk) continue;
        for (std::size_t e = 0; e < tags.polygons.size(); ++e) {
            const std::int32_t face = tags.polygons[e];
            if (face < 0 || static_cast<std::size_t>(face) >= ls.faceTag.size()) throw Subscript();
            ls.faceTag[static_cast<std::size_t>(face)] = tags.tags[e];
        }
    }
}

// Corners with coordinates of their own, from the layer's TXUV VMADs, at the
// layer's set numbers or, given scene sets, at the scene's.
void addDiscontinuousCoordinates(LayerScene& ls, ReportCells& cells, StAllowance& allowance,
                                 const SceneSets* scene = nullptr) {
    if (!ls.faces) return;  // dropped polygons have no corners
    const LWO2::PolygonChunk& faces = *ls.faces;
    const auto sets = static_cast<std::size_t>(ls.sets);
    for (const LWO2::VertexMap& map : ls.layer->vmads) {
        if (map.typeTag != "TXUV" || map.polygonChunk != ls.faceChunk) continue;
        const std::int32_t* found = ls.txuvNames.find(map.name);
        if (!found) reportFailure(kSeverityError, cells.errorTarget, vmadNameNotFound(map.name));
        const std::int32_t set = *found;
        if (map.entries() > 0 && map.dimension != 2)
            reportFailure(kSeverityError, cells.errorTarget, kWrongVMADDimension);
        if (map.entries() > 0 && ls.cornerSlot.empty()) ls.cornerSlot.assign(faces.indices.size(), -1);
        for (std::size_t e = 0; e < map.entries(); ++e) {
            const std::int32_t face = map.polygonIndices[e];
            if (face < 0 || static_cast<std::size_t>(face) >= faces.polygons()) throw Subscript();
            if (set < 0 || static_cast<std::size_t>(set) >= sets) throw Subscript();
            const std::int32_t point = map.pointIndices[e];
            const St st{map.values[2 * e], map.values[2 * e + 1]};
            for (std::uint32_t c = faces.starts[static_cast<std::size_t>(face)];
                 c < faces.starts[static_cast<std::size_t>(face) + 1]; ++c) {
                if (faces.indices[c] != point) continue;
                std::int32_t& slot = ls.cornerSlot[c];
                if (slot < 0) {
                    // A corner starts from the coordinates of its vertex.
                    slot = Int32::fromInt64(static_cast<std::int64_t>(ls.cornerSts.size()));
                    const bool known = point >= 0 && static_cast<std::size_t>(point) < ls.vertexSts.points();
                    ls.cornerSts.push_back(known ? ls.vertexSts.of(static_cast<std::size_t>(point)) : StArray());
                    allowance.take(ls.cornerSts.back().size());
                }
                forEachSceneSet(scene, set, [&](std::int32_t n) {
                    putSt(ls.cornerSts[static_cast<std::size_t>(slot)], static_cast<std::size_t>(n), st, allowance);
                });
            }
        }
    }
}

// Once a layer is converted, the arrays its maps and polygon tags were read
// into are spent: releasing them then lets the scene's values take over
// their memory instead of asking the system for more.
void releaseSpentArrays(LWO2::Layer& layer) {
    for (std::vector<LWO2::VertexMap>* maps : {&layer.vmaps, &layer.vmads})
        for (LWO2::VertexMap& map : *maps) {
            PoolVector<std::int32_t>().swap(map.pointIndices);
            PoolVector<std::int32_t>().swap(map.polygonIndices);
            PoolVector<double>().swap(map.values);
        }
    for (LWO2::PolygonTags& tags : layer.polygonTags) {
        PoolVector<std::int32_t>().swap(tags.polygons);
        PoolVector<std::int32_t>().swap(tags.tags);
    }
}

// Takes the layer's points over. The maps are kept where the scene may yet
// number its sets by name.
LayerScene convertLayer(LWO2::Layer& layer, ReportCells& cells, StAllowance& allowance, bool keepMaps) {
    LayerScene ls;
    ls.layer = &layer;
    ls.surfaces = layerSurfaces(*ls.layer, cells);
    if (layer.points) ls.points = std::move(*layer.points);
    addTXUVFieldF(ls, cells, allowance);
    selectFaces(ls, cells);
    tagFaces(ls);
    addDiscontinuousCoordinates(ls, cells, allowance);
    if (!keepMaps) releaseSpentArrays(layer);
    return ls;
}

// The set number of every texture. A block names its vertex map; the map is
// looked up among the sets of the layer under which the surface was read,
// then, since LightWave files put every surface after the last layer while
// each map stays with the layer whose points it covers, among the sets of the
// other layers in file order. A block without a vertex map uses no set.
void setTextureSets(std::vector<LayerScene>& scenes, std::size_t i,
                    const std::unordered_map<std::string_view, std::int32_t>& firstLayerSets, ReportCells& cells) {
    for (Surface& surface : scenes[i].surfaces) {
        for (Texture& texture : surface.textures) {
            if (!texture.vmap) {
                texture.stIndex = -1;
                continue;
            }
            const std::int32_t* found = scenes[i].txuvNames.find(*texture.vmap);
            if (!found) {
                auto first = firstLayerSets.find(*texture.vmap);
                if (first != firstLayerSets.end()) found = &first->second;
            }
            if (!found) reportFailure(kSeverityError, cells.errorTarget, vmapNameNotFound(*texture.vmap));
            texture.stIndex = *found;
        }
    }
}

// Each map name's set in the first layer, in file order, that has the name.
std::unordered_map<std::string_view, std::int32_t> firstLayerSets(const std::vector<LayerScene>& scenes) {
    std::unordered_map<std::string_view, std::int32_t> sets;
    for (const LayerScene& ls : scenes)
        for (std::string_view name : ls.txuvOrder) sets.try_emplace(name, *ls.txuvNames.find(name));
    return sets;
}

// ---------------------------------------------------------------------------
// Set numbers across layers.
//
// Each layer numbers its sets in the order of its own maps, and a texture
// takes the number its map has in one layer; the joined scene holds every
// vertex's coordinates at its own layer's numbers. A face of a layer that
// numbers the maps otherwise would read another map's coordinates at its
// texture's number. Where that can happen, the scene numbers its sets by map
// name instead; elsewhere the layers' numbers stand, and with them the
// scene's sets as they have always been.

// The projection of a texture that reads its coordinates from a vertex map.
constexpr std::int32_t kStProjection = 5;

// Whether a face of the layer finds, at the texture's set number, the
// coordinates that the texture's map gives in the layer, or none where the
// layer gives the map no set.
bool findsItsMap(const LayerScene& ls, const Texture& texture) {
    const std::int32_t* set = ls.txuvNames.find(*texture.vmap);
    if (set && *set >= 0) return *set == texture.stIndex;
    return texture.stIndex < 0 || texture.stIndex >= ls.sets;
}

// Whether the layers' own set numbers serve every face: each "st" texture of
// the surface of each face finds its map in the face's layer. Each layer
// looks at each of its surfaces once, and at no more textures in all than
// `steps`: a scene that would need more is numbered by name, which serves
// every face as well.
template <class SurfaceOfTag>
bool layersAgreeOnSets(const std::vector<LayerScene>& scenes, const std::vector<std::size_t>& joined,
                       const std::vector<const Surface*>& surfaces, SurfaceOfTag& surfaceOfTag, std::size_t steps) {
    std::size_t naming = 0;
    for (std::size_t i : joined) naming += scenes[i].txuvOrder.empty() ? 0 : 1;
    if (naming < 2) return true;  // a texture's map has the one numbering there is
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> lookedAt(surfaces.size(), kNone);  // by the layer of that place in `joined`
    for (std::size_t j = 0; j < joined.size(); ++j) {
        const LayerScene& ls = scenes[joined[j]];
        if (!ls.faces) continue;
        for (std::int32_t tag : ls.faceTag) {
            const std::int32_t s = surfaceOfTag(tag);
            if (s < 0 || lookedAt[static_cast<std::size_t>(s)] == j) continue;
            lookedAt[static_cast<std::size_t>(s)] = j;
            for (const Texture& texture : surfaces[static_cast<std::size_t>(s)]->textures) {
                if (texture.projectionMode != kStProjection || !texture.vmap) continue;
                if (steps-- == 0 || !findsItsMap(ls, texture)) return false;
            }
        }
    }
    return true;
}

// Numbers the scene's sets by map name, in the order in which the joined
// layers, in file order, first name them. Every texture takes the number of
// its map's name (-1 where no layer gives the name a set), and every layer
// whose own numbers differ has its coordinates written anew at the numbers
// of its maps' names, so that a face reads its texture's map of its own
// layer, or nothing where its layer lacks the map.
void numberSetsByName(std::vector<LayerScene>& scenes, std::vector<std::size_t> layers, ReportCells& cells,
                      StAllowance& allowance) {
    std::sort(layers.begin(), layers.end());
    std::unordered_map<std::string_view, std::int32_t> numbers;
    for (std::size_t i : layers)
        for (std::string_view name : scenes[i].txuvOrder)
            if (*scenes[i].txuvNames.find(name) >= 0)
                numbers.try_emplace(name, Int32::fromInt64(static_cast<std::int64_t>(numbers.size())));
    for (std::size_t i : layers) {
        LayerScene& ls = scenes[i];
        for (Surface& surface : ls.surfaces)
            for (Texture& texture : surface.textures) {
                if (!texture.vmap) continue;
                const auto number = numbers.find(*texture.vmap);
                texture.stIndex = number == numbers.end() ? -1 : number->second;
            }
        SceneSets scene;
        scene.width = numbers.size();
        scene.at.resize(static_cast<std::size_t>(ls.sets));
        for (std::string_view name : ls.txuvOrder)
            if (const std::int32_t k = *ls.txuvNames.find(name); k >= 0)
                scene.at[static_cast<std::size_t>(k)].push_back(numbers.at(name));
        bool own = true;  // every set keeps its number
        for (std::size_t k = 0; k < scene.at.size(); ++k)
            own = own && scene.at[k] == std::vector<std::int32_t>{static_cast<std::int32_t>(k)};
        if (own) continue;
        ls.vertexSts = VertexStTable();
        addTXUVFieldF(ls, cells, allowance, &scene);
        ls.cornerSlot = PoolVector<std::int32_t>();
        ls.cornerSts.clear();
        addDiscontinuousCoordinates(ls, cells, allowance, &scene);
    }
}

// ---------------------------------------------------------------------------
// Building the scene's values.

// The points of the joined layers, and their coordinates: every point of a
// layer with texture-coordinate sets carries "sts", the others none. Where
// one layer holds every point, its arrays become the columns as they are.
PackedVertices joinVertices(std::vector<LayerScene>& scenes, const std::vector<std::size_t>& joined) {
    std::vector<LayerScene*> layers;
    std::size_t count = 0;
    for (std::size_t i : joined) {
        if (scenes[i].points.empty()) continue;
        layers.push_back(&scenes[i]);
        count += scenes[i].points.size();
    }
    if (layers.size() == 1) {
        LayerScene& ls = *layers.front();
        StColumns sts = ls.sets > 0 ? ls.vertexSts.take() : StColumns();
        return {makeColumn(std::move(ls.points)), std::move(sts)};
    }
    PoolVector<Point3> points;
    points.reserve(count);
    StColumnsBuilder sts;
    for (LayerScene* ls : layers) {
        points.insert(points.end(), ls->points.begin(), ls->points.end());
        for (std::size_t p = 0; p < ls->points.size(); ++p) {
            if (ls->sets == 0) {
                sts.add(false);
            } else {
                ls->vertexSts.visit(p, [&](const St* entries, std::size_t n) { sts.add(true, {entries, n}); });
            }
        }
        PoolVector<Point3>().swap(ls->points);  // spent: its memory serves what comes next
        ls->vertexSts = VertexStTable();
    }
    return {makeColumn(std::move(points)), sts.finish()};
}

// The faces of the joined layers, each corner moved past the vertices joined
// in front of its layer; every corner carries "sts", with entries where a
// discontinuous map named it. Where one layer holds every face and nothing
// moves its corners, its arrays become the columns as they are.
template <class SurfaceOfTag>
PackedFaces joinFaces(std::vector<LayerScene>& scenes, const std::vector<std::size_t>& joined,
                      SurfaceOfTag&& surfaceOfTag) {
    std::vector<LayerScene*> layers;
    std::size_t faceCount = 0, cornerCount = 0;
    for (std::size_t i : joined) {
        if (!scenes[i].faces) continue;
        layers.push_back(&scenes[i]);
        faceCount += scenes[i].faces->polygons();
        cornerCount += scenes[i].faces->indices.size();
    }
    StColumnsBuilder sts;
    auto addCornerSts = [&](const LayerScene& ls) {
        if (ls.cornerSlot.empty()) return sts.addMany(ls.faces->indices.size(), true);
        for (std::int32_t slot : ls.cornerSlot)
            sts.add(true, slot < 0 ? std::span<const St>()
                                   : std::span<const St>(ls.cornerSts[static_cast<std::size_t>(slot)]));
    };

    if (layers.size() == 1 && layers.front()->faceDisplacement == 0) {
        LayerScene& ls = *layers.front();
        for (std::int32_t& tag : ls.faceTag) tag = surfaceOfTag(tag);  // the tags become the surfaces
        addCornerSts(ls);
        return {makeColumn(std::move(ls.faces->starts)), makeColumn(std::move(ls.faces->indices)),
                makeColumn(std::move(ls.faceTag)), sts.finish()};
    }
    PoolVector<std::uint32_t> starts;
    PoolVector<std::int32_t> corners, surfaces;
    starts.reserve(faceCount + 1);
    corners.reserve(cornerCount);
    surfaces.reserve(faceCount);
    starts.push_back(0);
    for (LayerScene* ls : layers) {
        const LWO2::PolygonChunk& chunk = *ls->faces;
        for (std::size_t f = 0; f < chunk.polygons(); ++f) {
            surfaces.push_back(surfaceOfTag(ls->faceTag[f]));
            for (std::uint32_t c = chunk.starts[f]; c < chunk.starts[f + 1]; ++c)
                corners.push_back(Int32::add(chunk.indices[c], ls->faceDisplacement));
            if (corners.size() > std::numeric_limits<std::uint32_t>::max()) throw Size();
            starts.push_back(static_cast<std::uint32_t>(corners.size()));
        }
        addCornerSts(*ls);
    }
    return {makeColumn(std::move(starts)), makeColumn(std::move(corners)), makeColumn(std::move(surfaces)),
            sts.finish()};
}

MeklValue imageRecord(const LWO2::ClipRecord& clip) {
    MeklFieldsBuilder b(1);
    b.add(kFileName, neutralFileNameRecord(*clip.fileName));
    return MeklValue::RECORD(b.finish());
}

// Whether more than one layer names TXUV maps: only then can the layers
// number a map differently.
bool severalLayersNameMaps(const LWO2::LWO2File& file) {
    std::size_t naming = 0;
    for (const LWO2::Layer& layer : file.layers)
        if (std::any_of(layer.vmaps.begin(), layer.vmaps.end(),
                        [](const LWO2::VertexMap& map) { return map.typeTag == "TXUV"; }))
            ++naming;
    return naming > 1;
}

// Step 1: every layer converted, the last of the file first; then each
// texture's set, which may be found in another layer.
std::vector<LayerScene> convertLayers(LWO2::LWO2File& file, ReportCells& cells, StAllowance& allowance) {
    const std::size_t layerCount = file.layers.size();
    std::vector<LayerScene> scenes(layerCount);
    const bool keepMaps = severalLayersNameMaps(file);
    for (std::size_t i = layerCount; i-- > 0;) scenes[i] = convertLayer(file.layers[i], cells, allowance, keepMaps);
    const std::unordered_map<std::string_view, std::int32_t> firstSets = firstLayerSets(scenes);
    for (std::size_t i = layerCount; i-- > 0;) setTextureSets(scenes, i, firstSets, cells);
    return scenes;
}

// Step 2: the hierarchy, and every layer's points moved by the pivots above it.
Hierarchy placeLayers(std::vector<LayerScene>& scenes, const LWO2::LWO2File& file, ReportCells& cells) {
    Hierarchy hierarchy = buildHierarchy(file, cells);
    std::vector<std::size_t> pointCounts;
    pointCounts.reserve(scenes.size());
    for (const LayerScene& ls : scenes) pointCounts.push_back(ls.points.size());
    checkPivotWork(hierarchy, pointCounts, file.bytes, cells);
    for (std::size_t i : hierarchy.order) movePoints(scenes[i].points, hierarchy, file, i);
    return hierarchy;
}

// Step 3: the layers are joined with the last of the flattened ones first. A
// layer's faces move past the vertices of every layer joined in front of it
// (only while both sides of a join have vertices).
void setFaceDisplacements(std::vector<LayerScene>& scenes, const std::vector<std::size_t>& flat) {
    std::int32_t before = 0;  // vertices of the layers already in the accumulated scene
    std::vector<std::int32_t> added(flat.size(), 0);
    for (std::size_t k = 0; k < flat.size(); ++k) {
        const auto v = Int32::fromInt64(static_cast<std::int64_t>(scenes[flat[k]].points.size()));
        if (k > 0 && v > 0 && before > 0) added[k] = v;
        before = Int32::add(before, v);
    }
    std::int32_t displacement = 0;
    for (std::size_t k = flat.size(); k-- > 0;) {
        scenes[flat[k]].faceDisplacement = displacement;
        displacement = Int32::add(displacement, added[k]);
    }
}

// Step 4: clip numbers and surface names resolved over the joined lists.
// Only still images become images of the scene: a clip of another kind (an
// image sequence, an animation, a reference to another clip) names no file
// the writers could use, so a texture showing it has no image.

struct Images {
    TernaryStringMap<std::int32_t> positions;  // by clip number; kNotAStill for a clip without a file
    std::vector<const LWO2::ClipRecord*> clips;
};

Images collectImages(const LWO2::LWO2File& file, const std::vector<std::size_t>& joined) {
    Images images;
    for (std::size_t i : joined)
        for (const LWO2::ClipRecord& clip : file.layers[i].clips) {
            if (!clip.fileName) {
                images.positions = images.positions.insert(intToString(clip.index), kNotAStill);
                continue;
            }
            images.positions = images.positions.insert(
                intToString(clip.index), Int32::fromInt64(static_cast<std::int64_t>(images.clips.size())));
            images.clips.push_back(&clip);
        }
    return images;
}

MeklValue sceneRecord(PackedVertices vertices, PackedFaces faces, const std::vector<const LWO2::ClipRecord*>& clips,
                      const std::vector<const Surface*>& surfaces) {
    MeklSeqBuilder images(clips.size());
    for (const LWO2::ClipRecord* clip : clips) images.add(imageRecord(*clip));
    MeklSeqBuilder surfaceValues(surfaces.size());
    for (const Surface* s : surfaces) surfaceValues.add(surfaceRecord(*s));

    MeklFieldsBuilder scene(3);
    scene.add(kMesh, packedMeshRecord(std::move(vertices), std::move(faces)));
    scene.add(kImages, MeklValue::LIST(images.finish()));
    scene.add(kSurfaces, MeklValue::LIST(surfaceValues.finish()));
    return MeklValue::RECORD(scene.finish());
}

}  // namespace

MeklValue lwo2ToScene(LWO2::LWO2File file, ReportCells& cells) {
    StAllowance allowance(file.bytes, cells.errorTarget);
    std::vector<LayerScene> scenes = convertLayers(file, cells, allowance);
    const Hierarchy hierarchy = placeLayers(scenes, file, cells);
    const std::vector<std::size_t>& flat = hierarchy.order;
    if (flat.empty()) reportFailure(kSeverityError, cells.errorTarget, kNoMeshes);
    setFaceDisplacements(scenes, flat);
    const std::vector<std::size_t> joined(flat.rbegin(), flat.rend());

    const Images images = collectImages(file, joined);
    std::vector<const Surface*> surfaces;
    for (std::size_t i : joined)
        for (Surface& surface : scenes[i].surfaces) {
            resolveTextureImages(surface, images.positions, cells);
            surfaces.push_back(&surface);
        }

    // Step 5: the surface of every face, found by its tag name when a face first uses the name.
    TagSurfaces surfaceOfTag(file.tagNames, surfaces, cells.errorTarget);
    if (!layersAgreeOnSets(scenes, joined, surfaces, surfaceOfTag, StAllowance::kFloor + file.bytes))
        numberSetsByName(scenes, joined, cells, allowance);
    for (LWO2::Layer& layer : file.layers) releaseSpentArrays(layer);
    PackedVertices vertices = joinVertices(scenes, joined);
    PackedFaces faces = joinFaces(scenes, joined, surfaceOfTag);
    return sceneRecord(std::move(vertices), std::move(faces), images.clips, surfaces);
}

}  // namespace mekalo::LWO2ToMeklScene
