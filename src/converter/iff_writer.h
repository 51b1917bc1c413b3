#pragma once
// Writing IFF files: an encoder that turns a description of chunks into
// big-endian bytes in two passes, sizing first and writing second, so every
// length is known before its bytes and the stream is never rewound.
//
// Usage:
//   std::vector<IFFChunk> chunks;
//   chunks.push_back(IFFChunk{"TAGS", {IFFItem::cString("default")}, "Exception in outTAGS"});
//   std::unique_ptr<OutStream> out = openOutputFile("a.lwo");   // errors/output_file.h
//   writeIFFForm(*out, errorTarget, "LWO2", chunks);
//   out->close();
//
// Item kinds and their bytes:
//   Id4       four characters (another count fails with Size)     4
//   UInt16    0 to 65535, big-endian                              2
//   Index     0 to 2^24 - 1, as 0xFF and three big-endian bytes   4
//   Vec3      three IEEE single-precision floats, big-endian      12
//   CString   the bytes, NUL, a second NUL when the count is even  even
//   Group     its items, under a failure context                  sum
//   List      its items                                           sum
// and three packed lists for the bulk of a mesh, plain arrays (such as the
// columns of a packed mesh) that write the same bytes as the List of items
// they stand for:
//   PackedVec3List      a Vec3 per point
//   PackedPolygonList   a Group per polygon: UInt16 corner count, an Index per corner
//   PackedIndexTagList  a Group per number j = 0 .. count - 1: Index j, UInt16 tag
// A value that an item cannot hold (a negative or too large UInt16 or Index)
// fails instead of being cut to its low bits.
//
// Failure contexts: every chunk and every Group has one ("Exception in
// outPoints"). An exception while it is sized or written is chained under the
// context + "\n" to the error target, which raises; a polygon's failure thus
// arrives wrapped twice (polygon inside chunk).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "errors/out_stream.h"
#include "errors/report.h"
#include "values/point3.h"

namespace mekalo {

// A read-only array shared by every copy of the view, whatever container
// (std::vector, PoolVector) holds it; or an array the caller keeps alive for
// as long as the view is used (`borrowed`).
template <class T>
struct SharedArrayView {
    SharedArrayView() = default;
    template <class Container>
    SharedArrayView(std::shared_ptr<const Container> c)  // NOLINT: implicit, like the shared pointer
        : items(c ? std::span<const T>(c->data(), c->size()) : std::span<const T>()), owner(std::move(c)) {}
    static SharedArrayView borrowed(std::span<const T> items) {
        SharedArrayView v;
        v.items = items;
        return v;
    }

    std::span<const T> items;
    std::shared_ptr<const void> owner;
};

// The packed lists share their arrays, so a description is cheap to copy.
struct PackedVec3List {
    SharedArrayView<Point3> points;  // each written as a Vec3 is: three single-precision floats
};
struct PackedPolygonList {
    std::string context;  // of each polygon's Group
    // Polygon p has the corners corners[starts[p] .. starts[p + 1]); the
    // starts begin at 0 and end at the number of corners (no starts: no
    // polygons).
    SharedArrayView<std::uint32_t> starts;
    SharedArrayView<std::int32_t> corners;
};
struct PackedIndexTagList {
    std::string context;  // of each entry's Group
    std::int64_t count = 0;
    std::int64_t tag = 0;
};

struct IFFItem {
    // clang-format off
    struct Id4 { std::string id; };
    struct UInt16 { std::int64_t value; };
    struct Index { std::int64_t value; };
    struct Vec3 { Point3 value; };
    struct CString { std::string value; };
    struct Group { std::string context; std::vector<IFFItem> items; };
    struct List { std::vector<IFFItem> items; };
    // clang-format on
    using Value = std::variant<Id4, UInt16, Index, Vec3, CString, Group, List, PackedVec3List, PackedPolygonList,
                               PackedIndexTagList>;

    static IFFItem id4(std::string_view id) { return {Id4{std::string(id)}}; }
    static IFFItem uInt16(std::int64_t v) { return {UInt16{v}}; }
    static IFFItem index(std::int64_t i) { return {Index{i}}; }
    static IFFItem vec3(const Point3& p) { return {Vec3{p}}; }
    static IFFItem cString(std::string_view s) { return {CString{std::string(s)}}; }
    static IFFItem group(std::string context, std::vector<IFFItem> items) {
        return {Group{std::move(context), std::move(items)}};
    }
    static IFFItem list(std::vector<IFFItem> items) { return {List{std::move(items)}}; }

    Value value;
};

struct IFFChunk {
    std::string id;  // four characters
    std::vector<IFFItem> items;
    std::string context;
};

// The largest value of each bounded item.
inline constexpr std::int64_t kMaxUInt16 = 65535;
inline constexpr std::int64_t kMaxIndex = (std::int64_t{1} << 24) - 1;

// Bytes the item takes. Also checks every value against its item kind, so a
// value that cannot be held fails before any byte is written (Overflow;
// Size for a malformed description). Failures inside a Group are chained
// under its context to errorTarget.
std::int64_t iffItemSize(const IFFItem& item, TargetCell& errorTarget);

// 8 + the sizes of the chunk's items.
std::int64_t iffChunkSize(const IFFChunk& chunk, TargetCell& errorTarget);

// Writes one item, recursing into groups and lists. Failures inside a Group
// are chained under its context to errorTarget.
void encodeIFFItems(OutStream& out, TargetCell& errorTarget, const IFFItem& item);

// Sizes every chunk and the FORM, then writes "FORM", its length, the form
// type and each chunk. A FORM longer than a 32-bit length can say fails with
// Size before anything is written.
void writeIFFForm(OutStream& out, TargetCell& errorTarget, std::string_view formType,
                  const std::vector<IFFChunk>& chunks);

}  // namespace mekalo
