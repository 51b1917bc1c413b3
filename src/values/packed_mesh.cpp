/*
 * Packs a mesh's vertices and faces into shared read-only columns and wraps each as a LIST value
 * whose record elements are only built when generic code reads them. StColumnsBuilder gathers each
 * item's "sts" flag and entries. packedVerticesList and packedFacesList check that the column
 * lengths fit together, then packedList stores the columns in a node behind a LIST cell.
 * packedListElements builds and keeps the records on first read, and destroyPackedList frees them
 * with the columns. plainMeshOf finds the columns again in a mesh record and exposes them as spans
 * through plainMesh.
 */
#include "values/packed_mesh.h"

#include <limits>
#include <memory>
#include <variant>

#include "errors/exceptions.h"
#include "values/scene_schema.h"

namespace mekalo {

using MeklScene::kCorners;
using MeklScene::kFaces;
using MeklScene::kPoint;
using MeklScene::kS;
using MeklScene::kSts;
using MeklScene::kSurface;
using MeklScene::kT;
using MeklScene::kVertex;
using MeklScene::kVertices;
using MeklScene::kX;
using MeklScene::kY;
using MeklScene::kZ;

// ---------------------------------------------------------------------------
// Gathering texture coordinates.

void StColumnsBuilder::add(bool carriesField, std::span<const StPair> entries) {
    // The limit is checked before any state changes, so a throwing call leaves the builder as it
    // was.
    if (items_ >= static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    // The first item unlike those before it makes the marks of all of them.
    const bool alike = carriesField ? carrying_ == items_ : carrying_ == 0;
    // With no items so far, alike is always true. If three carrying items are followed by one that
    // does not carry, the marks become [1,1,1] here and the next line appends 0.
    if (!alike && marks_.empty()) marks_.assign(items_, carrying_ == 0 ? 0 : 1);
    if (!marks_.empty()) marks_.push_back(carriesField ? 1 : 0);
    if (carriesField) ++carrying_;

    if (!entries.empty()) {
        // Entries are only valid inside an "sts" field, so entries on an item without the field
        // raise Bind.
        if (!carriesField) throw Bind();  // entries stand in the "sts" field
        // Earlier items had no entries, so they all get zero offsets. For example, with items_ = 2
        // and three entries, starts becomes [0,0,0] here and then [0,0,0,3] after the push below.
        if (starts_.empty()) starts_.assign(items_ + 1, 0);
        // Keeps every offset within uint32, since each end offset is stored as pairs_.size().
        if (entries.size() > std::numeric_limits<std::uint32_t>::max() - pairs_.size()) throw Size();
        pairs_.insert(pairs_.end(), entries.begin(), entries.end());
    }
    // Once starts exist, every item appends its end offset, including items that have no entries,
    // which gives them an empty range.
    if (!starts_.empty()) starts_.push_back(static_cast<std::uint32_t>(pairs_.size()));
    ++items_;
}

void StColumnsBuilder::addMany(std::size_t count, bool carriesField) {
    // Written as a subtraction so the bound check cannot overflow; items_ never exceeds
    // kMaxArrayElements here.
    if (count > static_cast<std::size_t>(kMaxArrayElements) - items_) throw Size();
    const bool alike = carriesField ? carrying_ == items_ : carrying_ == 0;
    // If marks already exist or these items would create them, the batch goes through add one item
    // at a time.
    if ((!alike || !marks_.empty()) && count > 0) {
        for (std::size_t i = 0; i < count; ++i) add(carriesField);  // marks (and starts) item by item
        return;
    }
    // Fast path where every item is alike: each new item gets an empty range ending at the current
    // pair count.
    if (!starts_.empty()) starts_.insert(starts_.end(), count, static_cast<std::uint32_t>(pairs_.size()));
    if (carriesField) carrying_ += count;
    items_ += count;
}

StColumns StColumnsBuilder::finish() {
    StColumns c;
    // Zero items give None, because the first test matches before Every is tried. Marks gathered
    // for a column that ends up None or Every are dropped.
    c.field = carrying_ == 0        ? StColumns::Field::None
              : carrying_ == items_ ? StColumns::Field::Every
                                    : StColumns::Field::Marked;
    if (c.field == StColumns::Field::Marked) c.marks = makeColumn(std::move(marks_));
    if (!starts_.empty()) {
        c.starts = makeColumn(std::move(starts_));
        c.pairs = makeColumn(std::move(pairs_));
    }
    *this = StColumnsBuilder();
    return c;
}

// ---------------------------------------------------------------------------
// Checks: every view reads within its columns.

namespace {

template <class T>
std::size_t lengthOf(const MeshColumn<T>& c) {
    return c ? c->size() : 0;
}

template <class T>
std::span<const T> spanOf(const MeshColumn<T>& c) {
    return c ? std::span<const T>(c->data(), c->size()) : std::span<const T>();
}

// Offsets into `total` items: one per item and the end, from 0, never falling.
void checkStarts(std::span<const std::uint32_t> starts, std::size_t items, std::size_t total) {
    // For example, two items over five pairs must have starts of the form [0,a,5] with 0 <= a <=
    // 5.
    if (starts.size() != items + 1 || starts.front() != 0 || starts.back() != total) throw Bind();
    for (std::size_t i = 0; i < items; ++i)
        if (starts[i] > starts[i + 1]) throw Bind();
}

void checkSts(const StColumns& c, std::size_t items) {
    // A Marked column needs exactly one mark per item; None and Every have no marks.
    if (c.field == StColumns::Field::Marked && lengthOf(c.marks) != items) throw Bind();
    if (!c.starts) {
        if (lengthOf(c.pairs) != 0) throw Bind();
        return;
    }
    // Entries imply that some item carries the field, so a None column with starts is rejected.
    if (c.field == StColumns::Field::None) throw Bind();
    checkStarts(spanOf(c.starts), items, lengthOf(c.pairs));
    const StView view(c);
    // Uses the same StView the readers use, so any entries on an item that does not carry the
    // field are rejected.
    for (std::size_t i = 0; i < items; ++i)
        if (!view.entries(i).empty() && !view.carriesField(i)) throw Bind();
}

void checkVertices(const PackedVertices& v) {
    if (!v.points) throw Bind();
    if (v.points->size() > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    checkSts(v.sts, v.points->size());
}

void checkFaces(const PackedFaces& f) {
    if (!f.starts || !f.vertices || !f.surfaces) throw Bind();
    const std::size_t faces = f.surfaces->size();
    if (faces > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    // Face starts are uint32 offsets into the corners, so the corner count must fit in uint32.
    if (f.vertices->size() > std::numeric_limits<std::uint32_t>::max()) throw Size();
    checkStarts(spanOf(f.starts), faces, f.vertices->size());
    // Corner sts are indexed per corner, not per face.
    checkSts(f.cornerSts, f.vertices->size());
}

}  // namespace

// ---------------------------------------------------------------------------
// The view.

StView::StView(const StColumns& c)
    : field_(c.field), marks_(spanOf(c.marks)), starts_(spanOf(c.starts)), pairs_(spanOf(c.pairs)) {}

PlainMesh plainMesh(const PackedVertices& vertices, const PackedFaces& faces) {
    PlainMesh m;
    m.points = spanOf(vertices.points);
    m.vertexSts = StView(vertices.sts);
    m.faceStarts = spanOf(faces.starts);
    m.cornerVertices = spanOf(faces.vertices);
    m.faceSurfaces = spanOf(faces.surfaces);
    m.cornerSts = StView(faces.cornerSts);
    return m;
}

// The stored arrays have no sts, so both StViews stay default-built as None.
PlainMesh PlainMeshArrays::view() const {
    PlainMesh m;
    m.points = points;
    m.faceStarts = faceStarts;
    m.cornerVertices = cornerVertices;
    m.faceSurfaces = faceSurfaces;
    return m;
}

// ---------------------------------------------------------------------------
// The records the columns stand for.

namespace {

MeklValue stsArray(std::span<const StPair> entries) {
    // An item that carries the field but has no entries still shows an empty ARRAY.
    if (entries.empty()) return MeklValue::ARRAY(MeklSeq());
    MeklSeqBuilder b(entries.size());
    for (const StPair& st : entries) {
        MeklFieldsBuilder f(2);
        f.add(kS, MeklValue::REAL(st.s));
        f.add(kT, MeklValue::REAL(st.t));
        b.add(MeklValue::RECORD(f.finish()));
    }
    return MeklValue::ARRAY(b.finish());
}

MeklValue vertexRecord(const Point3& p, const StView& sts, std::size_t i) {
    MeklFieldsBuilder point(3);
    point.add(kX, MeklValue::REAL(p.x));
    point.add(kY, MeklValue::REAL(p.y));
    point.add(kZ, MeklValue::REAL(p.z));
    const bool carries = sts.carriesField(i);
    // Reserves room for the optional "sts" field only when this item carries it.
    MeklFieldsBuilder v(carries ? 2 : 1);
    v.add(kPoint, MeklValue::RECORD(point.finish()));
    if (carries) v.add(kSts, stsArray(sts.entries(i)));
    return MeklValue::RECORD(v.finish());
}

MeklSeq vertexRecords(const PackedVertices& vertices) {
    const std::span<const Point3> points = spanOf(vertices.points);
    const StView sts(vertices.sts);
    MeklSeqBuilder out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) out.add(vertexRecord(points[i], sts, i));
    return out.finish();
}

MeklSeq faceRecords(const PackedFaces& faces) {
    const std::span<const std::uint32_t> starts = spanOf(faces.starts);
    const std::span<const std::int32_t> vertices = spanOf(faces.vertices);
    const std::span<const std::int32_t> surfaces = spanOf(faces.surfaces);
    const StView sts(faces.cornerSts);
    MeklSeqBuilder out(surfaces.size());
    for (std::size_t f = 0; f < surfaces.size(); ++f) {
        // The checks guarantee starts never decrease, so this difference cannot wrap around.
        MeklSeqBuilder corners(starts[f + 1] - starts[f]);
        for (std::size_t c = starts[f]; c < starts[f + 1]; ++c) {
            const bool carries = sts.carriesField(c);
            MeklFieldsBuilder corner(carries ? 2 : 1);
            corner.add(kVertex, MeklValue::INT(vertices[c]));
            if (carries) corner.add(kSts, stsArray(sts.entries(c)));
            corners.add(MeklValue::RECORD(corner.finish()));
        }
        MeklFieldsBuilder face(2);
        face.add(kCorners, MeklValue::LIST(corners.finish()));
        face.add(kSurface, MeklValue::INT(surfaces[f]));
        out.add(MeklValue::RECORD(face.finish()));
    }
    return out.finish();
}

}  // namespace

// ---------------------------------------------------------------------------
// The packed LIST values.

namespace detail {

// The node of a packed list: its columns, and the list's elements once
// generic code has read them (`records`, one reference, the node's). The
// node holds only plain members, so that it starts with its header.
using PackedColumns = std::variant<PackedVertices, PackedFaces>;

// Generic code holds a BlockHeader*, and nodeOf casts it back; this only works because h is the
// first member.
struct PackedListNode {
    BlockHeader h;  // size: the number of elements
    PackedColumns* columns;
    BlockHeader* records;
};

namespace {

PackedListNode* nodeOf(BlockHeader* b) { return reinterpret_cast<PackedListNode*>(b); }

// The columns are owned by a unique_ptr until the node exists, so they are freed if allocateNode
// throws.
MeklValue packedList(PackedColumns columns, std::size_t count) {
    auto owned = std::make_unique<PackedColumns>(std::move(columns));
    auto* n = reinterpret_cast<PackedListNode*>(allocateNode(sizeof(PackedListNode)));
    n->h.size = static_cast<std::uint32_t>(count);
    n->columns = owned.release();
    n->records = nullptr;
    Cell c;
    c.tag = static_cast<std::uint8_t>(MeklKind::LIST);
    c.form = kPackedListForm;
    c.u.node = &n->h;
    return MeklValue::fromCell(std::move(c));
}

MeklSeq recordsOf(const PackedVertices& columns) { return vertexRecords(columns); }
MeklSeq recordsOf(const PackedFaces& columns) { return faceRecords(columns); }

}  // namespace

BlockHeader* packedListElements(BlockHeader* node) {
    PackedListNode* n = nodeOf(node);
    // Records are built only once, on the first read. An empty list builds nothing and returns
    // null.
    if (!n->records && n->h.size > 0) {
        MeklSeq records = std::visit([](const auto& columns) { return recordsOf(columns); }, *n->columns);
        n->records = records.block();
        // The extra reference keeps the block alive after the local MeklSeq is destroyed;
        // destroyPackedList drops it.
        retainBlock(n->records);
    }
    return n->records;
}

void destroyPackedList(BlockHeader* node) noexcept {
    PackedListNode* n = nodeOf(node);
    // records may still be null if the elements were never read.
    releaseBlock<MeklValue>(n->records);
    delete n->columns;
    freeBlock(node);
}

}  // namespace detail

namespace {

template <class Columns>
const Columns* columnsOf(const MeklValue& list) {
    const detail::Cell& c = list.cell();
    // Any value that is not a packed LIST yields null. get_if also yields null when the node holds
    // the other kind of columns.
    if (!list.isList() || c.form != detail::kPackedListForm) return nullptr;
    return std::get_if<Columns>(reinterpret_cast<const detail::PackedListNode*>(c.u.node)->columns);
}

}  // namespace

MeklValue packedVerticesList(PackedVertices vertices) {
    // Checks run before the node is made, so columns that do not fit together never become a
    // value.
    checkVertices(vertices);
    const std::size_t count = vertices.points->size();
    return detail::packedList(std::move(vertices), count);
}

MeklValue packedFacesList(PackedFaces faces) {
    checkFaces(faces);
    const std::size_t count = faces.surfaces->size();
    return detail::packedList(std::move(faces), count);
}

const PackedVertices* packedVerticesOf(const MeklValue& list) { return columnsOf<PackedVertices>(list); }
const PackedFaces* packedFacesOf(const MeklValue& list) { return columnsOf<PackedFaces>(list); }

MeklValue packedMeshRecord(PackedVertices vertices, PackedFaces faces) {
    MeklFieldsBuilder mesh(2);
    mesh.add(kVertices, packedVerticesList(std::move(vertices)));
    mesh.add(kFaces, packedFacesList(std::move(faces)));
    return MeklValue::RECORD(mesh.finish());
}

// find returns the first field of each name. Either list missing or not packed gives nullopt,
// leaving the mesh to generic code.
std::optional<PlainMesh> plainMeshOf(const MeklFields& mesh) {
    const MeklField* vertices = mesh.find(kVertices);
    const MeklField* faces = mesh.find(kFaces);
    if (!vertices || !faces) return std::nullopt;
    const PackedVertices* v = packedVerticesOf(vertices->value());
    const PackedFaces* f = packedFacesOf(faces->value());
    if (!v || !f) return std::nullopt;
    return plainMesh(*v, *f);
}

}  // namespace mekalo
