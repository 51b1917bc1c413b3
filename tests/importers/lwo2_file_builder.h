#pragma once
// Builds LWO2 object files for tests, chunk by chunk, and reads them through
// the importer with report targets that a test can read back.
//
//   std::string file = lwo2::form({lwo2::layr(0, {0, 0, 0}, ""), lwo2::pnts({{0, 0, 0}}), ...});
//   Lwo2Reading r;
//   MeklValue scene = r.read(file);           // or r.failure(file) for the raised message
//   r.lines.text()                            // the warnings (the line target)

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/progress_route.h"
#include "errors/report.h"
#include "importers/byte_builder.h"
#include "importers/import_context.h"
#include "importers/lwo2_import.h"
#include "values/field_access.h"

namespace mekalo::test::lwo2 {

struct P3 {
    float x, y, z;
};

inline Bytes& f32(Bytes& b, float v) { return b.be32(std::bit_cast<std::uint32_t>(v)); }

// An LWO2 index: two bytes below 0xFF00, else 0xFF and three bytes.
inline Bytes& vx(Bytes& b, std::uint32_t index) {
    if (index < 0xFF00) return b.be16(index);
    return b.be32(0xFF000000u | index);
}

// A NUL-terminated name padded to an even length.
inline Bytes& name(Bytes& b, std::string_view s) {
    b.text(s).u8(0);
    if ((s.size() + 1) % 2) b.u8(0);
    return b;
}

inline Bytes& point(Bytes& b, P3 p) {
    f32(b, p.x);
    f32(b, p.y);
    return f32(b, p.z);
}

inline Bytes chunk(std::string_view id, const Bytes& data) { return Bytes().chunk(id, data); }
inline Bytes subChunk(std::string_view id, const Bytes& data) { return Bytes().subChunk(id, data); }

inline Bytes layr(std::uint32_t number, P3 pivot, std::string_view layerName,
                  std::optional<std::uint32_t> parent = std::nullopt) {
    Bytes d;
    d.be16(number).be16(0);
    point(d, pivot);
    name(d, layerName);
    if (parent) d.be16(*parent);
    return chunk("LAYR", d);
}

inline Bytes pnts(std::initializer_list<P3> points) {
    Bytes d;
    for (P3 p : points) point(d, p);
    return chunk("PNTS", d);
}

struct MapEntry {
    std::uint32_t point;
    std::vector<float> values;
    std::uint32_t polygon = 0;  // VMAD only
};

inline Bytes vertexMap(std::string_view id, std::string_view type, std::uint32_t dimension, std::string_view mapName,
                       const std::vector<MapEntry>& entries) {
    Bytes d;
    d.text(type).be16(dimension);
    name(d, mapName);
    for (const MapEntry& e : entries) {
        vx(d, e.point);
        if (id == "VMAD") vx(d, e.polygon);
        for (float v : e.values) f32(d, v);
    }
    return chunk(id, d);
}
inline Bytes vmap(std::string_view type, std::uint32_t dim, std::string_view n, const std::vector<MapEntry>& e) {
    return vertexMap("VMAP", type, dim, n, e);
}
inline Bytes vmad(std::string_view type, std::uint32_t dim, std::string_view n, const std::vector<MapEntry>& e) {
    return vertexMap("VMAD", type, dim, n, e);
}

inline Bytes pols(std::string_view type, const std::vector<std::vector<std::uint32_t>>& polygons) {
    Bytes d;
    d.text(type);
    for (const auto& polygon : polygons) {
        d.be16(static_cast<std::uint32_t>(polygon.size()));
        for (std::uint32_t i : polygon) vx(d, i);
    }
    return chunk("POLS", d);
}

inline Bytes tags(std::initializer_list<std::string_view> names) {
    Bytes d;
    for (std::string_view n : names) name(d, n);
    return chunk("TAGS", d);
}

inline Bytes ptag(std::string_view type, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
    Bytes d;
    d.text(type);
    for (auto [polygon, tag] : entries) {
        vx(d, polygon);
        d.be16(tag);
    }
    return chunk("PTAG", d);
}

inline Bytes clip(std::uint32_t index, std::string_view stil) {
    Bytes s;
    name(s, stil);
    return chunk("CLIP", Bytes().be32(index).subChunk("STIL", s));
}

// A sub-chunk holding one real (and, as LightWave writes it, an envelope index).
inline Bytes realSub(std::string_view id, float v) {
    Bytes d;
    f32(d, v).be16(0);
    return subChunk(id, d);
}
inline Bytes u16Sub(std::string_view id, std::uint32_t v) { return subChunk(id, Bytes().be16(v)); }
inline Bytes pointSub(std::string_view id, P3 p) {
    Bytes d;
    point(d, p).be16(0);
    return subChunk(id, d);
}
inline Bytes idSub(std::string_view id, std::string_view fourCharacters) {
    return subChunk(id, Bytes().text(fourCharacters));
}
inline Bytes colr(float r, float g, float b) {
    Bytes d;
    f32(d, r);
    f32(d, g);
    f32(d, b).be16(0);
    return subChunk("COLR", d);
}
// OPAC: the opacity type, the opacity and its envelope index.
inline Bytes opac(float v) {
    Bytes d;
    d.be16(0);
    f32(d, v).be16(0);
    return subChunk("OPAC", d);
}
inline Bytes tmap(std::initializer_list<Bytes> subs) {
    Bytes d;
    for (const Bytes& s : subs) d.bytes(s);
    return subChunk("TMAP", d);
}
inline Bytes nameSub(std::string_view id, std::string_view n) {
    Bytes d;
    name(d, n);
    return subChunk(id, d);
}

// A texture block: type, the four ordinal bytes as LightWave writes them
// for a one-character ordinal (the header length, the character, NUL), then
// the sub-chunks.
inline Bytes blok(std::string_view type, int ordinal, std::initializer_list<Bytes> subs) {
    Bytes d;
    d.text(type).be16(0).u8(ordinal).u8(0);
    for (const Bytes& s : subs) d.bytes(s);
    return subChunk("BLOK", d);
}

// A texture block as LightWave lays it out: the header sub-chunk (the block
// type, its length, the ordinal string and the header's own sub-chunks),
// then the block's other sub-chunks.
inline Bytes blok(std::string_view type, std::string_view ordinal, std::initializer_list<Bytes> header,
                  std::initializer_list<Bytes> subs) {
    Bytes h;
    name(h, ordinal);
    for (const Bytes& s : header) h.bytes(s);
    Bytes d;
    d.bytes(subChunk(type, h));
    for (const Bytes& s : subs) d.bytes(s);
    return subChunk("BLOK", d);
}

inline Bytes surf(std::string_view surfaceName, std::string_view source, std::initializer_list<Bytes> subs) {
    Bytes d;
    name(d, surfaceName);
    name(d, source);
    for (const Bytes& s : subs) d.bytes(s);
    return chunk("SURF", d);
}

inline std::string form(std::initializer_list<Bytes> chunks) {
    Bytes d;
    d.text("LWO2");
    for (const Bytes& c : chunks) d.bytes(c);
    return Bytes().chunk("FORM", d).str();
}

// The field of a record; a missing field fails the test and reads as an
// empty value.
inline const MeklValue& field(const MeklValue& record, const char* name) {
    static const MeklValue missing;
    const MeklField* f = record.asRecord().find(name);
    EXPECT_NE(f, nullptr) << name;
    return f ? f->value() : missing;
}

// The importer with its reports kept apart: the notices of textTarget in
// `texts`, the warnings of lineTarget in `lines`, the progress line in
// `progressText`; failures raise Error with their whole text.
class Lwo2Reading {
public:
    Lwo2Reading() {
        cells.textTarget.set(target::ToStream{&texts});
        cells.lineTarget.set(target::ToStreamLine{&lines});
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
        progress.setRoute(&progressText);
    }

    MeklValue read(const std::string& file, const std::string& fileName = "test.lwo") {
        return LWO2Import::readLWO2(fileName, InputPosition::ofBytes(file), ctx);
    }

    // The message of the Error that the read raises, or "no failure".
    std::string failure(const std::string& file) {
        try {
            read(file);
        } catch (const Error& e) {
            return e.message;
        }
        return "no failure";
    }

    StringOutput texts, lines, progressText, standardOutput;
    ReportCells cells{standardOutput};
    FieldAccess access{cells};
    ProgressRoute progress;
    ImportContext ctx{cells, access, progress, standardOutput};
};

}  // namespace mekalo::test::lwo2
