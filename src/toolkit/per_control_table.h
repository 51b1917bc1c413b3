#pragma once
// Per-control tables and the control-table callbacks that keep them aligned.
//
// Besides the control table itself, many modules keep one entry per control
// (hover marks, handler lists, class data, the request tables of a
// selection): arrays indexed by the control's slot index. Each such table
// registers two callbacks with the control table's ControlTableCallbacks:
//   - resize: when the control table grows to n slots, the table grows to n,
//     keeping its entries and filling the new ones with its empty value;
//   - release: when the control in slot i is destroyed, entry i returns to
//     the empty value.
// PerControlTable<T> does both for you: create it with the callbacks and the
// empty value and it has the control table's length at once and from then on.
//
// Usage:
//   PerControlTable<int> marks(toolkit.controls().callbacks(), 0);
//   marks.at(id.index()) = 1;
//
// Failures: at() of an index outside the table, and a release message for
// one, raise Subscript. A callback that raises stops the walk of its list.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "errors/exceptions.h"

namespace mekalo {

struct ControlTableMessage {
    enum class Kind { Resize = 0, Release = 1 };
    Kind kind;
    std::int32_t n;  // Resize: the new length; Release: the slot index of the destroyed control
};

class ControlTableCallbacks {
public:
    using Callback = std::function<void(const ControlTableMessage&)>;

    explicit ControlTableCallbacks(std::int32_t tableLength) : length_(tableLength) {}
    ControlTableCallbacks(const ControlTableCallbacks&) = delete;
    ControlTableCallbacks& operator=(const ControlTableCallbacks&) = delete;

    // The control table's current length.
    std::int32_t tableLength() const { return length_; }

    // Puts the callback in front of the resize list, then runs the whole list
    // with the current length, so the new table has that length at once (the
    // tables that already had it keep their contents).
    void addResizeCallback(Callback c) {
        resize_.insert(resize_.begin(), std::move(c));
        runCallbacks(resize_, {ControlTableMessage::Kind::Resize, length_});
    }
    // Puts the callback in front of the release list.
    void addCallback(Callback c) { release_.insert(release_.begin(), std::move(c)); }

    // Run by the control table when it has grown and when a control is destroyed.
    void runResize(std::int32_t newLength) {
        length_ = newLength;
        runCallbacks(resize_, {ControlTableMessage::Kind::Resize, newLength});
    }
    void runRelease(std::int32_t index) { runCallbacks(release_, {ControlTableMessage::Kind::Release, index}); }

private:
    static void runCallbacks(const std::vector<Callback>& list, const ControlTableMessage& m) {
        const std::vector<Callback> walk = list;  // a callback may register another
        for (const Callback& c : walk) c(m);
    }

    std::vector<Callback> resize_;   // front first
    std::vector<Callback> release_;  // front first
    std::int32_t length_;
};

// A table with one entry per control slot. Copies share the one table.
template <class T>
class PerControlTable {
public:
    PerControlTable(ControlTableCallbacks& callbacks, T empty)
        : s_(std::make_shared<Storage>(Storage{{}, std::move(empty)})) {
        std::weak_ptr<Storage> weak = s_;
        callbacks.addResizeCallback([weak](const ControlTableMessage& m) {
            if (auto s = weak.lock()) s->entries.resize(static_cast<std::size_t>(m.n), s->empty);
        });
        callbacks.addCallback([weak](const ControlTableMessage& m) {
            if (auto s = weak.lock()) s->at(m.n) = s->empty;
        });
    }

    std::int32_t length() const { return static_cast<std::int32_t>(s_->entries.size()); }
    const T& emptyValue() const { return s_->empty; }

    // The entry of slot i; the reference holds until the table next grows.
    T& at(std::int32_t i) { return s_->at(i); }
    const T& at(std::int32_t i) const { return s_->at(i); }

private:
    struct Storage {
        std::vector<T> entries;
        T empty;

        T& at(std::int32_t i) {
            if (i < 0 || static_cast<std::size_t>(i) >= entries.size()) throw Subscript();
            return entries[static_cast<std::size_t>(i)];
        }
    };
    std::shared_ptr<Storage> s_;
};

}  // namespace mekalo
