#pragma once
// Field names of Mekl records: interned once, compared as integers.

#include <cstdint>
#include <string>
#include <string_view>

namespace mekalo {

// An interned field name: equal names have equal ids, so two FieldNames are
// compared as integers. Interned names live as long as the process (field
// names are a small fixed vocabulary of the program). Making one from text
// costs a hash lookup, so code on a hot path keeps its names as constants;
// the scene's own names are compile-time constants (values/scene_schema.h).
class FieldName {
public:
    FieldName() = default;             // the empty name ""
    FieldName(std::string_view name);  // NOLINT: implicit, interns the text
    FieldName(const char* name) : FieldName(std::string_view(name)) {}
    FieldName(const std::string& name) : FieldName(std::string_view(name)) {}

    std::string_view view() const;
    std::string str() const { return std::string(view()); }
    constexpr std::uint32_t id() const { return id_; }
    static constexpr FieldName fromId(std::uint32_t id) {
        FieldName n;
        n.id_ = id;
        return n;
    }

    friend constexpr bool operator==(FieldName a, FieldName b) { return a.id_ == b.id_; }
    friend constexpr bool operator!=(FieldName a, FieldName b) { return a.id_ != b.id_; }

private:
    std::uint32_t id_ = 0;
};

// The name a lookup asks for: an interned FieldName (compared by id) or plain
// text (compared byte for byte, nothing interned). Both answer alike. A
// FieldKey is a parameter type: it may view the caller's text, so it is not
// kept beyond the call.
class FieldKey {
public:
    FieldKey(FieldName n) : id_(n.id()), interned_(true) {}  // NOLINT
    FieldKey(std::string_view s) : text_(s) {}               // NOLINT
    FieldKey(const char* s) : text_(s) {}                    // NOLINT
    FieldKey(const std::string& s) : text_(s) {}             // NOLINT

    bool matches(FieldName n) const { return interned_ ? n.id() == id_ : n.view() == text_; }
    std::string_view view() const { return interned_ ? FieldName::fromId(id_).view() : text_; }
    FieldName name() const { return interned_ ? FieldName::fromId(id_) : FieldName(text_); }

private:
    std::string_view text_;
    std::uint32_t id_ = 0;
    bool interned_ = false;
};

}  // namespace mekalo
