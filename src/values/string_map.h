#pragma once
// TernaryStringMap: an immutable map from byte strings to values, kept in a
// ternary search tree keyed byte by byte (bytes compared as unsigned). Every
// change returns a new map that shares the untouched subtrees with the old
// one, which stays valid; a registry that changes keeps its map in a mutable
// owner and replaces it.
//
// Usage:
//   TernaryStringMap<int> m;                  // the empty map
//   m = m.insert("wood.bmp", 0);              // or stringMapInsert(m, "wood.bmp", 0)
//   std::optional<int> i = m.lookup("wood.bmp");
//   const int* p = m.find("x");               // null when absent
//   m = m.remove("wood.bmp");
//
// Any byte string is a key, the empty one included; a key that is a proper
// prefix of a stored key is absent. Insertion and removal rebuild only the
// walked path; walks and releases are iterative, so a key of any length
// (a file name read from an object file) cannot exhaust the stack.
// Reference counts are not atomic: a map belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace mekalo {

template <class V>
class TernaryStringMap {
public:
    TernaryStringMap() = default;  // the empty map
    TernaryStringMap(const TernaryStringMap& o) noexcept : root_(o.root_) { retain(root_); }
    TernaryStringMap(TernaryStringMap&& o) noexcept : root_(std::exchange(o.root_, nullptr)) {}
    TernaryStringMap& operator=(const TernaryStringMap& o) noexcept {
        retain(o.root_);
        release(root_);
        root_ = o.root_;
        return *this;
    }
    TernaryStringMap& operator=(TernaryStringMap&& o) noexcept {
        if (this != &o) {
            release(root_);
            root_ = std::exchange(o.root_, nullptr);
        }
        return *this;
    }
    ~TernaryStringMap() { release(root_); }

    // The map in which key holds value; an earlier value of key is replaced.
    [[nodiscard]] TernaryStringMap insert(std::string_view key, V value) const {
        return rebuild(key, Change{true, &value});
    }

    // The value of exactly this key, or none.
    std::optional<V> lookup(std::string_view key) const {
        const V* v = find(key);
        return v ? std::optional<V>(*v) : std::nullopt;
    }

    // Pointer to the stored value, or null; valid while this map lives.
    const V* find(std::string_view key) const {
        const Node* n = root_;
        std::size_t i = 0;
        while (n) {
            if (n->isLeaf) return i == key.size() && n->value ? &*n->value : nullptr;
            if (i == key.size()) return n->value ? &*n->value : nullptr;
            const auto c = static_cast<unsigned char>(key[i]);
            if (c < n->key) {
                n = n->child[kLower];
            } else if (c > n->key) {
                n = n->child[kHigher];
            } else {
                n = n->child[kEqual];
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
        return rebuild(key, Change{false, nullptr});
    }

private:
    enum : int { kLower = 0, kEqual = 1, kHigher = 2 };

    struct Node {
        std::uint32_t refs = 1;
        bool isLeaf = true;
        unsigned char key = 0;
        std::optional<V> value;
        Node* child[3] = {nullptr, nullptr, nullptr};
    };

    struct Change {
        bool insert;  // else remove
        V* value;     // the new value of an insertion
    };

    explicit TernaryStringMap(Node* root) : root_(root) {}

    static void retain(Node* n) noexcept {
        if (n) ++n->refs;
    }
    static void release(Node* n) noexcept {
        if (!n || --n->refs != 0) return;
        std::vector<Node*> dead{n};
        while (!dead.empty()) {
            Node* d = dead.back();
            dead.pop_back();
            for (Node* c : d->child)
                if (c && --c->refs == 0) dead.push_back(c);
            delete d;
        }
    }
    // A new node equal to n, sharing its children.
    static Node* copyOf(const Node* n) {
        Node* c = new Node;
        c->isLeaf = n->isLeaf;
        c->key = n->key;
        c->value = n->value;
        for (int k = 0; k < 3; ++k) {
            c->child[k] = n->child[k];
            retain(c->child[k]);
        }
        return c;
    }
    // Owns a node while the new path is built, so a failure frees it.
    struct Holder {
        Node* n = nullptr;
        ~Holder() { release(n); }
        Node* take() { return std::exchange(n, nullptr); }
    };

    // Walks the key from the root, then builds the changed position and the
    // copies of every node on the way back up.
    TernaryStringMap rebuild(std::string_view key, Change change) const {
        struct Step {
            const Node* node;
            int dir;
        };
        std::vector<Step> path;
        const Node* n = root_;
        std::size_t i = 0;
        Holder sub;
        for (;;) {
            if (!n || n->isLeaf) {
                // Only insertions get here with bytes left: removal follows
                // a path that holds the key.
                std::optional<V> old = n ? n->value : std::nullopt;
                if (i == key.size()) {
                    sub.n = new Node;
                    if (change.insert) sub.n->value = std::move(*change.value);
                    break;
                }
                sub.n = new Node;
                sub.n->value = std::move(*change.value);
                for (std::size_t j = key.size(); j > i; --j) {
                    Node* up = new Node;
                    up->isLeaf = false;
                    up->key = static_cast<unsigned char>(key[j - 1]);
                    up->child[kEqual] = sub.take();
                    sub.n = up;
                }
                sub.n->value = std::move(old);
                break;
            }
            if (i == key.size()) {
                sub.n = copyOf(n);
                if (change.insert) {
                    sub.n->value = std::move(*change.value);
                } else {
                    sub.n->value.reset();
                }
                break;
            }
            const auto c = static_cast<unsigned char>(key[i]);
            const int dir = c < n->key ? kLower : c > n->key ? kHigher : kEqual;
            path.push_back({n, dir});
            n = n->child[dir];
            if (dir == kEqual) ++i;
        }
        for (std::size_t k = path.size(); k > 0; --k) {
            Node* up = copyOf(path[k - 1].node);
            Node*& slot = up->child[path[k - 1].dir];
            release(slot);
            slot = sub.take();
            sub.n = up;
        }
        return TernaryStringMap(sub.take());
    }

    Node* root_ = nullptr;
};

// The map in which key holds value; the old map keeps its answers.
template <class V>
[[nodiscard]] TernaryStringMap<V> stringMapInsert(const TernaryStringMap<V>& map, std::string_view key, V value) {
    return map.insert(key, std::move(value));
}

// The value stored under exactly this key, or none.
template <class V>
std::optional<V> stringMapLookup(const TernaryStringMap<V>& map, std::string_view key) {
    return map.lookup(key);
}

}  // namespace mekalo
