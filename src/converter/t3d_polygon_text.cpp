#include "converter/t3d_polygon_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "errors/exceptions.h"
#include "errors/number_text.h"
#include "geometry/vectors.h"

namespace mekalo::ExportUnrealT3D {

namespace {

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

// Every label has the same width, so its copy is a fixed one.
char* writeLabel(char* p, std::string_view label) {
    std::memcpy(p, label.data(), kLabelWidth);
    return p + kLabelWidth;
}

char* lineEnd(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
}

std::string vectorText(const Point3& v) {
    char text[kMaxVectorLine];
    return std::string(text, writeT3DVector(text, v));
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

// The lines of a polygon, made in the room the output gives: the header
// line on its own, then the body (origin, normal, texture axes and vertices)
// in one room, so a polygon costs the output a few calls, not one per line.
class Lines {
public:
    explicit Lines(TextOutput& out) : out_(out) {}

    // "   Begin Polygon Item=OUTSIDE Texture=" + name + " Link=" + number, CR LF.
    void header(std::string_view textureName, std::size_t number) {
        constexpr std::size_t kNumberText = 24;
        if (textureName.size() > kLongName) {
            out_.write(kPolygonHeader);
            out_.write(textureName);
            out_.write(kLink);
            char text[kNumberText];
            out_.write(std::string_view(text, std::to_chars(text, text + kNumberText, number).ptr));
            out_.write("\r\n");
            return;
        }
        char* p = out_.room(kPolygonHeader.size() + textureName.size() + kLink.size() + kNumberText + 2);
        p = writeText(writeText(writeText(p, kPolygonHeader), textureName), kLink);
        out_.commit(lineEnd(std::to_chars(p, p + kNumberText, number).ptr));
    }

    void trailer() { out_.write(kPolygonTrailer); }

    // The body of a polygon of `corners` corners whose texture axes, when
    // made already, are `axisTextLength` characters at most.
    class Body {
    public:
        Body(TextOutput& out, std::size_t corners, std::size_t axisTextLength)
            : out_(out),
              p_(out.room(2 * kMaxVectorLine + 2 * (kLabelWidth + std::max(axisTextLength, kMaxVectorLine) + 2) +
                          corners * (kLabelWidth + std::max(kMaxVectorLine, VertexTexts::kSlack) + 2))) {}
        Body(const Body&) = delete;
        Body& operator=(const Body&) = delete;

        // 6 blanks, the label, one blank (all in `label`), the vector, CR LF.
        void vector(std::string_view label, const Point3& v) { p_ = lineEnd(writeT3DVector(writeLabel(p_, label), v)); }

        // The same line with the vector's text already made.
        void vector(std::string_view label, std::string_view vectorText) {
            p_ = lineEnd(writeText(writeLabel(p_, label), vectorText));
        }

        // A vertex line; the usual short text is copied as one block.
        void vertex(std::string_view vectorText) {
            char* p = writeLabel(p_, kVertexLabel);
            std::memcpy(p, vectorText.data(), std::max(vectorText.size(), VertexTexts::kSlack));
            p_ = lineEnd(p + vectorText.size());
        }

        void commit() { out_.commit(p_); }

    private:
        TextOutput& out_;
        char* p_;
    };

    Body body(std::size_t corners, std::size_t axisTextLength) { return Body(out_, corners, axisTextLength); }

private:
    // A texture name longer than this is written in pieces rather than made
    // in place.
    static constexpr std::size_t kLongName = 4096;

    TextOutput& out_;
};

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

class PolygonWriter {
public:
    PolygonWriter(const T3DWriterContext& context, const T3DMesh& mesh, std::vector<PreparedSurface>& surfaces,
                  std::span<const Point3> positions, TextOutput& out)
        : context_(context),
          mesh_(mesh),
          surfaces_(surfaces),
          positions_(positions),
          lines_(out),
          vertexTexts_(positions.size()),
          planarTexts_(surfaces.size() + 1) {}

    void write(std::int32_t surfaceIndex, std::span<const PolygonSplit::VertexIndex> polygon, std::size_t number) {
        std::optional<Point3> normal = findNormal(polygon);
        if (!normal) return;
        const std::size_t slot = slotOf(surfaceIndex);
        PreparedSurface& surface = slot == 0 ? defaultSurface_ : surfaces_[slot - 1];
        lines_.header(surface.textureName, number);
        if (surface.projection == Projection::Planar) {
            const TextureAxes& axes = planarAxes(context_, surface);
            std::optional<AxisTexts>& texts = planarTexts_[slot];
            if (!texts) texts = AxisTexts{vectorText(axes.textureU), vectorText(axes.textureV)};
            writeLines(polygon, *normal, axes, &*texts);
        } else {
            writeLines(polygon, *normal, stAxes(context_, mesh_, surface, polygon, positions_), nullptr);
        }
        lines_.trailer();
    }

private:
    // The texts of a planar surface's TextureU and TextureV, made once.
    struct AxisTexts {
        std::string u;
        std::string v;
    };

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

    // 0 for the default placement, 1 + the index for a surface.
    std::size_t slotOf(std::int32_t surface) const {
        if (surface < 0) return 0;
        if (static_cast<std::size_t>(surface) >= surfaces_.size()) throw Subscript();
        return static_cast<std::size_t>(surface) + 1;
    }

    // axisTexts: the vectors of TextureU and TextureV already made, or null.
    void writeLines(std::span<const PolygonSplit::VertexIndex> polygon, const Point3& normal, const TextureAxes& axes,
                    const AxisTexts* axisTexts) {
        const Point3 n = unitNormal(normal);
        const Point3& v1 = positions_[static_cast<std::size_t>(polygon[0])];
        Point3 origin = axes.origin;
        const double along = vectorDot(axes.along, n);
        if (along != 0.0) {
            const double t = (vectorDot(n, v1) - vectorDot(n, axes.origin)) / along;
            origin = vectorAdd(axes.origin, vectorScale(t, axes.along));
        }
        Lines::Body body = lines_.body(polygon.size(),
                                       axisTexts ? std::max(axisTexts->u.size(), axisTexts->v.size()) : 0);
        body.vector(kOriginLabel, origin);
        body.vector(kNormalLabel, n);
        if (axisTexts) {
            body.vector(kTextureULabel, axisTexts->u);
            body.vector(kTextureVLabel, axisTexts->v);
        } else {
            body.vector(kTextureULabel, axes.textureU);
            body.vector(kTextureVLabel, axes.textureV);
        }
        for (PolygonSplit::VertexIndex v : polygon) {
            const auto vertex = static_cast<std::size_t>(v);
            body.vertex(vertexTexts_.of(vertex, positions_[vertex]));
        }
        body.commit();
    }

    const T3DWriterContext& context_;
    const T3DMesh& mesh_;
    std::vector<PreparedSurface>& surfaces_;
    std::span<const Point3> positions_;
    Lines lines_;
    VertexTexts vertexTexts_;
    PreparedSurface defaultSurface_;
    std::vector<std::optional<AxisTexts>> planarTexts_;  // by slot
};

}  // namespace

void writePolygons(const T3DWriterContext& context, const T3DMesh& mesh, std::vector<PreparedSurface>& surfaces,
                   std::span<const Point3> positions, const PolygonItems& polygons, TextOutput& out) {
    PolygonWriter writer(context, mesh, surfaces, positions, out);
    for (std::size_t number = 0; number < polygons.items.size(); ++number) {
        const PolygonItem& item = polygons.items[number];
        writer.write(item.surface, polygons.cornersOf(item), number);
    }
}

}  // namespace mekalo::ExportUnrealT3D
