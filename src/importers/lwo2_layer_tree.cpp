#include "importers/lwo2_layer_tree.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

#include "errors/number_text.h"
#include "geometry/matrix4x4.h"
#include "geometry/transform_steps.h"

namespace mekalo::LWO2ToMeklScene {

namespace {

std::string missingParentLayerWarning(std::int32_t layer, std::int32_t parent) {
    return "Warning: The layer " + intToString(layer) + " names the parent layer " + intToString(parent) +
           ", which does not exist in the object!\nThe layer is read as a top-level layer.\n";
}

constexpr std::string_view kHierarchyTooDeep =
    "Error: The layer hierarchy of this object is too deep for the number of its points!\n";

// The union-find tops of the attached layers: a layer being placed is always
// a top, so a candidate parent whose top is that layer lies in its own subtree.
std::size_t findTop(std::vector<std::size_t>& top, std::size_t i) {
    std::size_t r = i;
    while (top[r] != r) r = top[r];
    while (top[i] != r) {
        std::size_t next = top[i];
        top[i] = r;
        i = next;
    }
    return r;
}

}  // namespace

// Layers are placed last first, as each hangs itself below its parent; a
// parent is the layer of that number nearest before it in the file, else the
// nearest after it, never a layer of its own subtree.
Hierarchy buildHierarchy(const LWO2::LWO2File& file, ReportCells& cells) {
    const std::size_t n = file.layers.size();
    std::unordered_map<std::int32_t, std::vector<std::size_t>> byNumber;
    for (std::size_t i = 0; i < n; ++i) byNumber[file.layers[i].number].push_back(i);

    Hierarchy h;
    h.parentOf.assign(n, std::nullopt);
    std::vector<std::size_t> top(n);
    for (std::size_t i = 0; i < n; ++i) top[i] = i;
    std::vector<std::vector<std::size_t>> children(n);  // last first while placing
    std::vector<std::size_t> roots;                     // last first while placing

    for (std::size_t i = n; i-- > 0;) {
        const LWO2::Layer& layer = file.layers[i];
        if (layer.parent == -1) {
            roots.push_back(i);
            continue;
        }
        std::optional<std::size_t> parent;
        auto it = byNumber.find(layer.parent);
        if (it != byNumber.end()) {
            const std::vector<std::size_t>& c = it->second;
            auto after = std::upper_bound(c.begin(), c.end(), i);
            for (auto b = std::make_reverse_iterator(after); !parent && b != c.rend(); ++b)
                if (*b != i && findTop(top, *b) != i) parent = *b;
            for (auto f = after; !parent && f != c.end(); ++f)
                if (findTop(top, *f) != i) parent = *f;
        }
        if (!parent) {
            // Writers that store the parent as a signed number give a root
            // layer the parent 0xFFFF (-1): that names no layer on purpose.
            if (layer.parent != 0xFFFF)
                reportMessage(kSeverityWarning, cells.lineTarget,
                              missingParentLayerWarning(layer.number, layer.parent));
            roots.push_back(i);
            continue;
        }
        h.parentOf[i] = parent;
        top[i] = *parent;
        children[*parent].push_back(i);
    }

    // Pre-order, parents first, siblings and roots in file order.
    std::vector<std::size_t> stack(roots.begin(), roots.end());  // the first root on top
    while (!stack.empty()) {
        std::size_t i = stack.back();
        stack.pop_back();
        h.order.push_back(i);
        for (std::size_t c : children[i]) stack.push_back(c);  // last first: the first child on top
    }
    return h;
}

// Moves a layer's points by minus its own pivot, then by minus each
// ancestor's, nearest first: the steps a layer takes as its subtree is
// gathered below each ancestor in turn.
void movePoints(std::span<Point3> points, const Hierarchy& h, const LWO2::LWO2File& file, std::size_t i) {
    if (points.empty()) return;
    for (std::optional<std::size_t> a = i; a; a = h.parentOf[*a]) {
        const Point3& pivot = file.layers[*a].pivot;
        const Matrix4x4 m = stepToMatrix(TransformStep::translate({-pivot.x, -pivot.y, -pivot.z}));
        for (Point3& p : points) p = Matrix4x4::Trans::transformPoint(m, p);
    }
}

// Every point takes one step per layer from its own up to the top, so a deep
// chain of layers over many points costs points x depth: a file of a
// megabyte could ask for minutes. Real hierarchies are a few levels deep.
void checkPivotWork(const Hierarchy& h, const std::vector<std::size_t>& pointCounts, std::size_t fileBytes,
                    ReportCells& cells) {
    constexpr std::size_t kFloor = std::size_t{1} << 24;
    constexpr std::size_t kPerByte = 16;
    const std::size_t allowed = kFloor + kPerByte * fileBytes;
    std::vector<std::size_t> depth(pointCounts.size(), 0);
    std::size_t work = 0;
    for (std::size_t i : h.order) {  // parents come before their children
        depth[i] = h.parentOf[i] ? depth[*h.parentOf[i]] + 1 : 1;
        work += pointCounts[i] * depth[i];
        if (work > allowed) reportFailure(kSeverityError, cells.errorTarget, kHierarchyTooDeep);
    }
}

}  // namespace mekalo::LWO2ToMeklScene
