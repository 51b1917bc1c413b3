#pragma once
// ObservableValue<T>: the cell behind every single-value attribute ("text",
// "visible", "cursorchar", "control", the control's rectangle ...).
//
// A cell changes only through set(), which follows one protocol:
//   1. a new value equal to the current one changes nothing and runs nothing
//      (handles compare by slot index, rectangles by all four fields);
//   2. the before-change observers run, newest first, while the cell still
//      holds the old value;
//   3. the new value is stored;
//   4. the after-change observers run, newest first.
// Every observer gets the new value and the cell's owner (the control that
// registered the attribute, or no control). An observer that raises stops
// the walk; the exception reaches the code that set the value.
//
// Observers are how a change turns into a redraw, a new window caption or an
// update of a dependent control. They are added while controls are created
// and stay for the cell's life. An observer added during a walk runs from the
// next change on.
//
// Usage:
//   auto text = std::make_shared<ObservableValue<std::string>>("", owner);
//   text->addAfterObserver([](const std::string& s, const UIControlID& owner) { ... });
//   text->set("hello");

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/control_id.h"
#include "toolkit/irect2d.h"

namespace mekalo {

// A list of callbacks, newest first, that can be walked while callbacks are
// added to it: a walk sees the list as it was when the walk began.
template <class Fn>
class ObserverList {
public:
    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;
    // Unlinks the nodes one by one, so a long list cannot exhaust the stack.
    ~ObserverList() {
        while (head_ && head_.use_count() == 1) head_ = std::move(head_->next);
    }

    void pushFront(Fn fn) { head_ = std::make_shared<Node>(Node{std::move(fn), std::move(head_)}); }
    bool empty() const { return head_ == nullptr; }

    // Calls every callback, newest first, with the same arguments.
    template <class... Args>
    void run(const Args&... args) const {
        const std::shared_ptr<Node> keep = head_;
        for (const Node* n = keep.get(); n; n = n->next.get()) n->fn(args...);
    }

private:
    struct Node {
        Fn fn;
        std::shared_ptr<Node> next;
    };
    std::shared_ptr<Node> head_;
};

template <class T>
class ObservableValue {
public:
    using Observer = std::function<void(const T& newValue, const UIControlID& owner)>;

    explicit ObservableValue(T initial, UIControlID owner = {})
        : value_(std::move(initial)), owner_(std::move(owner)) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    const T& get() const { return value_; }
    const UIControlID& owner() const { return owner_; }

    void set(const T& newValue) {
        if (newValue == value_) return;
        const T value = newValue;  // newValue may live in this very cell
        before_.run(value, owner_);
        value_ = value;
        after_.run(value, owner_);
    }

    void addBeforeObserver(Observer o) { before_.pushFront(std::move(o)); }
    void addAfterObserver(Observer o) { after_.pushFront(std::move(o)); }

private:
    T value_;
    ObserverList<Observer> before_;
    UIControlID owner_;
    ObserverList<Observer> after_;
};

using StringCell = ObservableValue<std::string>;
using IntCell = ObservableValue<std::int32_t>;
using BoolCell = ObservableValue<bool>;
using ControlIDCell = ObservableValue<UIControlID>;
using RectCell = ObservableValue<IRect2D>;

// Sets the negation of the cell's value, through the setter.
inline void toggleBool(BoolCell& cell) { cell.set(!cell.get()); }

// The rectangle setter of a control's "boundingbox": nothing happens when the
// rectangle is unchanged; otherwise its observers redraw and re-place.
inline void setControlRect(RectCell& cell, const IRect2D& r) { cell.set(r); }

}  // namespace mekalo
