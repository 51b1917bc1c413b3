#pragma once
// A scene's mesh held packed: the "vertices" and "faces" lists of the
// canonical scene (values/scene_schema.h) as columns of plain numbers, the
// way the readers find them and the writers need them.
//
// Usage (an importer):
//   PackedVertices v{makeColumn(std::move(points)), StColumns()};
//   PackedFaces f{makeColumn(std::move(starts)), makeColumn(std::move(corners)), makeColumn(std::move(surfaces)), {}};
//   MeklValue mesh = packedMeshRecord(std::move(v), std::move(f));   // RECORD {vertices, faces}
// and a writer or a scene change:
//   if (std::optional<PlainMesh> m = plainMeshOf(meshFields)) ... m->points[v] ... m->cornersOf(f) ...
//
// To every other reader the packed lists are the LISTs of records they stand
// for: a vertex {"point" {"x", "y", "z"}, "sts"?}, a face {"corners" [corner
// ...], "surface"}, a corner {"vertex", "sts"?}, an st {"s", "t"}. The records
// are built the first time generic code reads the list (asList, elementsView)
// and are then kept with the list, so they cost memory only in code that asks
// for them; the scene changes and the writers read the columns.
//
// Columns are immutable and shared: a scene change that moves the points
// makes a new points column and shares the rest.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "values/block_pool.h"
#include "values/mekl_value.h"
#include "values/point3.h"

namespace mekalo {

// The coordinates an st record holds.
struct StPair {
    double s = 0.0;
    double t = 0.0;
};

// A read-only column, shared by every mesh that holds it.
template <class T>
using MeshColumn = std::shared_ptr<const PoolVector<T>>;

template <class T>
MeshColumn<T> makeColumn(PoolVector<T>&& items) {
    return std::make_shared<const PoolVector<T>>(std::move(items));
}

// The "sts" of a column of vertices or of corners: which items carry the
// field, and the (s, t) entries of each (entry k for texture-coordinate set k).
struct StColumns {
    enum class Field : std::uint8_t {
        None,    // no item carries "sts"
        Every,   // every item carries it
        Marked,  // the items whose mark is 1 carry it
    };
    Field field = Field::None;
    MeshColumn<std::uint8_t> marks;  // Marked: one per item
    // Item i holds pairs[starts[i] .. starts[i + 1]); no starts: no item has
    // entries (an item that carries "sts" then holds an empty ARRAY).
    MeshColumn<std::uint32_t> starts;
    MeshColumn<StPair> pairs;
};

// Gathers StColumns item by item; the marks and the starts are only made once
// items differ, so a column where every item is alike costs nothing.
class StColumnsBuilder {
public:
    void add(bool carriesField, std::span<const StPair> entries = {});
    // `count` items alike, without entries.
    void addMany(std::size_t count, bool carriesField);
    std::size_t items() const { return items_; }
    StColumns finish();

private:
    std::size_t items_ = 0;
    std::size_t carrying_ = 0;
    PoolVector<std::uint8_t> marks_;    // made at the first item unlike those before it
    PoolVector<std::uint32_t> starts_;  // made at the first item with entries
    PoolVector<StPair> pairs_;
};

// The "vertices" list.
struct PackedVertices {
    MeshColumn<Point3> points;
    StColumns sts;
};

// The "faces" list: face f has the corners starts[f] .. starts[f + 1] (the
// first start is 0, the last the number of corners); a corner names its
// vertex as read (an index that need not exist), a face its surface (-1 for
// none).
struct PackedFaces {
    MeshColumn<std::uint32_t> starts;
    MeshColumn<std::int32_t> vertices;
    MeshColumn<std::int32_t> surfaces;
    StColumns cornerSts;
};

// The LIST values, and the columns of a LIST that holds them (null for any
// other value). Columns whose lengths do not fit together raise Bind.
MeklValue packedVerticesList(PackedVertices vertices);
MeklValue packedFacesList(PackedFaces faces);
const PackedVertices* packedVerticesOf(const MeklValue& list);
const PackedFaces* packedFacesOf(const MeklValue& list);

// The mesh record {"vertices", "faces"} of both lists.
MeklValue packedMeshRecord(PackedVertices vertices, PackedFaces faces);

// ---------------------------------------------------------------------------
// The plain-mesh view: what the scene changes and the writers read.

class StView {
public:
    StView() = default;
    explicit StView(const StColumns& c);

    // Whether item i carries an "sts" field.
    bool carriesField(std::size_t i) const {
        return field_ == StColumns::Field::Every || (field_ == StColumns::Field::Marked && marks_[i] != 0);
    }
    // The entries of item i (none for an item without the field).
    std::span<const StPair> entries(std::size_t i) const {
        if (starts_.empty()) return {};
        return pairs_.subspan(starts_[i], starts_[i + 1] - starts_[i]);
    }
    // False when no item has entries.
    bool anyEntries() const { return !pairs_.empty(); }
    StColumns::Field field() const { return field_; }

private:
    StColumns::Field field_ = StColumns::Field::None;
    std::span<const std::uint8_t> marks_;
    std::span<const std::uint32_t> starts_;
    std::span<const StPair> pairs_;
};

// A mesh seen as plain arrays, valid while the mesh it was taken from lives.
struct PlainMesh {
    std::span<const Point3> points;  // one per vertex
    StView vertexSts;
    std::span<const std::uint32_t> faceStarts;  // one per face, and the end
    std::span<const std::int32_t> cornerVertices;
    std::span<const std::int32_t> faceSurfaces;  // one per face
    StView cornerSts;

    std::size_t vertexCount() const { return points.size(); }
    std::size_t faceCount() const { return faceStarts.empty() ? 0 : faceStarts.size() - 1; }
    std::size_t cornerCount() const { return cornerVertices.size(); }
    std::size_t firstCorner(std::size_t face) const { return faceStarts[face]; }
    std::span<const std::int32_t> cornersOf(std::size_t face) const {
        return cornerVertices.subspan(faceStarts[face], faceStarts[face + 1] - faceStarts[face]);
    }
};

PlainMesh plainMesh(const PackedVertices& vertices, const PackedFaces& faces);

// Arrays that a writer fills from a mesh of records, reading them with the
// checked field accessors, to see them through the same view as a packed
// mesh. A writer fills the arrays it reads; the view has no "sts".
struct PlainMeshArrays {
    PoolVector<Point3> points;
    PoolVector<std::uint32_t> faceStarts{0};
    PoolVector<std::int32_t> cornerVertices;
    PoolVector<std::int32_t> faceSurfaces;

    PlainMesh view() const;
};

// The view of a mesh record whose first "vertices" and first "faces" fields
// are packed lists; none for any other mesh, which generic code reads.
std::optional<PlainMesh> plainMeshOf(const MeklFields& mesh);

}  // namespace mekalo
