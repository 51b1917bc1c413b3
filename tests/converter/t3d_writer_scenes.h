/*
 * Builds the MeklValue records the T3D writer reads: points, vertices with optional st sets,
 * faces, surfaces, textures, images and transform steps. Harness runs the writer and catches its
 * text, warnings and notices in string outputs. parseT3D reads the written text back, making one
 * WrittenPolygon per Begin Polygon line and filling it from the labelled lines that follow. Along
 * the way it checks the CR LF line ends and the Begin/End PolyList frame.
 */
#pragma once
// Small scenes for the T3D writer's tests, and a reader of what it wrote.

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "converter/t3d_writer.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "importers/neutral_file_names.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::test::t3d {

inline MeklValue point(double x, double y, double z) {
    return MeklValue::RECORD({{"x", MeklValue::REAL(x)}, {"y", MeklValue::REAL(y)}, {"z", MeklValue::REAL(z)}});
}

inline MeklValue vertex(double x, double y, double z) { return MeklValue::RECORD({{"point", point(x, y, z)}}); }

// A vertex carrying one texture-coordinate set, as the scene changes leave a
// textured corner's own vertex.
inline MeklValue stVertex(double x, double y, double z, double s, double t) {
    // The st set sits in a one-element array, at index 0.
    MeklValue st = MeklValue::RECORD({{"s", MeklValue::REAL(s)}, {"t", MeklValue::REAL(t)}});
    return MeklValue::RECORD({{"point", point(x, y, z)}, {"sts", MeklValue::ARRAY({st})}});
}

inline MeklValue face(std::int32_t surface, std::initializer_list<std::int32_t> corners) {
    std::vector<MeklValue> list;
    for (std::int32_t v : corners) list.push_back(MeklValue::RECORD({{"vertex", MeklValue::INT(v)}}));
    return MeklValue::RECORD({{"corners", MeklValue::LIST(MeklSeq(list))}, {"surface", MeklValue::INT(surface)}});
}

// Same record as face, built from a vector for corner lists sized at run time.
inline MeklValue faceOf(std::int32_t surface, const std::vector<std::int32_t>& corners) {
    std::vector<MeklValue> list;
    for (std::int32_t v : corners) list.push_back(MeklValue::RECORD({{"vertex", MeklValue::INT(v)}}));
    return MeklValue::RECORD({{"corners", MeklValue::LIST(MeklSeq(list))}, {"surface", MeklValue::INT(surface)}});
}

// surfaces and images default to empty lists, but the scene still carries both fields.
inline MeklValue sceneOf(const std::vector<MeklValue>& vertices, const std::vector<MeklValue>& faces,
                         const std::vector<MeklValue>& surfaces = {}, const std::vector<MeklValue>& images = {}) {
    MeklValue mesh = MeklValue::RECORD(
        {{"vertices", MeklValue::LIST(MeklSeq(vertices))}, {"faces", MeklValue::LIST(MeklSeq(faces))}});
    return MeklValue::RECORD({{"mesh", mesh},
                              {"surfaces", MeklValue::LIST(MeklSeq(surfaces))},
                              {"images", MeklValue::LIST(MeklSeq(images))}});
}

// A transform step is a sum value named after its operation and carrying an x, y, z point.
inline MeklValue step(std::string_view name, double x, double y, double z) {
    return MeklValue::SUMVALUE(name, MeklValue::POINT({x, y, z}));
}
// A rotation step carries its angle alone, as a real in radians.
inline MeklValue rotation(std::string_view name, double radians) {
    return MeklValue::SUMVALUE(name, MeklValue::REAL(radians));
}

// An image as the scene changes leave it: a neutral file name and its
// resolution.
inline MeklValue image(ReportCells& cells, std::string_view fileName, double w, double h) {
    // Both target arguments are the cells' lineTarget, which a Harness sends to reports.
    MeklValue name = neutralFileNameRecord(anyFileNameToMeklNeutral(cells.lineTarget, cells.lineTarget, fileName));
    MeklValue resolution = MeklValue::RECORD({{"w", MeklValue::REAL(w)}, {"h", MeklValue::REAL(h)}});
    return MeklValue::RECORD({{"fileName", name}, {"resolution", resolution}});
}

inline MeklValue texture(std::string_view channel, std::string_view projection, std::int32_t image,
                         const std::vector<MeklValue>& transforms = {}, std::int32_t stIndex = -1) {
    // stIndex defaults to -1; the st tests pass 0, the index of the one set stVertex gives.
    return MeklValue::RECORD({{"textureChannel", MeklValue::STRING(channel)},
                              {"projection", MeklValue::STRING(projection)},
                              {"transforms", MeklValue::LIST(MeklSeq(transforms))},
                              {"image", MeklValue::INT(image)},
                              {"stIndex", MeklValue::INT(stIndex)}});
}

inline MeklValue surface(const std::vector<MeklValue>& textures) {
    return MeklValue::RECORD({{"name", MeklValue::STRING("s")}, {"textures", MeklValue::LIST(MeklSeq(textures))}});
}

// The writer with its outputs caught: the T3D text, the warning stream and
// the reports of dropped polygons (lineTarget writes them as they are).
struct Harness {
    StringOutput text;
    StringOutput warnings;
    StringOutput reports;
    // The sink cells is built with. It is declared before cells so that it exists when cells is
    // constructed.
    StringOutput unused;
    ReportCells cells{unused};
    // Declared after cells, so cells is built before access uses it.
    FieldAccess access{cells};
    std::string_view operatingSystem = "Unix";

    // Notices from the text and line targets go to reports. Errors and bugs raise, so a refusal
    // surfaces as an exception from write.
    Harness() {
        cells.textTarget.set(target::ToStream{&reports});
        cells.lineTarget.set(target::ToStream{&reports});
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
    }

    ExportUnrealT3D::T3DWriterContext context() { return {cells, access, warnings, operatingSystem}; }

    // Clears text first so the returned reference holds only this write; it changes at the next
    // write.
    const std::string& write(const MeklValue& scene) {
        text.clear();
        ExportUnrealT3D::writeT3D(context(), scene, text);
        return text.text();
    }
};

// One written polygon, read back from the text.
struct WrittenPolygon {
    std::string texture;
    // Stays -1 until the polygon's header line is read.
    long link = -1;
    Point3 origin, normal, textureU, textureV;
    std::vector<Point3> vertices;
};

// Reads x, then skips one separator character after each number before reading the next. The copy
// into std::string gives strtod a terminated buffer.
inline Point3 parseVector(std::string_view text) {
    Point3 p;
    std::string s(text);
    char* end = nullptr;
    p.x = std::strtod(s.c_str(), &end);
    p.y = std::strtod(end + 1, &end);
    p.z = std::strtod(end + 1, &end);
    return p;
}

// Reads the polygons of a written T3D text; checks the line structure on the
// way (every line ends in CR LF, the list frames the polygons).
inline std::vector<WrittenPolygon> parseT3D(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        // A trailing piece without CR LF fails the check and ends the split.
        std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at " << pos;
        if (end == std::string::npos) break;
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    std::vector<WrittenPolygon> polygons;
    EXPECT_GE(lines.size(), 2u);
    // Without both frame lines there are no polygon lines to read.
    if (lines.size() < 2) return polygons;
    EXPECT_EQ(lines.front(), "Begin PolyList");
    EXPECT_EQ(lines.back(), "End PolyList");
    const std::string header = "   Begin Polygon Item=OUTSIDE Texture=";
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        // rfind at position 0 tests whether the line starts with the header.
        if (line.rfind(header, 0) == 0) {
            WrittenPolygon p;
            std::size_t link = line.find(" Link=");
            // The texture name is the text between the header and " Link="; the link number
            // follows those six characters.
            p.texture = line.substr(header.size(), link - header.size());
            p.link = std::strtol(line.c_str() + link + 6, nullptr, 10);
            polygons.push_back(p);
            continue;
        }
        if (line == "   End Polygon") continue;
        // Any other line must belong to a polygon already opened.
        EXPECT_FALSE(polygons.empty()) << line;
        if (polygons.empty()) continue;
        WrittenPolygon& p = polygons.back();
        EXPECT_EQ(line.substr(0, 6), "      ") << line;
        // Labels are eight characters from column 6, padded with spaces; the numbers start at
        // column 15, after one separator.
        std::string label = line.substr(6, 8);
        Point3 v = parseVector(std::string_view(line).substr(15));
        if (label == "Origin  ") p.origin = v;
        else if (label == "Normal  ") p.normal = v;
        else if (label == "TextureU") p.textureU = v;
        else if (label == "TextureV") p.textureV = v;
        else if (label == "Vertex  ") p.vertices.push_back(v);
        else ADD_FAILURE() << "unknown line " << line;
    }
    return polygons;
}

}  // namespace mekalo::test::t3d
