#pragma once
// UIAttributes: a control's attribute table, name -> {state flag, value}.
//
// The table is what makes a control scriptable from outside: the UI file
// builder sets attributes from their text forms, the writer reads the state
// attributes back as text, and the application fetches cells by name and
// casts them (ui_value.h). A state attribute is one whose value is saved in
// the UI file when the program ends. The table also keeps the names in
// registration order; the writer walks that list.
//
// The values hold their cells by shared ownership, so a table that received
// an entry from another control (forwardAttributes) keeps the cell alive
// after that control is gone.
//
// Failures are EGeneric of kind "UIAttributes":
//   "Attribute " + name + " exists during register"
//   "Attribute " + name + " not found during " + get | readAsString |
//                                                writeAsString | getIsStateAttr
// A rejected text raises the reader's Fail (attribute_text.h).

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/ui_value.h"
#include "values/string_map.h"

namespace mekalo {

struct AttributeEntry {
    bool isState = false;
    UIValue value;
};

// One saved attribute: its name and its text form.
struct AttributeText {
    std::string name;
    std::string text;

    friend bool operator==(const AttributeText&, const AttributeText&) = default;
};

class UIAttributes {
public:
    // Stores a new entry under the name and appends the name to the name list.
    void registerEntry(std::string_view name, UIValue value, bool isState);

    // The entry of that name, or null; changes nothing.
    const AttributeEntry* find(std::string_view name) const { return map_.find(name); }

    const UIValue& get(std::string_view name) const;
    std::string readAsString(std::string_view name) const;
    // Parses the text with the reader of the attribute's type and stores it
    // through the cell's setter; ignored for types without a reader.
    void writeAsString(std::string_view name, std::string_view text);
    bool getIsStateAttr(std::string_view name) const;

    // The attribute names in registration order.
    const std::vector<std::string>& names() const { return names_; }

private:
    const AttributeEntry& entry(std::string_view name, const char* during) const;

    TernaryStringMap<AttributeEntry> map_;
    std::vector<std::string> names_;
};

// The (name, text) pairs of the state attributes among the names, each new
// pair in front of those collected before: the reverse order of the names.
// A name missing from the table raises the getIsStateAttr failure.
std::vector<AttributeText> collectStateAttributes(const UIAttributes& table, const std::vector<std::string>& names);

// writeAsString for each pair in order; a pair that fails for any reason
// (missing name, rejected text, a failing observer) is skipped silently.
void applyAttributeTexts(UIAttributes& table, const std::vector<AttributeText>& texts);

// Shares every attribute of the source that the destination lacks with the
// destination: the same entry (cell and state flag) under the same name,
// the name appended to the destination's name list. Names the destination
// already has keep its own entry.
void forwardAttributes(const UIAttributes& source, UIAttributes& destination);

// Shares the one named attribute; the failures of get and registerEntry.
void forwardAttribute(const UIAttributes& source, UIAttributes& destination, std::string_view name);

}  // namespace mekalo
