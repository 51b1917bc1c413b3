#pragma once
// ObservableArray<T>: an ordered array owned by one control whose changes run
// UI requests. A control's child list and its auxiliary list are arrays of
// handles; "NStrings" and "NBools" attributes are arrays of strings and of
// booleans.
//
// Every insertion and deletion runs the array's before-change requests, makes
// the change, then runs its after-change requests, each list through the
// executor with the array's owner as origin (a frame re-places its child this
// way). Entries from count() on are storage only.
//
// Usage:
//   ObservableArray<std::string> items(toolkit.requests(), owner);
//   items.insertAt(items.count(), "a.lwo");   // append
//   std::string first = items.readAt(0);
//
// Failures (EGeneric of kind "IndexOutOfRange" unless said):
//   insertAt outside 0..count        "insertAt " + position ("~" for a minus sign)
//   deleteAt outside 0..count - 1    "deleteAt " + index
//   readAt at or past count          "readAt"; a negative index raises Subscript
//   writeAt at or past count         "writeAt"; a negative index raises Subscript
//   growing past 2147483645 entries  Size
// A failing check changes nothing and runs no request.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "errors/exceptions.h"
#include "toolkit/control_id.h"
#include "toolkit/request_executor.h"
#include "toolkit/ui_request.h"

namespace mekalo {

namespace detail {
// EGeneric {kind "IndexOutOfRange", operation + " " + index}.
[[noreturn]] void throwArrayIndexOutOfRange(const char* operation, std::int32_t index);
[[noreturn]] void throwArrayReadOutOfRange();
[[noreturn]] void throwArrayWriteOutOfRange();
}  // namespace detail

template <class T>
class ObservableArray {
public:
    ObservableArray(UIRequestExecutor& requests, UIControlID owner, std::int32_t initialCapacity = 0)
        : requests_(&requests), owner_(std::move(owner)), storage_(static_cast<std::size_t>(initialCapacity)) {}
    ObservableArray(const ObservableArray&) = delete;
    ObservableArray& operator=(const ObservableArray&) = delete;

    std::int32_t count() const { return count_; }
    std::int32_t capacity() const { return static_cast<std::int32_t>(storage_.size()); }
    const UIControlID& owner() const { return owner_; }

    T readAt(std::int32_t i) const {
        if (i >= count_) detail::throwArrayReadOutOfRange();
        if (i < 0) throw Subscript();
        return storage_[static_cast<std::size_t>(i)];
    }

    // A copy of the first count() entries.
    std::vector<T> elements() const { return std::vector<T>(storage_.begin(), storage_.begin() + count_); }

    // Inserts at the position, moving the entries from there one place up;
    // position count() appends.
    void insertAt(std::int32_t position, T element) {
        if (position < 0 || position > count_) detail::throwArrayIndexOutOfRange("insertAt", position);
        requests_->executeUIRequests(beforeChange_, owner_);
        if (count_ >= capacity()) {
            const std::int64_t cap = capacity();
            const std::int64_t grown = cap <= 15 ? 32 : 2 * cap;
            if (grown > kMaxArrayElements) throw Size();
            storage_.resize(static_cast<std::size_t>(grown), element);
        }
        for (std::int32_t k = count_; k > position; --k)
            storage_[static_cast<std::size_t>(k)] = std::move(storage_[static_cast<std::size_t>(k - 1)]);
        storage_[static_cast<std::size_t>(position)] = std::move(element);
        ++count_;
        requests_->executeUIRequests(afterChange_, owner_);
    }

    void append(T element) { insertAt(count_, std::move(element)); }

    // Replaces entry i, running the change requests around it.
    void writeAt(std::int32_t i, T element) {
        if (i >= count_) detail::throwArrayWriteOutOfRange();
        if (i < 0) throw Subscript();
        requests_->executeUIRequests(beforeChange_, owner_);
        storage_[static_cast<std::size_t>(i)] = std::move(element);
        requests_->executeUIRequests(afterChange_, owner_);
    }

    // Removes entry i, moving the later entries one place down.
    void deleteAt(std::int32_t i) {
        if (i < 0 || i >= count_) detail::throwArrayIndexOutOfRange("deleteAt", i);
        requests_->executeUIRequests(beforeChange_, owner_);
        --count_;
        for (std::int32_t k = i; k < count_; ++k)
            storage_[static_cast<std::size_t>(k)] = std::move(storage_[static_cast<std::size_t>(k + 1)]);
        requests_->executeUIRequests(afterChange_, owner_);
    }

    // Empties the array at once, running no request (the text readers refill
    // it through insertAt).
    void clear() { count_ = 0; }

    // Adds a request at the end of the before-change or after-change list.
    void addBeforeChange(UIRequest r) { beforeChange_.push_back(std::move(r)); }
    void addAfterChange(UIRequest r) { afterChange_.push_back(std::move(r)); }

private:
    UIRequestExecutor* requests_;
    UIControlID owner_;
    std::vector<T> storage_;  // its size is the capacity
    std::int32_t count_ = 0;
    RequestList beforeChange_;
    RequestList afterChange_;
};

using ControlList = ObservableArray<UIControlID>;
using StringsCell = ObservableArray<std::string>;
using BoolsCell = ObservableArray<bool>;

// Removes the child from its parent's child list: the last entry with the
// child's index goes. Raises EGeneric {kind "ChildNotInParent",
// "Internal error: Child not found in parent control!"} when there is none.
void removeChild(ControlList& children, const UIControlID& child);

}  // namespace mekalo
