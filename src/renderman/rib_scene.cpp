#include "renderman/rib_scene.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "errors/number_text.h"
#include "geometry/point_records.h"
#include "importers/neutral_file_names.h"
#include "renderman/shader_generation.h"
#include "values/mekl_print.h"

namespace mekalo::ExportRIB {

namespace {

struct Names {
    FieldName mesh{"mesh"}, surfaces{"surfaces"}, images{"images"}, vertices{"vertices"}, faces{"faces"},
        sts{"sts"}, s{"s"}, t{"t"}, fileName{"fileName"};
};

const Names& names() {
    static const Names n;
    return n;
}

// The parts of the scene the writer reads, once its shape has been checked.
constexpr std::string_view kOutputTooLarge =
    "Error: The RIB file would be far larger than this object: every polygon statement lists every vertex "
    "with every texture-coordinate set!\n";

struct PackedScene {
    MeklList surfaces;
    MeklList images;
    MeklList vertices;
    MeklList faces;
};

PackedScene checkSceneShape(const MeklValue& scene, const RIBExportContext& context) {
    const Names& n = names();
    TargetCell& errorTarget = context.cells.errorTarget;
    if (!scene.isRecord())
        reportFailure(kSeverityError, errorTarget,
                      "Internal Error: Expected RECORD type not found in ExportRIB.exportPackedMesh!\n");
    const MeklFields sceneFields = scene.asRecord();
    const std::optional<MeklFields> mesh = findRecordField(sceneFields, n.mesh);
    const std::optional<MeklList> surfaces = findListField(context.access, sceneFields, n.surfaces);
    const std::optional<MeklList> images = findListField(context.access, sceneFields, n.images);
    if (!mesh || !surfaces || !images)
        reportFailure(kSeverityError, errorTarget,
                      "Internal Error: Scene does not contain expected mesh and surface data in function "
                      "exportPackedMesh!\n");
    const std::optional<MeklList> vertices = findListField(context.access, *mesh, n.vertices);
    const std::optional<MeklList> faces = findListField(context.access, *mesh, n.faces);
    if (!vertices || !faces)
        reportFailure(kSeverityError, errorTarget,
                      std::string("Internal Error: Scene does not contain ") +
                          "expected face and vertex data in function " + "exportPackedMesh!\n" +
                          printFieldNames(*mesh));
    return PackedScene{*surfaces, *images, *vertices, *faces};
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
// uses it or not.
void writeTextures(const MeklList& images, RIBExportContext& context) {
    RibRoutes& routes = context.routes;
    std::int64_t i = 0;
    for (const MeklValue& image : images) {
        const MeklFields fileName =
            getRecordField(context.access, image.asRecord(), names().fileName, MeklFields{});
        const std::string text =
            neutralToPlatform(context.access, fileName, context.platform, context.cells.errorTarget);
        const std::string textureName = outDeclare(routes, context.tokens, "fileTex" + intToString(i), "string");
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
        ++i;
    }
}

// Writes polygon meshes over the scene's whole vertex list. The points and
// the texture coordinates of the vertices are the same in every mesh
// statement of the file, so they are read once, when first needed.
class MeshWriter {
public:
    MeshWriter(const RIBExportContext& context, const MeklList& vertices)
        : context_(context), vertices_(vertices) {}

    // One PointsGeneralPolygons statement for the faces, with the
    // declarations of its texture coordinates.
    void write(const std::vector<MeklFields>& faces) {
        RibRoutes& routes = context_.routes;
        const std::size_t sets = coordinateSets();
        for (std::size_t k = 0; k < sets; ++k)
            outDeclare(routes, context_.tokens, "s" + intToString(static_cast<std::int64_t>(k)), "vertex float");
        for (std::size_t k = 0; k < sets; ++k)
            outDeclare(routes, context_.tokens, "t" + intToString(static_cast<std::int64_t>(k)), "vertex float");

        std::vector<std::int32_t> loops(faces.size(), 1);
        std::vector<std::int32_t> counts;
        std::vector<std::int32_t> indices;
        counts.reserve(faces.size());
        for (const MeklFields& face : faces) {
            const MeklList corners = context_.access.forceGetCorners(face);
            counts.push_back(static_cast<std::int32_t>(corners.size()));
            for (const MeklValue& corner : corners) {
                const std::int32_t vertex = wrapInRECORD(context_.access.bugTarget, corner, [&](const MeklFields& f) {
                    return context_.access.forceGetVertex(f);
                });
                // A RIB file must not name a point it does not list.
                if (vertex < 0 || static_cast<std::size_t>(vertex) >= vertices_.size()) throw Subscript();
                indices.push_back(vertex);
            }
        }

        outF(routes, "PointsGeneralPolygons [");
        ribIntList(routes, loops);
        outF(routes, "] [");
        ribIntList(routes, counts);
        outF(routes, "] [");
        ribIntList(routes, indices);
        outF(routes, "]");
        ribParameterList(routes, parameters());
        outNLF(routes);
    }

private:
    static std::optional<MeklArray> stsOf(const MeklValue& vertex) {
        if (!vertex.isRecord()) return std::nullopt;
        const MeklField* sts = vertex.asRecord().find(names().sts);
        if (!sts || !sts->value().isArray()) return std::nullopt;
        return sts->value().asArray();
    }

    // Coordinate k of set `set` of a vertex; 0.0 wherever anything on the way
    // is missing or of another kind.
    static double coordinate(const std::optional<MeklArray>& sts, std::size_t set, FieldName k) {
        if (!sts || set >= sts->size()) return 0.0;
        const MeklValue& entry = (*sts)[set];
        if (!entry.isRecord()) return 0.0;
        const MeklField* f = entry.asRecord().find(k);
        return f && f->value().isReal() ? f->value().asReal() : 0.0;
    }

    // The most texture-coordinate sets any vertex has.
    std::size_t coordinateSets() {
        if (!sets_) {
            std::size_t n = 0;
            for (const MeklValue& vertex : vertices_)
                if (std::optional<MeklArray> sts = stsOf(vertex)) n = std::max(n, sts->size());
            sets_ = n;
        }
        return *sets_;
    }

    // "P", then "s0" ..., then "t0" ...: one value per vertex of the scene.
    const std::vector<RIBParameter>& parameters() {
        if (parameters_) return *parameters_;
        TargetCell& target = context_.cells.errorTarget;
        const std::size_t sets = coordinateSets();
        std::vector<Point3> points;
        points.reserve(vertices_.size());
        std::vector<std::vector<double>> s(sets), t(sets);
        for (std::size_t k = 0; k < sets; ++k) {
            s[k].reserve(vertices_.size());
            t[k].reserve(vertices_.size());
        }
        for (const MeklValue& vertex : vertices_) {
            points.push_back(RecordToXYZ(target, getPointField(target, vertex)));
            const std::optional<MeklArray> sts = stsOf(vertex);
            for (std::size_t k = 0; k < sets; ++k) {
                s[k].push_back(coordinate(sts, k, names().s));
                t[k].push_back(coordinate(sts, k, names().t));
            }
        }
        std::vector<RIBParameter> list;
        list.reserve(1 + 2 * sets);
        list.push_back({"P", RIBPoints{std::move(points)}});
        for (std::size_t k = 0; k < sets; ++k)
            list.push_back({"s" + intToString(static_cast<std::int64_t>(k)), RIBFloats{std::move(s[k])}});
        for (std::size_t k = 0; k < sets; ++k)
            list.push_back({"t" + intToString(static_cast<std::int64_t>(k)), RIBFloats{std::move(t[k])}});
        parameters_ = std::move(list);
        return *parameters_;
    }

    const RIBExportContext& context_;
    const MeklList& vertices_;
    std::optional<std::size_t> sets_;
    std::optional<std::vector<RIBParameter>> parameters_;
};

// The content of the transform block: the polygons without a surface, then
// every surface with its polygons. A face whose surface index names no
// surface is written nowhere.
void exportPackedMesh(const PackedScene& scene, RIBExportContext& context,
                      const std::filesystem::path& shaderDirectory) {
    const FieldAccess& access = context.access;
    // The faces of each surface, and those without one (-1), in list order.
    std::vector<MeklFields> plain;
    std::vector<std::vector<MeklFields>> bySurface(scene.surfaces.size());
    for (const MeklValue& face : scene.faces) {
        const MeklFields fields = wrapInRECORD(access.bugTarget, face, [](const MeklFields& f) { return f; });
        const std::int32_t surface = access.forceGetSurface(fields);
        if (surface == -1) {
            plain.push_back(fields);
        } else if (surface >= 0 && static_cast<std::size_t>(surface) < bySurface.size()) {
            bySurface[static_cast<std::size_t>(surface)].push_back(fields);
        }
    }

    MeshWriter meshes(context, scene.vertices);
    if (!plain.empty()) meshes.write(plain);

    ExportRI::ShaderNames ownNames;
    ExportRI::ShaderNames& shaderNames = context.shaderNames ? *context.shaderNames : ownNames;
    for (std::size_t i = 0; i < bySurface.size(); ++i) {
        ExportRI::generateSurface(scene.surfaces[i], scene.images, context, shaderNames, shaderDirectory);
        meshes.write(bySurface[i]);
    }
}

// Every polygon statement lists every vertex of the scene with every
// texture-coordinate set (0.0 where a vertex lacks one), and there is one
// statement per surface: the file grows with surfaces x vertices x sets. A
// small object of many surfaces, or of many sparse sets, over many points
// would otherwise ask for gigabytes. The numbers written may reach 2^25 plus
// 16 times those the scene itself holds (3 per vertex, 2 per coordinate
// pair).
void checkOutputSize(const PackedScene& scene, const RIBExportContext& context) {
    std::size_t sets = 0;
    std::size_t pairs = 0;
    for (const MeklValue& vertex : scene.vertices) {
        if (!vertex.isRecord()) continue;
        const MeklField* sts = vertex.asRecord().find(names().sts);
        if (!sts || !sts->value().isArray()) continue;
        sets = std::max(sets, sts->value().asArray().size());
        pairs += sts->value().asArray().size();
    }
    const std::size_t vertices = scene.vertices.size();
    const std::size_t perStatement = vertices * (3 + 2 * sets);
    const std::size_t held = 3 * vertices + 2 * pairs;
    const std::size_t statements = scene.surfaces.size() + 1;  // and the polygons without a surface
    const std::size_t allowed = (std::size_t{1} << 25) + 16 * held;
    if (perStatement > 0 && statements > allowed / perStatement)
        reportFailure(kSeverityError, context.cells.errorTarget, kOutputTooLarge);
}

void writeScene(const MeklValue& scene, RIBExportContext& context, const std::filesystem::path& shaderDirectory) {
    RibRoutes& routes = context.routes;
    writeRIBHeader(routes);
    const PackedScene packed = checkSceneShape(scene, context);
    checkOutputSize(packed, context);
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
        exportPackedMesh(packed, context, shaderDirectory);
        writeKeyword(routes, "TransformEnd");
        writeKeyword(routes, "WorldEnd");
        writeKeyword(routes, "FrameEnd");
    }
}

}  // namespace

std::string outDeclare(RibRoutes& routes, RibTokenSet& tokens, std::string_view name, std::string_view type) {
    outF(routes, "Declare");
    outSPF(routes);
    ribQuoted(routes, name);
    outSPF(routes);
    ribQuoted(routes, type);
    outNLF(routes);
    return ribTokenInsert(tokens, name);
}

void exportRIB(const MeklValue& scene, const std::string& fileName, RIBExportContext& context) {
    const std::filesystem::path shaderDirectory =
        context.shaderDirectory ? *context.shaderDirectory : std::filesystem::path(fileName).parent_path();
    writeRIBFile(context.routes, context.progress, context.tokens, context.cells.errorTarget, fileName,
                 [&] { writeScene(scene, context, shaderDirectory); });
}

}  // namespace mekalo::ExportRIB
