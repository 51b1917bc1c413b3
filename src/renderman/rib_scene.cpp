#include "renderman/rib_scene.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "errors/number_text.h"
#include "geometry/point_records.h"
#include "importers/neutral_file_names.h"
#include "renderman/rib_statements.h"
#include "renderman/shader_generation.h"
#include "values/mekl_print.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo::ExportRIB {

namespace {

using MeklScene::kFaces;
using MeklScene::kFileName;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kS;
using MeklScene::kSts;
using MeklScene::kSurfaces;
using MeklScene::kT;
using MeklScene::kVertices;

constexpr std::string_view kOutputTooLarge =
    "Error: The RIB file would be far larger than this object: every point of a polygon statement lists every "
    "texture-coordinate set!\n";

// The parts of the scene the writer reads, once its shape has been checked:
// a packed mesh as its columns, a mesh of records as its lists.
struct SceneParts {
    MeklList surfaces;
    MeklList images;
    std::optional<PlainMesh> packed;
    MeklList vertices;  // a mesh of records
    MeklList faces;     // a mesh of records

    std::size_t vertexCount() const { return packed ? packed->vertexCount() : vertices.size(); }
};

SceneParts checkSceneShape(const MeklValue& scene, const RIBExportContext& context) {
    TargetCell& errorTarget = context.cells.errorTarget;
    if (!scene.isRecord())
        reportFailure(kSeverityError, errorTarget,
                      "Internal Error: Expected RECORD type not found in ExportRIB.exportPackedMesh!\n");
    const MeklFields sceneFields = scene.asRecord();
    const std::optional<MeklFields> mesh = findRecordField(sceneFields, kMesh);
    const std::optional<MeklList> surfaces = findListField(context.access, sceneFields, kSurfaces);
    const std::optional<MeklList> images = findListField(context.access, sceneFields, kImages);
    if (!mesh || !surfaces || !images)
        reportFailure(kSeverityError, errorTarget,
                      "Internal Error: Scene does not contain expected mesh and surface data in function "
                      "exportPackedMesh!\n");
    SceneParts parts{*surfaces, *images, plainMeshOf(*mesh), {}, {}};
    if (parts.packed) return parts;
    const std::optional<MeklList> vertices = findListField(context.access, *mesh, kVertices);
    const std::optional<MeklList> faces = findListField(context.access, *mesh, kFaces);
    if (!vertices || !faces)
        reportFailure(kSeverityError, errorTarget,
                      std::string("Internal Error: Scene does not contain ") +
                          "expected face and vertex data in function " + "exportPackedMesh!\n" +
                          printFieldNames(*mesh));
    parts.vertices = *vertices;
    parts.faces = *faces;
    return parts;
}

void writeTranslate(RibRoutes& routes, double z) {
    outF(routes, "Translate ");
    outF(routes, "0.0");
    outSPF(routes);
    outF(routes, "0.0");
    outSPF(routes);
    outF(routes, ribReal(z));
    outNLF(routes);
}

void writeRotate(RibRoutes& routes, double angle, double x, double y) {
    outF(routes, "Rotate ");
    outF(routes, ribReal(angle));
    outSPF(routes);
    outF(routes, ribReal(x));
    outSPF(routes);
    outF(routes, ribReal(y));
    outSPF(routes);
    outF(routes, "0.0");
    outNLF(routes);
}

void writeKeyword(RibRoutes& routes, std::string_view keyword) {
    outF(routes, keyword);
    outNLF(routes);
}

// The light, the image and the camera.
void writeRIBHeader(RibRoutes& routes) {
    // Without a free file slot there is no file, and the routes report every
    // statement from the light on.
    if (routes.current()) writeKeyword(routes, "version 3.03");

    outF(routes, "LightSource");
    outSPF(routes);
    ribQuoted(routes, "pointlight");
    outSPF(routes);
    outF(routes, ribInt(countF(routes)));
    ribParameterList(routes, {{"to", RIBPoint{{0.0, 0.0, 0.0}}},
                              {"intensity", RIBFloat{50.0}},
                              {"lightcolor", RIBColor{{1.0, 1.0, 1.0}}}});
    outNLF(routes);

    outF(routes, "Format ");
    outF(routes, ribInt(480) + " ");
    outF(routes, ribInt(480) + " ");
    outF(routes, ribReal(1.0));
    outNLF(routes);

    outF(routes, "Projection");
    outSPF(routes);
    ribQuoted(routes, "perspective");
    ribParameterList(routes, {{"fov", RIBFloat{90.0}}});
    outNLF(routes);

    writeTranslate(routes, 10.0);
}

// Every image becomes the texture "fileTex" + its position, whether a surface
// uses it or not. An image without a file name (a clip that is no still
// image) has nothing to make a texture of, and a renderer refuses a
// MakeTexture of no file: its name is declared, for the surfaces that pass
// it, and no texture is made.
void writeTextures(const MeklList& images, RIBExportContext& context) {
    RibRoutes& routes = context.routes;
    std::int64_t i = 0;
    for (const MeklValue& image : images) {
        const MeklFields fileName = getRecordField(context.access, image.asRecord(), kFileName, MeklFields{});
        const std::string text = neutralToPlatform(context.access, fileName, context.platform,
                                                   context.cells.errorTarget);
        const std::string textureName = outDeclare(routes, context.tokens, "fileTex" + intToString(i), "string");
        ++i;
        if (text.empty()) continue;
        outF(routes, "MakeTexture");
        outSPF(routes);
        ribQuoted(routes, text);
        outSPF(routes);
        ribQuoted(routes, textureName);
        outSPF(routes);
        ribQuoted(routes, "periodic");
        outSPF(routes);
        ribQuoted(routes, "periodic");
        outSPF(routes);
        ribQuoted(routes, "gaussian");
        outSPF(routes);
        outF(routes, ribReal(2.0));
        outSPF(routes);
        outF(routes, ribReal(2.0));
        outNLF(routes);
    }
}

// The faces of one polygon statement over the points they use. A renderer
// takes a statement's number of points from its largest index, so the
// statement lists exactly the points its faces name, in ascending order of
// their place in the mesh, and its corners are renumbered to match.
struct PolygonGroup {
    std::vector<std::int32_t> counts;   // corners per face
    std::vector<std::int32_t> indices;  // each corner's place in `points`
    std::vector<std::int32_t> points;   // the mesh vertex of each point, ascending
};

// The polygon statements of a scene: those without a surface (-1) and those
// of each surface, faces in list order. A face whose surface index names no
// surface is written nowhere.
struct PolygonGroups {
    PolygonGroup plain;
    std::vector<PolygonGroup> bySurface;

    // None for a surface index that names no surface.
    PolygonGroup* of(std::int32_t surface) {
        if (surface == -1) return &plain;
        if (surface >= 0 && static_cast<std::size_t>(surface) < bySurface.size())
            return &bySurface[static_cast<std::size_t>(surface)];
        return nullptr;
    }
};

// A RIB file must not name a point it does not list.
void addCorner(PolygonGroup& group, std::int32_t vertex, std::size_t vertexCount) {
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= vertexCount) throw Subscript();
    group.indices.push_back(vertex);
}

// Each group first collects its faces' corners as the vertices' numbers.
void collectCorners(const SceneParts& scene, const FieldAccess& access, PolygonGroups& groups) {
    const std::size_t vertexCount = scene.vertexCount();
    if (const std::optional<PlainMesh>& m = scene.packed) {
        for (std::size_t f = 0; f < m->faceCount(); ++f) {
            PolygonGroup* group = groups.of(m->faceSurfaces[f]);
            if (!group) continue;
            const std::span<const std::int32_t> corners = m->cornersOf(f);
            group->counts.push_back(static_cast<std::int32_t>(corners.size()));
            for (std::int32_t vertex : corners) addCorner(*group, vertex, vertexCount);
        }
    }
    for (const MeklValue& face : scene.faces) {
        const MeklFields fields = wrapInRECORD(access.bugTarget, face, [](const MeklFields& f) { return f; });
        PolygonGroup* group = groups.of(access.forceGetSurface(fields));
        if (!group) continue;
        const MeklList corners = access.forceGetCorners(fields);
        group->counts.push_back(static_cast<std::int32_t>(corners.size()));
        for (const MeklValue& corner : corners)
            addCorner(*group,
                      wrapInRECORD(access.bugTarget, corner,
                                   [&](const MeklFields& f) { return access.forceGetVertex(f); }),
                      vertexCount);
    }
}

// Then the group's points are found and its corners renumbered. `place`
// holds -1 for every vertex between groups, and is left so.
void renumberGroup(PolygonGroup& group, std::vector<std::int32_t>& place) {
    const std::size_t vertexCount = place.size();
    for (std::int32_t vertex : group.indices) {
        std::int32_t& p = place[static_cast<std::size_t>(vertex)];
        if (p < 0) {
            p = 0;
            group.points.push_back(vertex);
        }
    }
    // Ascending order: a scan of the marks where the group uses a good
    // share of the mesh, a sort of its few points otherwise; either way
    // the work stays within a few times the group's corners.
    if (group.points.size() * 16 >= vertexCount) {
        group.points.clear();
        for (std::size_t v = 0; v < vertexCount; ++v)
            if (place[v] >= 0) group.points.push_back(static_cast<std::int32_t>(v));
    } else {
        std::sort(group.points.begin(), group.points.end());
    }
    for (std::size_t k = 0; k < group.points.size(); ++k)
        place[static_cast<std::size_t>(group.points[k])] = static_cast<std::int32_t>(k);
    for (std::int32_t& index : group.indices) index = place[static_cast<std::size_t>(index)];
    for (std::int32_t vertex : group.points) place[static_cast<std::size_t>(vertex)] = -1;
}

PolygonGroups groupPolygons(const SceneParts& scene, const RIBExportContext& context) {
    PolygonGroups groups;
    groups.bySurface.resize(scene.surfaces.size());
    collectCorners(scene, context.access, groups);
    std::vector<std::int32_t> place(scene.vertexCount(), -1);
    renumberGroup(groups.plain, place);
    for (PolygonGroup& group : groups.bySurface) renumberGroup(group, place);
    return groups;
}

std::optional<MeklArray> stsOf(const MeklValue& vertex) {
    if (!vertex.isRecord()) return std::nullopt;
    const MeklField* sts = vertex.asRecord().find(kSts);
    if (!sts || !sts->value().isArray()) return std::nullopt;
    return sts->value().asArray();
}

// The texture-coordinate sets of the scene's vertices.
struct CoordinateSets {
    std::size_t sets = 0;   // the most any vertex has: every point of every statement lists this many
    std::size_t pairs = 0;  // the coordinate pairs the scene holds
};

CoordinateSets coordinateSets(const SceneParts& scene) {
    CoordinateSets c;
    if (const std::optional<PlainMesh>& m = scene.packed) {
        for (std::size_t v = 0; v < m->vertexCount(); ++v) {
            const std::size_t n = m->vertexSts.entries(v).size();
            c.sets = std::max(c.sets, n);
            c.pairs += n;
        }
    }
    for (const MeklValue& vertex : scene.vertices)
        if (std::optional<MeklArray> sts = stsOf(vertex)) {
            c.sets = std::max(c.sets, sts->size());
            c.pairs += sts->size();
        }
    return c;
}

// Writes the polygon statements, each with the declarations of its texture
// coordinates.
class MeshWriter {
public:
    MeshWriter(const RIBExportContext& context, const SceneParts& scene, std::size_t sets)
        : context_(context), scene_(scene), sets_(sets) {}

    void write(const PolygonGroup& group) {
        RibRoutes& routes = context_.routes;
        for (std::size_t k = 0; k < sets_; ++k)
            outDeclare(routes, context_.tokens, "s" + intToString(static_cast<std::int64_t>(k)), "vertex float");
        for (std::size_t k = 0; k < sets_; ++k)
            outDeclare(routes, context_.tokens, "t" + intToString(static_cast<std::int64_t>(k)), "vertex float");

        const std::vector<std::int32_t> loops(group.counts.size(), 1);
        outF(routes, "PointsGeneralPolygons [");
        ribIntList(routes, loops);
        outF(routes, "] [");
        ribIntList(routes, group.counts);
        outF(routes, "] [");
        ribIntList(routes, group.indices);
        outF(routes, "]");
        ribParameterList(routes, parameters(group.points));
        outNLF(routes);
    }

private:
    // Coordinate k of set `set` of a vertex; 0.0 wherever anything on the way
    // is missing or of another kind.
    static double coordinate(const std::optional<MeklArray>& sts, std::size_t set, FieldName k) {
        if (!sts || set >= sts->size()) return 0.0;
        const MeklValue& entry = (*sts)[set];
        if (!entry.isRecord()) return 0.0;
        const MeklField* f = entry.asRecord().find(k);
        return f && f->value().isReal() ? f->value().asReal() : 0.0;
    }

    // "P", then "s0" ..., then "t0" ...: one value per point of the statement.
    // A statement over every point of a packed mesh lists its points column.
    std::vector<RIBParameter> parameters(const std::vector<std::int32_t>& points) const {
        TargetCell& target = context_.cells.errorTarget;
        const bool wholeColumn = scene_.packed && points.size() == scene_.packed->vertexCount();
        std::vector<Point3> positions;
        if (!wholeColumn) positions.reserve(points.size());
        std::vector<std::vector<double>> s(sets_), t(sets_);
        for (std::size_t k = 0; k < sets_; ++k) {
            s[k].reserve(points.size());
            t[k].reserve(points.size());
        }
        for (std::int32_t p : points) {
            const auto v = static_cast<std::size_t>(p);
            if (const std::optional<PlainMesh>& m = scene_.packed) {
                if (!wholeColumn) positions.push_back(m->points[v]);
                const std::span<const StPair> entries = m->vertexSts.entries(v);
                for (std::size_t k = 0; k < sets_; ++k) {
                    s[k].push_back(k < entries.size() ? entries[k].s : 0.0);
                    t[k].push_back(k < entries.size() ? entries[k].t : 0.0);
                }
                continue;
            }
            const MeklValue& vertex = scene_.vertices[v];
            positions.push_back(RecordToXYZ(target, getPointField(target, vertex)));
            const std::optional<MeklArray> sts = stsOf(vertex);
            for (std::size_t k = 0; k < sets_; ++k) {
                s[k].push_back(coordinate(sts, k, kS));
                t[k].push_back(coordinate(sts, k, kT));
            }
        }
        std::vector<RIBParameter> list;
        list.reserve(1 + 2 * sets_);
        const std::span<const Point3> column = wholeColumn ? scene_.packed->points : std::span<const Point3>();
        list.push_back({"P", RIBPoints{std::move(positions), column}});
        for (std::size_t k = 0; k < sets_; ++k)
            list.push_back({"s" + intToString(static_cast<std::int64_t>(k)), RIBFloats{std::move(s[k])}});
        for (std::size_t k = 0; k < sets_; ++k)
            list.push_back({"t" + intToString(static_cast<std::int64_t>(k)), RIBFloats{std::move(t[k])}});
        return list;
    }

    const RIBExportContext& context_;
    const SceneParts& scene_;
    const std::size_t sets_;
};

// The content of the transform block: the polygons without a surface, then
// every surface with its polygons. A group without faces writes no polygon
// statement; a surface keeps its statements and its shader all the same.
void exportPackedMesh(const SceneParts& scene, const PolygonGroups& groups, std::size_t sets, RIBExportContext& context,
                      const std::filesystem::path& shaderDirectory) {
    MeshWriter meshes(context, scene, sets);
    if (!groups.plain.counts.empty()) meshes.write(groups.plain);

    ExportRI::ShaderNames ownNames;
    ExportRI::ShaderNames& shaderNames = context.shaderNames ? *context.shaderNames : ownNames;
    const ExportRI::ShaderContext shaders{context.cells,    context.access,   context.routes,    context.tokens,
                                          context.progress, context.slTables, context.sourceName};
    for (std::size_t i = 0; i < groups.bySurface.size(); ++i) {
        ExportRI::generateSurface(scene.surfaces[i], scene.images, shaders, shaderNames, shaderDirectory);
        if (!groups.bySurface[i].counts.empty()) meshes.write(groups.bySurface[i]);
    }
}

// Every point of a polygon statement lists every texture-coordinate set any
// vertex has (0.0 where it lacks one): a small object of many sparse sets
// over many corners would otherwise ask for gigabytes. The numbers written
// may reach 2^25 plus 16 times those the scene itself holds (3 per vertex, 2
// per coordinate pair, 1 per corner), so only the sets can reach the bound.
void checkOutputSize(const SceneParts& scene, const PolygonGroups& groups, const CoordinateSets& coordinates,
                     const RIBExportContext& context) {
    std::size_t points = groups.plain.points.size();
    std::size_t corners = groups.plain.indices.size();
    for (const PolygonGroup& group : groups.bySurface) {
        points += group.points.size();
        corners += group.indices.size();
    }
    const std::size_t perPoint = 3 + 2 * coordinates.sets;
    const std::size_t held = 3 * scene.vertexCount() + 2 * coordinates.pairs + corners;
    const std::size_t allowed = (std::size_t{1} << 25) + 16 * held;
    if (points > allowed / perPoint) reportFailure(kSeverityError, context.cells.errorTarget, kOutputTooLarge);
}

void writeScene(const MeklValue& scene, RIBExportContext& context, const std::filesystem::path& shaderDirectory) {
    RibRoutes& routes = context.routes;
    writeRIBHeader(routes);
    const SceneParts packed = checkSceneShape(scene, context);
    const PolygonGroups groups = groupPolygons(packed, context);
    const CoordinateSets coordinates = coordinateSets(packed);
    checkOutputSize(packed, groups, coordinates, context);
    writeTextures(packed.images, context);

    // One frame, numbered 0.
    constexpr std::int32_t kFrames = 1;
    for (std::int32_t frame = 0; frame < kFrames; ++frame) {
        outF(routes, "FrameBegin ");
        outF(routes, ribInt(frame));
        outNLF(routes);
        writeKeyword(routes, "WorldBegin");
        writeKeyword(routes, "TransformBegin");
        writeTranslate(routes, 0.0);
        writeRotate(routes, static_cast<double>(frame) - 30.0, 1.0, 0.0);
        writeRotate(routes, static_cast<double>(frame) + 10.0, 0.0, 1.0);
        outF(routes, "Scale ");
        outF(routes, ribReal(1.0));
        outSPF(routes);
        outF(routes, ribReal(1.0));
        outSPF(routes);
        outF(routes, ribReal(1.0));
        outNLF(routes);
        exportPackedMesh(packed, groups, coordinates.sets, context, shaderDirectory);
        writeKeyword(routes, "TransformEnd");
        writeKeyword(routes, "WorldEnd");
        writeKeyword(routes, "FrameEnd");
    }
}

}  // namespace

void exportRIB(const MeklValue& scene, const std::string& fileName, RIBExportContext& context) {
    const std::filesystem::path shaderDirectory = context.shaderDirectory
                                                      ? *context.shaderDirectory
                                                      : std::filesystem::path(fileName).parent_path();
    writeRIBFile(context.routes, context.progress, context.tokens, context.cells.errorTarget, fileName,
                 context.sourceName, [&] { writeScene(scene, context, shaderDirectory); });
}

}  // namespace mekalo::ExportRIB
