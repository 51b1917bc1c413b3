#pragma once
// TernaryStringMap: an immutable map from byte strings to values, kept in a
// ternary search tree keyed byte by byte (bytes compared as unsigned). Every
// change returns a new map that shares the untouched subtrees with the old
// one, which stays valid; a registry that changes keeps its map in a mutable
// owner and replaces it.

#include <memory>
#include <optional>
#include <string_view>

namespace mekalo {

template <class V>
class TernaryStringMap {
public:
    TernaryStringMap() = default;  // the empty map

    // The map in which key holds value; an earlier value of key is replaced.
    [[nodiscard]] TernaryStringMap insert(std::string_view key, V value) const {
        return TernaryStringMap(insertAt(root_, key, std::move(value)));
    }

    // The value of exactly this key, or none.
    std::optional<V> lookup(std::string_view key) const {
        const V* v = find(key);
        return v ? std::optional<V>(*v) : std::nullopt;
    }

    // Pointer to the stored value, or null; valid while this map lives.
    const V* find(std::string_view key) const {
        const Node* n = root_.get();
        std::size_t i = 0;
        while (n) {
            if (n->isLeaf) return i == key.size() && n->value ? &*n->value : nullptr;
            if (i == key.size()) return n->value ? &*n->value : nullptr;
            unsigned char c = static_cast<unsigned char>(key[i]);
            if (c < n->key) {
                n = n->lower.get();
            } else if (c > n->key) {
                n = n->higher.get();
            } else {
                n = n->equal.get();
                ++i;
            }
        }
        return nullptr;  // an absent subtree is the empty leaf
    }

    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The map without key; the same map when key is absent. Paths left with
    // no value below them are not pruned: they answer none like empty leaves.
    [[nodiscard]] TernaryStringMap remove(std::string_view key) const {
        if (!contains(key)) return *this;
        return TernaryStringMap(removeAt(root_, key));
    }

private:
    struct Node;
    using NodePtr = std::shared_ptr<const Node>;
    struct Node {
        bool isLeaf = true;
        unsigned char key = 0;
        std::optional<V> value;
        NodePtr lower, equal, higher;
    };

    explicit TernaryStringMap(NodePtr root) : root_(std::move(root)) {}

    static NodePtr leaf(std::optional<V> v) {
        auto n = std::make_shared<Node>();
        n->value = std::move(v);
        return n;
    }

    static NodePtr insertAt(const NodePtr& n, std::string_view key, V value) {
        if (!n || n->isLeaf) {
            std::optional<V> old = n ? n->value : std::nullopt;
            if (key.empty()) return leaf(std::optional<V>(std::move(value)));
            auto node = std::make_shared<Node>();
            node->isLeaf = false;
            node->key = static_cast<unsigned char>(key[0]);
            node->value = std::move(old);
            node->equal = insertAt(nullptr, key.substr(1), std::move(value));
            return node;
        }
        auto copy = std::make_shared<Node>(*n);
        if (key.empty()) {
            copy->value = std::move(value);
            return copy;
        }
        unsigned char c = static_cast<unsigned char>(key[0]);
        if (c < n->key) {
            copy->lower = insertAt(n->lower, key, std::move(value));
        } else if (c > n->key) {
            copy->higher = insertAt(n->higher, key, std::move(value));
        } else {
            copy->equal = insertAt(n->equal, key.substr(1), std::move(value));
        }
        return copy;
    }

    // Only called on a path that holds the key.
    static NodePtr removeAt(const NodePtr& n, std::string_view key) {
        auto copy = std::make_shared<Node>(*n);
        if (n->isLeaf || key.empty()) {
            copy->value.reset();
            return copy;
        }
        unsigned char c = static_cast<unsigned char>(key[0]);
        if (c < n->key) {
            copy->lower = removeAt(n->lower, key);
        } else if (c > n->key) {
            copy->higher = removeAt(n->higher, key);
        } else {
            copy->equal = removeAt(n->equal, key.substr(1));
        }
        return copy;
    }

    NodePtr root_;
};

}  // namespace mekalo
