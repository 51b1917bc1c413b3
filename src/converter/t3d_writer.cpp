#include "converter/t3d_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "errors/exceptions.h"
#include "errors/number_text.h"
#include "errors/out_stream.h"
#include "errors/output_file.h"
#include "geometry/convex_split.h"
#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"
#include "geometry/point_records.h"
#include "geometry/vectors.h"
#include "importers/neutral_file_names.h"
#include "values/mekl_print.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo::ExportUnrealT3D {

namespace {

using MeklScene::kFaces;
using MeklScene::kFileName;
using MeklScene::kH;
using MeklScene::kImage;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kProjection;
using MeklScene::kResolution;
using MeklScene::kStIndex;
using MeklScene::kSts;
using MeklScene::kSurfaces;
using MeklScene::kTextureChannel;
using MeklScene::kTextures;
using MeklScene::kTransforms;
using MeklScene::kVertices;
using MeklScene::kW;

// ---------------------------------------------------------------------------
// Texts.

constexpr std::string_view kNoMeshOrSurfaces =
    "Internal Error: Scene does not contain expected mesh and surface data in function "
    "unpackPolygonMeshTop!\n";
constexpr std::string_view kNoFacesOrVertices =
    "Internal Error: Scene does not contain expected face and vertex data in function "
    "unpackPolygonMeshTop!\n";
constexpr std::string_view kSurfaceNotRecord =
    "Internal Error: Expected RECORD type not found in ExportUnrealT3D.prepareSurface!\n";
// The misspelt module name is the message users have always seen.
constexpr std::string_view kNoTextures =
    "Internal Error: Expected field textures not found in ExportUnlrealT3D.prepareSurface!\n";
constexpr std::string_view kTextureNotRecord =
    "Internal error: Expected RECORD type not found in ExportUnrealT3D.getFirstColorTexture!\n";
constexpr std::string_view kNoTextureChannel =
    "Internal Error: Expected field textureChannel not found in texture data!\n";
constexpr std::string_view kNoProjection = "Internal Error: Expected field projection not found in texture data!\n";
constexpr std::string_view kNoImage = "Internal Error: Expected field image not found in texture data!\n";
constexpr std::string_view kNoStIndex = "Internal Error: Expected field stIndex not found in texture data!\n";
constexpr std::string_view kNoTransforms = "Internal Error: Expected field transforms not found in texture data!\n";
constexpr std::string_view kDegeneratePolygon = "Degenerate convex polygon found!\n";
constexpr std::string_view kTooFewStCorners = "Polygons must have at least 3 vertices!\n";
constexpr std::string_view kBadlyUVTextured = "Found badly UV-textured polygon!\n";
constexpr std::string_view kSingularPolygonMatrix = "Could not invert affine polygon->object matrix!\n";
constexpr std::string_view kObjectToTexture = "Could not transform vertex from object space to texture space!\n";
constexpr std::string_view kTextureToObject = "Could not transform vertex from texture space to object space!\n";

std::string cornerOutsideVertices(std::size_t face, std::int32_t vertex, std::size_t vertexCount) {
    return "Error: Face " + intToString(static_cast<std::int64_t>(face)) + " refers to the vertex " +
           intToString(vertex) + ", which does not exist (the object has " +
           intToString(static_cast<std::int64_t>(vertexCount)) + " vertices)!\n";
}

constexpr std::string_view kBeginPolyList = "Begin PolyList\r\n";
constexpr std::string_view kEndPolyList = "End PolyList\r\n";
constexpr std::string_view kPolygonHeader = "   Begin Polygon Item=OUTSIDE Texture=";
constexpr std::string_view kLink = " Link=";
constexpr std::string_view kPolygonTrailer = "   End Polygon\r\n";
// 6 blanks, the label of 8 characters, one blank.
constexpr std::string_view kOriginLabel = "      Origin   ";
constexpr std::string_view kNormalLabel = "      Normal   ";
constexpr std::string_view kTextureULabel = "      TextureU ";
constexpr std::string_view kTextureVLabel = "      TextureV ";
constexpr std::string_view kVertexLabel = "      Vertex   ";
constexpr std::size_t kLabelWidth = 15;
static_assert(kOriginLabel.size() == kLabelWidth && kNormalLabel.size() == kLabelWidth &&
              kTextureULabel.size() == kLabelWidth && kTextureVLabel.size() == kLabelWidth &&
              kVertexLabel.size() == kLabelWidth);

constexpr double kDefaultResolution = 512.0;

// ---------------------------------------------------------------------------
// Numbers.

// The longest vector line: label, three numbers, two commas, CR LF.
constexpr std::size_t kMaxVectorLine = 16 + 3 * kMaxT3DNumberText + 4;

char* writeText(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The three coordinates joined by "," (at most kMaxVectorLine characters).
char* writeT3DVector(char* p, const Point3& v) {
    p = writeT3DNumber(p, v.x);
    *p++ = ',';
    p = writeT3DNumber(p, v.y);
    *p++ = ',';
    return writeT3DNumber(p, v.z);
}

// The texts of the vertex positions, each made once however many polygons
// share the vertex. The store keeps kSlack readable bytes after the last
// text, so that a short text can be copied as one fixed-size block.
class VertexTexts {
public:
    static constexpr std::size_t kSlack = 64;

    explicit VertexTexts(std::size_t vertexCount) : where_(vertexCount, 0), text_(kSlack) {}

    // The vertex's text, valid until the next call; its first kSlack bytes
    // can be read however short it is.
    std::string_view of(std::size_t vertex, const Point3& position) {
        std::uint64_t& where = where_[vertex];
        if (where == 0) {
            char text[kMaxVectorLine];
            const auto length = static_cast<std::size_t>(writeT3DVector(text, position) - text);
            const std::size_t start = text_.size() - kSlack;
            text_.resize(text_.size() + length);
            std::memcpy(text_.data() + start, text, length);
            where = (static_cast<std::uint64_t>(start) << 16) | length;  // a length is never 0
        }
        return std::string_view(text_.data() + (where >> 16), where & 0xFFFF);
    }

private:
    std::vector<std::uint64_t> where_;  // start << 16 | length; 0 for not yet made
    std::vector<char> text_;
};

// ---------------------------------------------------------------------------
// Output: the lines are made in place, in the output's own buffer.

class TextBuffer {
public:
    explicit TextBuffer(TextOutput& out) : out_(out) {}

    void append(std::string_view text) { out_.write(text); }

    // 6 blanks, the label, one blank (all in `label`), the vector, CR LF.
    void writeT3DVectorLine(std::string_view label, const Point3& v) {
        out_.commit(lineEnd(writeT3DVector(writeLabel(out_.room(kMaxVectorLine), label), v)));
    }

    // The same line with the vector's text already made.
    void writeT3DVectorLine(std::string_view label, std::string_view vectorText) {
        char* p = writeLabel(out_.room(kLabelWidth + vectorText.size() + 2), label);
        out_.commit(lineEnd(writeText(p, vectorText)));
    }

    // A vertex line; the usual short text is copied as one block.
    void writeVertexLine(std::string_view vectorText) {
        char* p = writeLabel(out_.room(kLabelWidth + std::max(vectorText.size(), VertexTexts::kSlack) + 2), kVertexLabel);
        if (vectorText.size() <= VertexTexts::kSlack)
            std::memcpy(p, vectorText.data(), VertexTexts::kSlack);
        else
            std::memcpy(p, vectorText.data(), vectorText.size());
        out_.commit(lineEnd(p + vectorText.size()));
    }

    // "   Begin Polygon Item=OUTSIDE Texture=" + name + " Link=" + number, CR LF.
    void writePolygonHeader(std::string_view textureName, std::size_t number) {
        constexpr std::size_t kNumberText = 24;
        if (textureName.size() > kLongName) {
            append(kPolygonHeader);
            append(textureName);
            append(kLink);
            char text[kNumberText];
            append(std::string_view(text, std::to_chars(text, text + kNumberText, number).ptr));
            append("\r\n");
            return;
        }
        char* p = out_.room(kPolygonHeader.size() + textureName.size() + kLink.size() + kNumberText + 2);
        std::memcpy(p, kPolygonHeader.data(), kPolygonHeader.size());
        p = writeText(p + kPolygonHeader.size(), textureName);
        std::memcpy(p, kLink.data(), kLink.size());
        p = std::to_chars(p + kLink.size(), p + kLink.size() + kNumberText, number).ptr;
        out_.commit(lineEnd(p));
    }

private:
    // A texture name longer than this is written in pieces rather than made
    // in place.
    static constexpr std::size_t kLongName = 4096;

    // Every label has the same width, so its copy is a fixed one.
    static char* writeLabel(char* p, std::string_view label) {
        std::memcpy(p, label.data(), kLabelWidth);
        return p + kLabelWidth;
    }
    static char* lineEnd(char* p) {
        p[0] = '\r';
        p[1] = '\n';
        return p + 2;
    }

    TextOutput& out_;
};

void warn(TextOutput& warnings, std::string_view message) {
    warnings.write(message);
    warnings.flush();
}

// ---------------------------------------------------------------------------
// The mesh.

// The mesh a file is written from: a packed mesh's own columns, or what is
// read from a mesh of records with the checked accessors (its faces at once,
// its vertices as the polygons need them).
struct Mesh {
    MeklSeq surfaces;
    MeklSeq images;
    PlainMesh plain;
    std::size_t vertexCount = 0;
    bool packed = false;
    MeklSeq vertexRecords;   // a mesh of records: its vertices
    PlainMeshArrays read;    // a mesh of records: its faces, then the positions read
};

const MeklValue* lookup(const MeklFields& fields, FieldName name) {
    const MeklField* f = fields.find(name);
    return f ? &f->value() : nullptr;
}

void checkCorner(const T3DWriterContext& context, std::size_t face, std::int32_t v, std::size_t vertexCount) {
    if (v < 0 || static_cast<std::size_t>(v) >= vertexCount)
        reportFailure(kSeverityError, context.cells.errorTarget, cornerOutsideVertices(face, v, vertexCount));
}

Mesh unpackPolygonMeshTop(const T3DWriterContext& context, const MeklValue& scene) {
    ReportCells& cells = context.cells;
    const FieldAccess& access = context.access;
    const MeklValue* meshValue = nullptr;
    const MeklValue* surfacesValue = nullptr;
    const MeklValue* imagesValue = nullptr;
    MeklFields sceneFields;
    if (scene.isRecord()) {
        sceneFields = scene.asRecord();
        meshValue = lookup(sceneFields, kMesh);
        surfacesValue = lookup(sceneFields, kSurfaces);
        imagesValue = lookup(sceneFields, kImages);
    }
    if (!meshValue || !surfacesValue || !imagesValue)
        reportFailure(kSeverityError, cells.errorTarget, kNoMeshOrSurfaces);

    const MatchContext match{access.bugTarget, "function unpackPolygonMeshTop"};
    MeklFields meshFields = matchRECORD(match, *meshValue);
    if (!hasField(meshFields, kVertices) || !hasField(meshFields, kFaces)) {
        std::string message(kNoFacesOrVertices);
        message += printRecord(meshFields);
        reportFailure(kSeverityError, cells.errorTarget, message);
    }

    Mesh mesh;
    mesh.surfaces = listMatch(match, *surfacesValue);
    mesh.images = listMatch(match, *imagesValue);
    if (std::optional<PlainMesh> packed = plainMeshOf(meshFields)) {
        mesh.plain = *packed;
        mesh.packed = true;
        mesh.vertexCount = mesh.plain.vertexCount();
        for (std::size_t f = 0; f < mesh.plain.faceCount(); ++f)
            for (std::int32_t v : mesh.plain.cornersOf(f)) checkCorner(context, f, v, mesh.vertexCount);
        return mesh;
    }

    mesh.vertexRecords = access.forceGetVertices(meshFields);
    mesh.vertexCount = mesh.vertexRecords.size();
    const MeklList faces = access.forceGetFaces(meshFields);
    PlainMeshArrays& read = mesh.read;
    read.faceSurfaces.reserve(faces.size());
    read.faceStarts.reserve(faces.size() + 1);
    read.cornerVertices.reserve(faces.size() * 4);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        wrapInRECORD(access.bugTarget, faces[f], [&](const MeklFields& face) {
            read.faceSurfaces.push_back(access.forceGetSurface(face));
            const MeklList corners = access.forceGetCorners(face);
            for (const MeklValue& corner : corners) {
                std::int32_t v = wrapInRECORD(access.bugTarget, corner, [&](const MeklFields& c) {
                    return access.forceGetVertex(c);
                });
                checkCorner(context, f, v, mesh.vertexCount);
                read.cornerVertices.push_back(v);
            }
        });
        read.faceStarts.push_back(static_cast<std::uint32_t>(read.cornerVertices.size()));
    }
    mesh.plain = read.view();
    return mesh;
}

// ---------------------------------------------------------------------------
// Surfaces.

enum class Projection { Planar, St };

// What a polygon's texture placement is computed from: G maps object space
// to texture space (u along x, v along y, in texels), F the other way.
struct Mappings {
    Matrix4x4 forward;   // F
    Matrix4x4 backward;  // G
};

// The texture axes that follow from the two mappings.
struct TextureAxes {
    Point3 textureU;
    Point3 textureV;
    Point3 along;   // TextureU x TextureV, unit length unless it is zero
    Point3 origin;  // F(0, 0, 0)
};

struct PreparedSurface {
    std::int32_t stIndex = -1;
    MeklList transforms;
    double w = kDefaultResolution;
    double h = kDefaultResolution;
    Projection projection = Projection::Planar;
    std::string textureName;

    // Worked out at the first polygon that needs them.
    std::optional<TextureAxes> planarAxes;
    std::string planarAxisTexts[2];  // the vectors of TextureU and TextureV
    std::optional<Mappings> stBase;  // Fst and Gst
};

std::string_view baseName(std::string_view fileName) {
    std::size_t slash = fileName.find_last_of("/\\");
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

// The accepted texture's fields, or none. Only a texture that will be used
// has its image looked up: a broken image reference in a texture that is
// passed over must not end the file.
std::optional<PreparedSurface> getFirstColorTexture(const T3DWriterContext& context, const MeklList& textures,
                                                    const MeklSeq& images) {
    const FieldAccess& access = context.access;
    for (const MeklValue& textureValue : textures) {
        if (!textureValue.isRecord()) {
            warn(context.warnings, kTextureNotRecord);
            return std::nullopt;
        }
        const MeklFields texture = textureValue.asRecord();
        MeklString channel;
        if (hasField(texture, kTextureChannel))
            channel = getStringField(access, texture, kTextureChannel);
        else
            warn(context.warnings, kNoTextureChannel);
        MeklString projection;
        if (hasField(texture, kProjection))
            projection = getStringField(access, texture, kProjection);
        else
            warn(context.warnings, kNoProjection);
        const bool planar = projection == "planar";
        const bool st = projection == "st";
        if (!(planar || st) || !(channel == "color")) continue;

        PreparedSurface prepared;
        prepared.projection = st ? Projection::St : Projection::Planar;
        std::int32_t imageIndex = -1;
        if (hasField(texture, kImage))
            imageIndex = forceGetIntegerField(access, texture, kImage);
        else
            warn(context.warnings, kNoImage);
        const MeklValue& image = images.at(imageIndex);
        wrapInRECORD(access.bugTarget, image, [&](const MeklFields& imageFields) {
            const MatchContext match{access.bugTarget, "function getFirstColorTexture"};
            const MeklFields neutral = matchRECORD(match, forceGetField(access, imageFields, kFileName));
            const std::string rendered =
                neutralToPlatform(access, neutral, context.operatingSystemType, context.cells.errorTarget);
            prepared.textureName = removeFileExtension(baseName(rendered));
            const MeklFields resolution = matchRECORD(match, forceGetField(access, imageFields, kResolution));
            prepared.w = forceGetRealField(access, resolution, kW);
            prepared.h = forceGetRealField(access, resolution, kH);
        });
        if (st) {
            if (hasField(texture, kStIndex))
                prepared.stIndex = forceGetIntegerField(access, texture, kStIndex);
            else
                warn(context.warnings, kNoStIndex);
        }
        if (hasField(texture, kTransforms))
            prepared.transforms = getListField(access, texture, kTransforms);
        else
            warn(context.warnings, kNoTransforms);
        return prepared;
    }
    return std::nullopt;
}

PreparedSurface prepareSurface(const T3DWriterContext& context, const MeklValue& surface, const MeklSeq& images) {
    if (!surface.isRecord()) {
        warn(context.warnings, kSurfaceNotRecord);
        return PreparedSurface();
    }
    const MeklFields fields = surface.asRecord();
    MeklList textures;
    if (hasField(fields, kTextures))
        textures = getListField(context.access, fields, kTextures);
    else
        warn(context.warnings, kNoTextures);
    std::optional<PreparedSurface> accepted = getFirstColorTexture(context, textures, images);
    return accepted ? std::move(*accepted) : PreparedSurface();
}

// ---------------------------------------------------------------------------
// Polygons.

struct PolygonItem {
    std::int32_t surface;
    std::size_t start;  // into PolygonItems::corners
    std::size_t count;
};

struct PolygonItems {
    std::vector<PolygonItem> items;
    std::vector<PolygonSplit::VertexIndex> corners;

    void add(std::int32_t surface, std::span<const PolygonSplit::VertexIndex> polygon) {
        items.push_back({surface, corners.size(), polygon.size()});
        corners.insert(corners.end(), polygon.begin(), polygon.end());
    }
};

// The position of every vertex a written polygon can use: a packed mesh's
// points column; from records, the points read one by one, where the
// vertices of two-corner faces are never read, since those faces are dropped.
std::span<const Point3> readPositions(const T3DWriterContext& context, Mesh& mesh) {
    if (mesh.packed) return mesh.plain.points;
    PoolVector<Point3>& positions = mesh.read.points;
    positions.assign(mesh.vertexCount, Point3{});
    std::vector<bool> read(mesh.vertexCount, false);
    TargetCell& target = context.cells.errorTarget;
    const PlainMesh& plain = mesh.plain;
    for (std::size_t f = 0; f < plain.faceCount(); ++f) {
        const std::span<const std::int32_t> corners = plain.cornersOf(f);
        if (corners.size() == 2) continue;
        for (std::int32_t corner : corners) {
            auto v = static_cast<std::size_t>(corner);
            if (read[v]) continue;
            positions[v] = RecordToXYZ(target, getPointField(target, mesh.vertexRecords[v]));
            read[v] = true;
        }
    }
    return positions;
}

constexpr std::size_t kMaxCorners = 16;

void addConvex(const T3DWriterContext& context, PolygonItems& out, std::int32_t surface,
               std::span<const PolygonSplit::VertexIndex> polygon) {
    if (polygon.size() <= kMaxCorners) {
        out.add(surface, polygon);
        return;
    }
    for (const PolygonSplit::IndexPolygon& piece : PolygonSplit::splitTo16Vertices(polygon, context.cells.errorTarget))
        out.add(surface, piece);
}

PolygonItems preparePolygons(const T3DWriterContext& context, const Mesh& mesh, std::span<const Point3> positions) {
    using PolygonSplit::Convexity;
    PolygonItems out;
    const PlainMesh& plain = mesh.plain;
    out.items.reserve(plain.faceCount());
    out.corners.reserve(plain.cornerCount());
    // Every face is classified, so a face that no diagonal splits (a
    // self-intersecting sliver, common in real objects) is an everyday
    // event: its notice and vertex listing go to the warning stream with the
    // writer's other warnings, not one dialog per line.
    TargetCell splitNotices(target::ToStream{&context.warnings});
    const PolygonSplit::SplitTargets targets{context.cells.bugTarget, splitNotices};
    PolygonSplit::SplitBudget budget(plain.cornerCount());
    for (std::size_t f = 0; f < plain.faceCount(); ++f) {
        const std::int32_t surface = plain.faceSurfaces[f];
        const std::span<const PolygonSplit::VertexIndex> face = plain.cornersOf(f);
        if (face.size() == 2) {
            reportMessage(kSeverityWarning, context.cells.lineTarget, kDegeneratePolygon);
            continue;
        }
        if (face.size() < 3) {
            // Too few corners for a normal: the writing step passes it over.
            out.add(surface, face);
            continue;
        }
        switch (PolygonSplit::classifyPolygon(face, positions)) {
            case Convexity::Degenerate:
                // Not split; the normal search decides whether it is written.
                // A face without turns in its projection can still have a
                // normal in space (stacked vertices, a coordinate that is not
                // a number), so a large one is cut all the same: Unreal takes
                // no polygon of more than 16 corners.
                addConvex(context, out, surface, face);
                break;
            case Convexity::Concave:
                // A polygon that no diagonal splits comes back whole and is
                // then cut like a convex one, so no piece exceeds 16 corners.
                for (const PolygonSplit::IndexPolygon& piece : PolygonSplit::fixConvex(face, positions, targets, budget)) {
                    if (piece.size() == 2) {
                        reportMessage(kSeverityWarning, context.cells.lineTarget, kDegeneratePolygon);
                        continue;
                    }
                    addConvex(context, out, surface, piece);
                }
                break;
            default:
                addConvex(context, out, surface, face);
                break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Texture placement.

MeklValue scaleStep(double x, double y, double z) { return MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({x, y, z})); }
MeklValue translateStep(double x, double y, double z) {
    return MeklValue::SUMVALUE("TranslateXYZ", MeklValue::POINT({x, y, z}));
}

// The steps that take texture coordinates from 0..1 to texels, with v
// running the other way: ScaleXYZ(1/w, 1/h, 1), ScaleXYZ(1, -1, 1),
// TranslateXYZ(0, -1, 0), after `leading`.
MeklList texelSteps(const MeklList& leading, double w, double h) {
    MeklSeqBuilder steps(leading.size() + 3);
    for (const MeklValue& step : leading) steps.add(step);
    steps.add(scaleStep(1.0 / w, 1.0 / h, 1.0));
    steps.add(scaleStep(1.0, -1.0, 1.0));
    steps.add(translateStep(0.0, -1.0, 0.0));
    return steps.finish();
}

Mappings listMappings(const T3DWriterContext& context, const MeklList& steps) {
    const MeklCoordTransforms::TransformContext transforms{context.cells.bugTarget, context.cells.errorTarget};
    return {MeklCoordTransforms::transformListToMatrix4x4(transforms, steps),
            MeklCoordTransforms::inverseTransformListToMatrix4x4(transforms, steps)};
}

// How a failed point transformation is handled: a mapping built from a
// transform list lets the failure end the file; an explicit matrix warns and
// goes on with a replacement point.
struct PointMapping {
    const Matrix4x4& matrix;
    TextOutput* warnings;  // null for a mapping built from a transform list
    std::string_view failure;

    Point3 operator()(const Point3& p, const Point3& replacement) const {
        if (!warnings) return Matrix4x4::Trans::transformPoint(matrix, p);
        try {
            return Matrix4x4::Trans::transformPoint(matrix, p);
        } catch (const Exn&) {
            warn(*warnings, failure);
            return replacement;
        }
    }
};

TextureAxes axesOf(const Mappings& mappings, TextOutput* explicitWarnings) {
    const PointMapping G{mappings.backward, explicitWarnings, kObjectToTexture};
    const PointMapping F{mappings.forward, explicitWarnings, kTextureToObject};
    const Point3 zero{0.0, 0.0, 0.0};
    const Point3 ex{1.0, 0.0, 0.0}, ey{0.0, 1.0, 0.0}, ez{0.0, 0.0, 1.0};
    const Point3 p0 = G(zero, zero);
    const Point3 dx = vectorSub(p0, G(ex, ex));
    const Point3 dy = vectorSub(p0, G(ey, ey));
    const Point3 dz = vectorSub(p0, G(ez, ez));
    TextureAxes axes;
    axes.textureU = {dx.x, dy.x, dz.x};
    axes.textureV = {dx.y, dy.y, dz.y};
    const Point3 along = cross(axes.textureU, axes.textureV);
    const double length = std::sqrt(vectorDot(along, along));
    axes.along = length == 0.0 ? along : Point3{along.x / length, along.y / length, along.z / length};
    axes.origin = F(zero, zero);
    return axes;
}

// The unit normal of a non-zero vector; a vector whose squared length
// underflows is scaled up first rather than failing.
Point3 unitNormal(const Point3& n) {
    double length = std::sqrt(vectorDot(n, n));
    if (length != 0.0 && std::isfinite(length)) return {n.x / length, n.y / length, n.z / length};
    const double largest = std::fmax(std::fabs(n.x), std::fmax(std::fabs(n.y), std::fabs(n.z)));
    if (!(largest > 0.0) || std::isinf(largest)) return vectorNormalize(n);
    const Point3 scaled{n.x / largest, n.y / largest, n.z / largest};
    length = std::sqrt(vectorDot(scaled, scaled));
    return {scaled.x / length, scaled.y / length, scaled.z / length};
}

Matrix4x4 columnMatrix(const Point3& a, const Point3& b, const Point3& c) {
    Matrix4x4 m;
    m.rows[0] = {a.x, b.x, c.x, 0.0};
    m.rows[1] = {a.y, b.y, c.y, 0.0};
    m.rows[2] = {a.z, b.z, c.z, 0.0};
    m.rows[3] = {0.0, 0.0, 0.0, 1.0};
    return m;
}

Matrix4x4 translation(const Point3& t) {
    Matrix4x4 m = Matrix4x4::identity();
    m.rows[0][3] = t.x;
    m.rows[1][3] = t.y;
    m.rows[2][3] = t.z;
    return m;
}

Matrix4x4 invertOr(const Matrix4x4& m, TextOutput& warnings, std::string_view failure) {
    try {
        return Matrix4x4Mult::invert(m);
    } catch (const EGeneric&) {
        warn(warnings, failure);
        return m;
    }
}

// The coordinates of texture-coordinate set `set` at a vertex, as the point
// (s, t, 0). A vertex that no map of the set names has no entry for it (no
// "sts", or an "sts" that ends before the set, or no set at all): it stands
// at (0, 0), as a gap before a later set does.
Point3 textureCoordinates(const T3DWriterContext& context, const Mesh& mesh, std::size_t v, std::int32_t set) {
    if (mesh.packed) {
        const std::span<const StPair> entries = mesh.plain.vertexSts.entries(v);
        if (set < 0 || static_cast<std::size_t>(set) >= entries.size()) return {0.0, 0.0, 0.0};
        return {entries[static_cast<std::size_t>(set)].s, entries[static_cast<std::size_t>(set)].t, 0.0};
    }
    const MeklValue& vertex = mesh.vertexRecords[v];
    const MeklFields fields = matchRECORD(MatchContext{context.access.bugTarget, "function textureCoordinates"}, vertex);
    const MeklValue* sts = lookup(fields, kSts);
    if (set < 0 || !sts || (sts->isArray() && static_cast<std::size_t>(set) >= sts->asArray().size()))
        return {0.0, 0.0, 0.0};
    auto [s, t] = RecordToST(context.access, context.cells.errorTarget, vertex, set);
    return {s, t, 0.0};
}

// The mappings of an "st" polygon: the affine map that takes the texture
// coordinates of its first three corners to their positions.
Mappings stMappings(const T3DWriterContext& context, const Mesh& mesh, PreparedSurface& surface,
                    std::span<const PolygonSplit::VertexIndex> polygon, std::span<const Point3> positions) {
    if (polygon.size() < 3) reportFailure(kSeverityError, context.cells.errorTarget, kTooFewStCorners);
    if (!surface.stBase) surface.stBase = listMappings(context, texelSteps(MeklList(), surface.w, surface.h));
    Point3 P[3], Q[3];
    for (int i = 0; i < 3; ++i) {
        const auto v = static_cast<std::size_t>(polygon[i]);
        P[i] = positions[v];
        Q[i] = textureCoordinates(context, mesh, v, surface.stIndex);
    }
    const Point3 d1 = vectorSub(Q[0], Q[1]), d2 = vectorSub(Q[0], Q[2]);
    const Point3 e1 = vectorSub(P[0], P[1]), e2 = vectorSub(P[0], P[2]);
    const Matrix4x4 S = columnMatrix(d1, d2, cross(d1, d2));
    const Matrix4x4 O3 = columnMatrix(e1, e2, cross(e1, e2));
    const Matrix4x4 inverseS = invertOr(S, context.warnings, kBadlyUVTextured);
    const Matrix4x4 inverseO3 = invertOr(O3, context.warnings, kSingularPolygonMatrix);
    using Matrix4x4Mult::multiply;
    const Point3 minusQ1{-Q[0].x, -Q[0].y, -Q[0].z}, minusP1{-P[0].x, -P[0].y, -P[0].z};
    // A: s-t plane to object space; B: the way back.
    const Matrix4x4 A = multiply(translation(P[0]), multiply(O3, multiply(inverseS, translation(minusQ1))));
    const Matrix4x4 B = multiply(translation(Q[0]), multiply(S, multiply(inverseO3, translation(minusP1))));
    return {multiply(A, surface.stBase->forward), multiply(surface.stBase->backward, B)};
}

// ---------------------------------------------------------------------------
// Writing.

class Writer {
public:
    Writer(const T3DWriterContext& context, const Mesh& mesh, std::vector<PreparedSurface>& surfaces,
           std::span<const Point3> positions, TextBuffer& out)
        : context_(context), mesh_(mesh), surfaces_(surfaces), positions_(positions), out_(out),
          vertexTexts_(positions.size()) {}

    void writePolygon(const PolygonItem& item, std::span<const PolygonSplit::VertexIndex> polygon, std::size_t number) {
        std::optional<Point3> normal = findNormal(polygon);
        if (!normal) return;
        PreparedSurface& surface = surfaceOf(item.surface);
        out_.writePolygonHeader(surface.textureName, number);
        if (surface.projection == Projection::Planar) {
            if (!surface.planarAxes) {
                surface.planarAxes = axesOf(listMappings(context_, texelSteps(surface.transforms, surface.w, surface.h)),
                                            nullptr);
                surface.planarAxisTexts[0] = vectorText(surface.planarAxes->textureU);
                surface.planarAxisTexts[1] = vectorText(surface.planarAxes->textureV);
            }
            writeT3DPolygon(polygon, *normal, *surface.planarAxes, surface.planarAxisTexts);
        } else {
            const TextureAxes axes = axesOf(stMappings(context_, mesh_, surface, polygon, positions_), &context_.warnings);
            writeT3DPolygon(polygon, *normal, axes, nullptr);
        }
        out_.append(kPolygonTrailer);
    }

private:
    // N = (V1 - V2) x (V3 - V2) of the first three corners whose product is
    // not exactly zero, sliding one corner at a time; none for a collinear
    // polygon.
    std::optional<Point3> findNormal(std::span<const PolygonSplit::VertexIndex> polygon) const {
        for (std::size_t k = 0; k + 2 < polygon.size(); ++k) {
            const Point3& v1 = positions_[static_cast<std::size_t>(polygon[k])];
            const Point3& v2 = positions_[static_cast<std::size_t>(polygon[k + 1])];
            const Point3& v3 = positions_[static_cast<std::size_t>(polygon[k + 2])];
            const Point3 n = cross(vectorSub(v2, v1), vectorSub(v2, v3));
            if (!(n.x == 0.0 && n.y == 0.0 && n.z == 0.0)) return n;
        }
        return std::nullopt;
    }

    PreparedSurface& surfaceOf(std::int32_t s) {
        if (s < 0) return defaultSurface_;
        if (static_cast<std::size_t>(s) >= surfaces_.size()) throw Subscript();
        return surfaces_[static_cast<std::size_t>(s)];
    }

    static std::string vectorText(const Point3& v) {
        char text[kMaxVectorLine];
        return std::string(text, writeT3DVector(text, v));
    }

    // axisTexts: the vectors of TextureU and TextureV already made, or null.
    void writeT3DPolygon(std::span<const PolygonSplit::VertexIndex> polygon, const Point3& normal,
                         const TextureAxes& axes, const std::string* axisTexts) {
        const Point3 n = unitNormal(normal);
        const Point3& v1 = positions_[static_cast<std::size_t>(polygon[0])];
        Point3 origin = axes.origin;
        const double along = vectorDot(axes.along, n);
        if (along != 0.0) {
            const double t = (vectorDot(n, v1) - vectorDot(n, axes.origin)) / along;
            origin = vectorAdd(axes.origin, vectorScale(t, axes.along));
        }
        out_.writeT3DVectorLine(kOriginLabel, origin);
        out_.writeT3DVectorLine(kNormalLabel, n);
        if (axisTexts) {
            out_.writeT3DVectorLine(kTextureULabel, axisTexts[0]);
            out_.writeT3DVectorLine(kTextureVLabel, axisTexts[1]);
        } else {
            out_.writeT3DVectorLine(kTextureULabel, axes.textureU);
            out_.writeT3DVectorLine(kTextureVLabel, axes.textureV);
        }
        for (PolygonSplit::VertexIndex v : polygon) {
            const auto vertex = static_cast<std::size_t>(v);
            out_.writeVertexLine(vertexTexts_.of(vertex, positions_[vertex]));
        }
    }

    const T3DWriterContext& context_;
    const Mesh& mesh_;
    std::vector<PreparedSurface>& surfaces_;
    std::span<const Point3> positions_;
    TextBuffer& out_;
    VertexTexts vertexTexts_;
    PreparedSurface defaultSurface_;
};

}  // namespace

void writeT3D(const T3DWriterContext& context, const MeklValue& scene, TextOutput& out) {
    Mesh mesh = unpackPolygonMeshTop(context, scene);

    std::vector<PreparedSurface> surfaces;
    surfaces.reserve(mesh.surfaces.size());
    for (const MeklValue& surface : mesh.surfaces) surfaces.push_back(prepareSurface(context, surface, mesh.images));

    const std::span<const Point3> positions = readPositions(context, mesh);
    const PolygonItems polygons = preparePolygons(context, mesh, positions);

    TextBuffer buffer(out);
    buffer.append(kBeginPolyList);
    Writer writer(context, mesh, surfaces, positions, buffer);
    // What was written before a failure stays in the output, as far as the
    // failing polygon's header line (a file from openOutputFile is then
    // discarded whole).
    for (std::size_t number = 0; number < polygons.items.size(); ++number) {
        const PolygonItem& item = polygons.items[number];
        writer.writePolygon(item, std::span(polygons.corners.data() + item.start, item.count), number);
    }
    buffer.append(kEndPolyList);
    out.flush();
}

void translate(const T3DWriterContext& context, const MeklValue& scene, const std::string& outputName) {
    std::unique_ptr<OutStream> file = openOutputFile(outputName, context.sourceName, context.cells.errorTarget);
    writeT3D(context, scene, *file);
    file->close();
}

}  // namespace mekalo::ExportUnrealT3D
