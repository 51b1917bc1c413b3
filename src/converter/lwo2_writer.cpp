#include "converter/lwo2_writer.h"

#include <memory>
#include <span>

#include "errors/number_text.h"
#include "errors/output_file.h"
#include "geometry/point_records.h"
#include "values/mekl_print.h"
#include "values/scene_schema.h"

namespace mekalo::MeklToLWO2 {

namespace {

using MeklScene::kCorners;
using MeklScene::kFaces;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kPoint;
using MeklScene::kSurfaces;
using MeklScene::kVertex;
using MeklScene::kVertices;
using MeklScene::kX;
using MeklScene::kY;
using MeklScene::kZ;

constexpr std::string_view kFunction = " in function MeklToLWO2.translate!\n";
constexpr std::string_view kNoMeshAndSurfaces =
    "Internal Error: Scene does not contain expected mesh and surface data in function MeklToLWO2.translate!\n";

// The constant chunks, built once.
struct ConstantChunks {
    IFFChunk tags{"TAGS", {IFFItem::cString("default")}, "Exception in outTAGS"};
    IFFChunk layer{"LAYR",
                   {IFFItem::uInt16(0), IFFItem::uInt16(0), IFFItem::vec3(Point3{0.0, 0.0, 0.0}),
                    IFFItem::cString("layer1")},
                   "Exception in outLayer"};
    IFFChunk surf{"SURF", {IFFItem::cString("default"), IFFItem::cString("")}, "Exception in outSURF"};
};

const ConstantChunks& constantChunks() {
    static const ConstantChunks c;
    return c;
}

// The scene's points and polygons, checked and ready for the chunks.
struct MeshData {
    PoolVector<float> xyz;
    PoolVector<std::uint16_t> cornerCounts;
    PoolVector<std::uint32_t> indices;
};

[[noreturn]] void fail(const WriterContext& ctx, const std::string& message) {
    reportFailure(kSeverityError, ctx.errorTarget, message);
}

// The plain shapes, read without taking handles: a vertex whose first
// "point" field is a RECORD with REALs as its first "x", "y" and "z"; a face
// whose first "corners" field is a LIST; a corner whose first "vertex" field
// is an INT. Each reads what the checked way would; any other shape goes the
// checked way, which reads it or refuses it with its own report.
const MeklValue* firstField(std::span<const MeklField> fields, FieldName name) {
    for (const MeklField& f : fields)
        if (f.name() == name) return &f.value();
    return nullptr;
}

bool plainPoint(const MeklValue& vertex, Point3& p) {
    const MeklValue* point = firstField(vertex.fieldsView(), kPoint);
    if (!point || !point->isRecord()) return false;
    const std::span<const MeklField> xyz = point->fieldsView();
    const MeklValue* x = firstField(xyz, kX);
    const MeklValue* y = firstField(xyz, kY);
    const MeklValue* z = firstField(xyz, kZ);
    if (!x || !y || !z || !x->isReal() || !y->isReal() || !z->isReal()) return false;
    p = Point3{x->asReal(), y->asReal(), z->asReal()};
    return true;
}

const MeklValue* plainCorners(const MeklValue& face) {
    const MeklValue* corners = firstField(face.fieldsView(), kCorners);
    return corners && corners->isList() ? corners : nullptr;
}

bool plainVertex(const MeklValue& corner, std::int64_t& i) {
    const MeklValue* vertex = firstField(corner.fieldsView(), kVertex);
    if (!vertex || !vertex->isInt()) return false;
    i = vertex->asInt();
    return true;
}

MeshData readMesh(const WriterContext& ctx, const MeklList& vertices, const MeklList& faces) {
    MeshData d;
    const std::int64_t n = static_cast<std::int64_t>(vertices.size());
    d.xyz.reserve(vertices.size() * 3);
    for (const MeklValue& v : vertices) {
        Point3 p;
        if (!plainPoint(v, p)) p = RecordToXYZ(ctx.errorTarget, getPointField(ctx.errorTarget, v));
        d.xyz.push_back(static_cast<float>(p.x));
        d.xyz.push_back(static_cast<float>(p.y));
        d.xyz.push_back(static_cast<float>(p.z));
    }
    if (n > kMaxItems)
        fail(ctx, "Internal Error: The scene has " + intToString(n) + " vertices but an LWO2 file can hold at most " +
                      intToString(kMaxItems) + std::string(kFunction));

    d.cornerCounts.reserve(faces.size());
    d.indices.reserve(faces.size() * 4);
    std::int64_t j = 0;
    for (const MeklValue& face : faces) {
        MeklValue checked;  // holds the corners found the checked way
        const MeklValue* plain = plainCorners(face);
        if (!plain) {
            checked = MeklValue::LIST(wrapInRECORD(ctx.access.bugTarget, face,
                                                   [&](const MeklFields& f) { return ctx.access.forceGetCorners(f); }));
            plain = &checked;
        }
        const std::span<const MeklValue> corners = plain->elementsView();
        const auto k = static_cast<std::int64_t>(corners.size());
        if (k > kMaxCorners)
            fail(ctx, "Internal Error: Polygon " + intToString(j) + " has " + intToString(k) +
                          " corners but an LWO2 polygon can have at most " + intToString(kMaxCorners) +
                          std::string(kFunction));
        d.cornerCounts.push_back(static_cast<std::uint16_t>(k));
        for (const MeklValue& corner : corners) {
            std::int64_t i = 0;
            if (!plainVertex(corner, i))
                i = wrapInRECORD(ctx.access.bugTarget, corner,
                                 [&](const MeklFields& f) { return ctx.access.forceGetVertex(f); });
            if (i < 0 || i >= n)
                fail(ctx, "Internal Error: Polygon " + intToString(j) + " refers to the vertex " + intToString(i) +
                              " but the scene has " + intToString(n) + " vertices" + std::string(kFunction));
            d.indices.push_back(static_cast<std::uint32_t>(i));
        }
        ++j;
    }
    if (j > kMaxItems)
        fail(ctx, "Internal Error: The scene has " + intToString(j) + " polygons but an LWO2 file can hold at most " +
                      intToString(kMaxItems) + std::string(kFunction));
    return d;
}

}  // namespace

IFFChunk outTAGS() { return constantChunks().tags; }
IFFChunk outLayer() { return constantChunks().layer; }
IFFChunk outSURF() { return constantChunks().surf; }

IFFChunk outPoints(PoolVector<float> xyz) {
    PackedVec3List points{std::make_shared<const PoolVector<float>>(std::move(xyz))};
    return IFFChunk{"PNTS", {IFFItem{points}}, "Exception in outPoints"};
}

IFFChunk outPolygons(PoolVector<std::uint16_t> cornerCounts, PoolVector<std::uint32_t> indices) {
    PackedPolygonList polygons{"Exception in outPolygon",
                               std::make_shared<const PoolVector<std::uint16_t>>(std::move(cornerCounts)),
                               std::make_shared<const PoolVector<std::uint32_t>>(std::move(indices))};
    return IFFChunk{"POLS", {IFFItem::id4("FACE"), IFFItem{polygons}}, "Exception in outPolygons"};
}

IFFChunk outPTAG(std::int64_t faceCount) {
    PackedIndexTagList tags{"Exception in outPTAG", faceCount, 0};
    return IFFChunk{"PTAG", {IFFItem::id4("SURF"), IFFItem{tags}}, "Exception in outPTAG"};
}

void translate(const WriterContext& ctx, const MeklValue& scene, const std::string& outputName) {
    MeklFields sceneFields = scene.isRecord() ? scene.asRecord() : MeklFields();
    const MeklField* mesh = sceneFields.find(kMesh);
    if (!mesh || !sceneFields.find(kSurfaces) || !sceneFields.find(kImages)) fail(ctx, std::string(kNoMeshAndSurfaces));

    MeklFields meshFields = matchRECORD(MatchContext{ctx.access.bugTarget, "function MeklToLWO2.translate"},
                                        mesh->value());
    if (!meshFields.find(kVertices) || !meshFields.find(kFaces))
        fail(ctx, "Internal Error: Scene does not contain expected face and vertex data in function "
                  "MeklToLWO2.translate!\n" +
                      printRecord(meshFields));
    MeshData data = readMesh(ctx, ctx.access.forceGetVertices(meshFields), ctx.access.forceGetFaces(meshFields));

    std::unique_ptr<OutStream> out = openOutputFile(outputName, ctx.sourceName, ctx.errorTarget);
    const std::int64_t faceCount = static_cast<std::int64_t>(data.cornerCounts.size());
    std::vector<IFFChunk> chunks;
    chunks.reserve(6);
    chunks.push_back(outTAGS());
    chunks.push_back(outLayer());
    chunks.push_back(outPoints(std::move(data.xyz)));
    chunks.push_back(outPolygons(std::move(data.cornerCounts), std::move(data.indices)));
    chunks.push_back(outPTAG(faceCount));
    chunks.push_back(outSURF());
    writeIFFForm(*out, ctx.errorTarget, "LWO2", chunks);
    out->close();
}

}  // namespace mekalo::MeklToLWO2
