/*
 * Keeps a control's attributes as a map from name to entry plus the names in registration order.
 * Each lookup that must succeed goes through entry, which raises the UIAttributes failure naming
 * the operation. Text reads and writes convert through the attribute text readers. The free
 * functions collect state attributes as text, write such texts back while swallowing failures, and
 * share entries between tables so both refer to the same values.
 */
#include "toolkit/ui_attributes.h"

#include "errors/exceptions.h"
#include "toolkit/attribute_text.h"

namespace mekalo {

namespace {

[[noreturn]] void attributeFailure(std::string_view name, const char* what) {
    throw EGeneric::of("UIAttributes", "Attribute " + std::string(name) + " " + what);
}

}  // namespace

void UIAttributes::registerEntry(std::string_view name, UIValue value, bool isState) {
    // A duplicate fails before the map or the name list changes, so the two stay in step.
    if (map_.contains(name)) attributeFailure(name, "exists during register");
    // insert yields a new map, which replaces the old one.
    map_ = map_.insert(name, AttributeEntry{isState, std::move(value)});
    names_.emplace_back(name);
}

const AttributeEntry& UIAttributes::entry(std::string_view name, const char* during) const {
    const AttributeEntry* e = find(name);
    if (!e) attributeFailure(name, during);
    return *e;
}

const UIValue& UIAttributes::get(std::string_view name) const { return entry(name, "not found during get").value; }

std::string UIAttributes::readAsString(std::string_view name) const {
    return attributeValueToText(entry(name, "not found during readAsString").value);
}

void UIAttributes::writeAsString(std::string_view name, std::string_view text) {
    // The value is copied: an observer run by the setter may register more
    // attributes, which replaces the map that holds the entry.
    const UIValue value = entry(name, "not found during writeAsString").value;
    readAttributeText(value, text);
}

bool UIAttributes::getIsStateAttr(std::string_view name) const {
    return entry(name, "not found during getIsStateAttr").isState;
}

std::vector<AttributeText> collectStateAttributes(const UIAttributes& table, const std::vector<std::string>& names) {
    std::vector<AttributeText> reversed;
    for (const std::string& name : names)
        if (table.getIsStateAttr(name)) reversed.push_back({name, table.readAsString(name)});
    // Reversed at the end: names a, b, c, all state, yield c, b, a.
    return {reversed.rbegin(), reversed.rend()};
}

void applyAttributeTexts(UIAttributes& table, const std::vector<AttributeText>& texts) {
    for (const AttributeText& t : texts) {
        try {
            // Any failure, whatever its type, only skips this pair; later pairs are still written.
            table.writeAsString(t.name, t.text);
        } catch (...) {
            // A bad value in a UI file never stops the building of the interface.
        }
    }
}

void forwardAttributes(const UIAttributes& source, UIAttributes& destination) {
    for (const std::string& name : source.names()) {
        const AttributeEntry* e = source.find(name);
        // Names the destination already has are skipped, so registerEntry's duplicate failure
        // cannot arise here.
        if (e && !destination.find(name)) destination.registerEntry(name, e->value, e->isState);
    }
}

void forwardAttribute(const UIAttributes& source, UIAttributes& destination, std::string_view name) {
    const UIValue& value = source.get(name);
    destination.registerEntry(name, value, source.getIsStateAttr(name));
}

}  // namespace mekalo
